// The subdivision grid: every grid point of the parent element mapped into the world with its
// Jacobian determinant, the determinant range and the ten band levels.
#include "element/grid/subdiv.h"

#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "base/memory.h"
#include "element/certify/bounds.h"
#include "element/certify/quality.h"
#include "element/element.h"
#include "element/grid/gridshape.h"
#include "element/grid/sampling.h"
#include "element/shape.h"

int sdvNumDiv = 10;
Sample** sdvGrid = nullptr;
double sdvDetMin = 0.0;
double sdvDetMax = 0.0;
double sdvLevels[10];
unsigned long sdvGeneration = 0;

namespace {

// One contiguous sample store and the row pointers into it; sdvGrid points at the rows.
std::vector<Sample> sdvStore;
std::vector<Sample*> sdvRows;

std::size_t sdvSampleCount(int n, int triangular) {
    const std::size_t m = static_cast<std::size_t>(n) + 1;
    return triangular ? m * (m + 1) / 2 : m * m;
}

// The grid an element falls back to when memory runs out while its grid is built.
constexpr int kSdvFallbackDiv = 10;

// The most memory a change of n may hold at its peak; 0 means half of the physical memory,
// within what the process may still take (base/memory.h).
double sdvMemoryLimit = 0.0;

// Bytes of a quadrilateral grid for n, the larger family, so that any later rebuild at this
// n fits too.
double sdvGridBytes(int n) {
    const double m = static_cast<double>(n) + 1.0;
    return m * m * sizeof(Sample) + m * sizeof(Sample*);
}

// Bytes the current grid holds.
double sdvHeldBytes() {
    return static_cast<double>(sdvStore.capacity()) * sizeof(Sample) +
           static_cast<double>(sdvRows.capacity()) * sizeof(Sample*);
}

// Whether the grid for n can be made while `held` bytes of the old grid are still held: both
// together must take at most the limit.
// Without a limit set, the new grid must also fit in what the process may still take.
bool sdvFits(int n, double held) {
    double limit = sdvMemoryLimit;
    if (limit <= 0.0) {
        if (!memFits(sdvGridBytes(n))) return false;
        const long pages = sysconf(_SC_PHYS_PAGES);
        const long pageSize = sysconf(_SC_PAGESIZE);
        if (pages <= 0 || pageSize <= 0) return true;
        limit = 0.5 * static_cast<double>(pages) * static_cast<double>(pageSize);
    }
    return held + sdvGridBytes(n) <= limit;
}

// Lays out store and rows for n subdivisions of the given family. Reuses their memory when
// it is big enough; every sample is written by the build that follows, so a store that must
// grow lets its old samples go first rather than hold both while they are copied. Throws
// bad_alloc.
void sdvLayout(std::vector<Sample>& store, std::vector<Sample*>& rows, int n, int triangular) {
    const std::size_t count = sdvSampleCount(n, triangular);
    if (count > store.capacity()) std::vector<Sample>().swap(store);
    store.resize(count);
    rows.resize(static_cast<std::size_t>(n) + 1);
    Sample* row = store.data();
    for (int i = 0; i <= n; ++i) {
        rows[i] = row;
        row += grdRowLength(n, triangular, i);
    }
}

// Gives freed memory back to the system. Once the C library has seen large blocks come and
// go it keeps freed ones for later use, so that the grid of a large n, let go for a small
// one, would stay held by the program.
void sdvGiveBack() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

void sdvComputeLevels() {
    const double step = (sdvDetMax - sdvDetMin) * (1.0 / 9.0);
    sdvLevels[0] = sdvDetMin;
    for (int k = 1; k <= 8; ++k) sdvLevels[k] = sdvLevels[k - 1] + step;
    sdvLevels[9] = sdvDetMax;
}

// Makes room for the grid of the current n and element and builds it. When memory runs out
// (sdvSetNumDiv has checked the size before, so this only happens when the system fails), the
// grid falls back to 10 subdivisions, which needs next to nothing, so that an element always
// has its grid, and the failure goes on to the action that asked (std::bad_alloc). Only when
// not even that grid can be had does the program end.
void sdvBuildGrid() {
    if (elmNumNodes == 0) return;
    ++sdvGeneration;
    try {
        sdvLayout(sdvStore, sdvRows, sdvNumDiv, elmFamily() != 0);
        sdvGrid = sdvRows.data();
        smpBuildGrid(*shpTypeOf(elmNumNodes), elmNodes, sdvNumDiv, sdvGrid, &sdvDetMin,
                     &sdvDetMax);
        return;
    } catch (const std::bad_alloc&) {
        sdvRelease();
    }
    try {
        sdvNumDiv = kSdvFallbackDiv;
        sdvLayout(sdvStore, sdvRows, sdvNumDiv, elmFamily() != 0);
        sdvGrid = sdvRows.data();
        smpBuildGrid(*shpTypeOf(elmNumNodes), elmNodes, sdvNumDiv, sdvGrid, &sdvDetMin,
                     &sdvDetMax);
    } catch (const std::bad_alloc&) {
        std::exit(1);
    }
    sdvComputeLevels();
    bdsRebuild();
    qlyRebuild();
    throw std::bad_alloc();
}

}  // namespace

// The new grid is allocated before the old one is let go, so a refusal leaves everything as
// it was; the check counts both, since both are held at that moment.
int sdvSetNumDiv(int n) {
    if (n < 2) return 0;
    const double held = sdvHeldBytes();
    if (!sdvFits(n, elmNumNodes != 0 ? held : 0.0)) return 0;
    if (elmNumNodes == 0) {
        sdvRelease();
        sdvNumDiv = n;
    } else {
        std::vector<Sample> store;
        std::vector<Sample*> rows;
        try {
            sdvLayout(store, rows, n, elmFamily() != 0);
        } catch (const std::bad_alloc&) {
            return 0;
        }
        sdvStore.swap(store);
        sdvRows.swap(rows);
        sdvGrid = sdvRows.data();
        sdvNumDiv = n;
        sdvBuildGrid();
    }
    if (sdvHeldBytes() < held) sdvGiveBack();
    sdvComputeLevels();
    bdsRebuild();
    qlyRebuild();
    return 1;
}

void sdvSetMemoryLimit(double bytes) { sdvMemoryLimit = bytes; }

// Without an element nothing of the last one may stay: the grid is let go and the range and
// the bounds are those of no element.
void sdvRebuild() {
    if (elmNumNodes == 0) {
        sdvRelease();
        sdvDetMin = sdvDetMax = 0.0;
    } else {
        sdvBuildGrid();
    }
    sdvComputeLevels();
    bdsRebuild();
    qlyRebuild();
}

void sdvRelease() {
    ++sdvGeneration;
    const bool held = sdvHeldBytes() > 0.0;
    std::vector<Sample>().swap(sdvStore);
    std::vector<Sample*>().swap(sdvRows);
    sdvGrid = nullptr;
    if (held) sdvGiveBack();
}

int sdvBoundingBox(double* xmin, double* xmax, double* ymin, double* ymax) {
    if (elmNumNodes == 0 || !sdvGrid) return 0;
    const int n = sdvNumDiv;
    const int triangular = elmFamily() != 0;
    double x0 = sdvGrid[0][0].x, x1 = x0;
    double y0 = sdvGrid[0][0].y, y1 = y0;
    for (int i = 0; i <= n; ++i) {
        const int len = grdRowLength(n, triangular, i);
        for (int j = 0; j < len; ++j) {
            const Sample& p = sdvGrid[i][j];
            if (p.x < x0) x0 = p.x;
            if (p.x > x1) x1 = p.x;
            if (p.y < y0) y0 = p.y;
            if (p.y > y1) y1 = p.y;
        }
    }
    *xmin = x0;
    *xmax = x1;
    *ymin = y0;
    *ymax = y1;
    return 1;
}
