// The grid's samples mapped once onto the active canvas.
#include "display/gridmap.h"

#include <climits>
#include <cstddef>
#include <vector>

#include "element/element.h"
#include "element/grid/gridshape.h"
#include "element/grid/subdiv.h"

namespace {

std::vector<draw::MappedPoint> points;   // rows one after the other
std::vector<int> rowStart;               // where each row begins in points

static_assert(sizeof(Sample) == 3 * sizeof(double), "samples are three doubles apart");

// What the points hold when gmpMap mapped them all: that grid, mapped that way.
struct Held {
    bool whole = false;   // false once gmpBegin readies a mapping row by row
    unsigned long generation = 0;
    draw::MapState state;
};
Held held;

}  // namespace

const int* gmpRowStarts = nullptr;

int gmpBegin() {
    held.whole = false;
    if (sdvGrid == nullptr || elmNumNodes == 0 || !draw::drawsMapped()) return 0;
    const int n = sdvNumDiv;
    const bool triangle = elmFamily() == 1;
    if (grdRowStart(n, triangle, n + 1) > INT_MAX) return 0;   // indices are ints
    rowStart.resize(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i <= n; ++i)
        rowStart[static_cast<std::size_t>(i)] = static_cast<int>(grdRowStart(n, triangle, i));
    gmpRowStarts = rowStart.data();
    points.resize(static_cast<std::size_t>(grdRowStart(n, triangle, n + 1)));
    return 1;
}

void gmpMapRow(int i) {
    const auto count = static_cast<std::size_t>(grdRowLength(sdvNumDiv, elmFamily() == 1, i));
    draw::mapPoints(&sdvGrid[i][0].x, &sdvGrid[i][0].y, 3, count,
                    &points[static_cast<std::size_t>(rowStart[static_cast<std::size_t>(i)])]);
}

int gmpMap() {
    const draw::MapState state = draw::mapState();
    if (held.whole && held.generation == sdvGeneration && held.state == state &&
        sdvGrid != nullptr && elmNumNodes != 0 && draw::drawsMapped())
        return 1;
    if (gmpBegin() == 0) return 0;
    for (int i = 0; i <= sdvNumDiv; ++i) gmpMapRow(i);
    held = {true, sdvGeneration, state};
    return 1;
}

const draw::MappedPoint* gmpPoints() { return points.data(); }

