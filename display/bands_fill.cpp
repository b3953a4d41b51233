// The band palette and the fill of the element's cells through the band-fill engine.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "display/bands.h"
#include "display/bandrows.h"
#include "display/colorby.h"
#include "display/gridmap.h"
#include "display/options.h"
#include "display/palette.h"
#include "display/scale.h"
#include "element/element.h"
#include "element/grid/gridshape.h"
#include "element/grid/subdiv.h"

const double bndPalette[9][3] = {
    {0.0, 0.0, 1.0}, {0.0, 0.6, 1.0}, {0.0, 1.0, 1.0}, {0.0, 1.0, 0.6}, {0.0, 1.0, 0.0},
    {0.6, 1.0, 0.0}, {1.0, 1.0, 0.0}, {1.0, 0.6, 0.0}, {1.0, 0.0, 0.0},
};
draw::Color bndColors[9];

namespace {

// A fraction of full intensity as a byte, truncated (0.6 gives 153).
unsigned char toByte(double fraction) { return static_cast<unsigned char>(fraction * 255.0); }

void addSample(const Sample& s) { bndAddVertex(s.x, s.y, s.detJ); }

// A cell through the engine, as the band fill is defined.
void engineCell(const Sample* const* corners, int m) {
    bndBeginPolygon();
    for (int k = 0; k < m; ++k) addSample(*corners[k]);
    bndEndPolygon();
    bndDrawBands();
}

// Cells of a fine grid mostly lie inside one band: the engine then crosses no level, puts the
// whole cell into that band's list alone and fills it in that band's colour. Such cells are
// filled so through their mapped corners (those of a triangular grid collected in runs, those
// of a quadrilateral grid strip by strip), every other cell goes through the engine, all in
// the order of the cells. The last cell always goes through the engine, so
// that the engine is left as a fill through it alone leaves it.
constexpr int kRunCells = 1024;

bool fastOn = false;
std::vector<std::uint8_t> bands;   // per mapped sample: its band when strictly inside one, else 0

// The cells collected for one call of draw::fillMapped: their corners' indices among the
// mapped samples and their colours.
struct Run {
    int m = 0;
    int cells = 0;
    bool any = false;            // a cell went the fast way since the last flush
    draw::Color lastColor = 0;   // the colour of the last of them, drawn or not
    int index[kRunCells * 4];
    draw::Color colors[kRunCells];
};
Run run;

// The fast path's state: the levels as brwRowBands takes them, and how many rows of the grid
// are mapped and their samples' bands known.
BrwLevels levels;
int readyRows = 0;
bool triangleGrid = false;
Sample* const* valueGrid = nullptr;   // the samples of the quantity painted (cbyGrid)

// Readies the fast path on the grid gmpBegin has just readied (mapped == 1); the rows are
// mapped and their bands found as the cells reach them, while the rows are still in the cache.
void prepareFastCells(int n, bool triangle, int mapped) {
    fastOn = mapped == 1 && bndNumBands <= kBrwMaxBands;   // bands fit in a byte
    readyRows = 0;
    triangleGrid = triangle;
    run.cells = 0;
    run.any = false;
    if (!fastOn) return;
    levels = brwLevels();
    bands.resize(static_cast<std::size_t>(gmpRowStart(n)) + grdRowLength(n, triangle, n));
}

// Maps row i and finds its samples' bands. A sample mapped out of reach gets no band: the
// cells around it go through the engine.
void readyRow(int i) {
    gmpMapRow(i);
    const int start = gmpRowStart(i);
    const int count = grdRowLength(sdvNumDiv, triangleGrid, i);
    brwRowBands(valueGrid[i], gmpPoints() + start, count, levels, bands.data() + start);
}

// The sample at an index among the mapped samples.
const Sample* sampleAt(int index, int n) {
    const int* starts = gmpRowStarts;
    const int i = static_cast<int>(std::upper_bound(starts, starts + n + 1, index) - starts) - 1;
    return &valueGrid[i][index - starts[i]];
}

// Draws the run of cells collected so far and empties it; should the mapped fill not draw
// them, they go through the engine one by one.
void flushRun() {
    if (!run.any) return;
    run.any = false;
    const auto cells = static_cast<std::size_t>(run.cells);
    if (!draw::fillMapped(gmpPoints(), run.index, run.m, run.colors, cells)) {
        for (int k = 0; k < run.cells; ++k) {
            const Sample* corners[4];
            for (int v = 0; v < run.m; ++v) corners[v] = sampleAt(run.index[k * run.m + v], sdvNumDiv);
            engineCell(corners, run.m);
        }
    }
    draw::setForeground(run.lastColor);   // as a fill of every cell, drawn or not, leaves it
    run.cells = 0;
}

// A cell that does not lie inside one band, or the last: through the engine after the run.
[[gnu::noinline]] void engineCellAfterRun(const GrdCell& cell) {
    flushRun();
    const Sample* corners[4];
    for (int k = 0; k < cell.m; ++k) corners[k] = &valueGrid[cell.i[k]][cell.j[k]];
    engineCell(corners, cell.m);
}

// The cells of the grid in its own order (grdForEachCell): into the run when the fast path is
// on and all the cell's corners lie inside one band, else through the engine.
void fillCells(int n, bool triangle) {
    const std::uint8_t* b = bands.data();
    const int* starts = gmpRowStarts;
    const draw::MappedPoint* points = gmpPoints();
    // Inlined into the loop over the cells, so that the cell's corners stay in registers.
    auto visit = [&](const GrdCell& cell) __attribute__((always_inline)) {
        if (fastOn && !cell.last) {
            while (readyRows <= cell.i[1]) readyRow(readyRows++);   // the cell's upper row
            int* at = &run.index[run.cells * cell.m];
            for (int k = 0; k < cell.m; ++k) at[k] = starts[cell.i[k]] + cell.j[k];
            const int band = b[at[0]];
            bool same = band != 0;
            for (int k = 1; k < cell.m; ++k) same &= b[at[k]] == band;
            if (same) {
                run.any = true;
                run.lastColor = bndBandColors[band - 1];
                // Corners on one pixel row enclose no pixel's centre: nothing to draw. The cell
                // is written in any case and kept only when it is not flat, without a branch
                // on what the pixels make of it.
                const int y = points[at[0]].y;
                bool flat = true;
                for (int k = 1; k < cell.m; ++k) flat &= points[at[k]].y == y;
                run.colors[run.cells] = run.lastColor;
                run.m = cell.m;
                run.cells += flat ? 0 : 1;
                if (run.cells == kRunCells) flushRun();
                return;
            }
        }
        engineCellAfterRun(cell);
    };
    if (!fastOn || triangle) {
        grdForEachCell(n, triangle, visit);
        return;
    }
    // A quadrilateral grid: the cells of each strip that lie inside one band are filled
    // straight from the strip's rows and their bands, up to the next cell that does not; that
    // one goes to visit, which sends it through the engine.
    for (int k = 0; k < n; ++k) {
        while (readyRows <= k + 1) readyRow(readyRows++);
        const draw::MappedPoint* top = points + starts[k];
        const draw::MappedPoint* bottom = points + starts[k + 1];
        const std::uint8_t* topBands = b + starts[k];
        const std::uint8_t* bottomBands = b + starts[k + 1];
        // The grid's last cell goes to visit.
        const auto cellsHere = static_cast<std::size_t>(k == n - 1 ? n - 1 : n);
        std::size_t j = 0;
        while (j < cellsHere) {
            j = draw::fillMappedStrip(top, bottom, topBands, bottomBands, j, cellsHere,
                                      bndBandColors);
            if (j == cellsHere) break;
            const int at = static_cast<int>(j);
            visit(GrdCell{4, {k, k + 1, k + 1, k}, {at, at, at + 1, at + 1}, false});
            ++j;
        }
    }
    visit(GrdCell{4, {n - 1, n, n, n - 1}, {n - 1, n - 1, n, n}, true});
}

// The straight-sided polygon of the corner nodes in one band colour.
void fillCornerPolygon(draw::Color color) {
    const int m = elmFamily() == 1 ? 3 : 4;
    draw::setForeground(color);
    draw::begin(draw::Figure::Fill);
    for (int i = 0; i < m; ++i) draw::vertex(elmNodes[i].x, elmNodes[i].y);
    draw::end();
}

}  // namespace

void bndInit() {
    for (int i = 0; i < 9; ++i) {
        bndColors[i] = draw::encodeColor(toByte(bndPalette[i][0]), toByte(bndPalette[i][1]),
                                         toByte(bndPalette[i][2]));
    }
    bndSetNumBands(9);
    bndSetColors(bndColors);
}

draw::Color bndBandColor(const SclBands& bands, int band) {
    int slot = 0, slots = 0;
    sclBandSlot(bands, band, &slot, &slots);
    return palBandColor(picPalette(), slot, slots);
}

// The engine's point pool is released when its number of bands changes, so it is set only
// then.
void bndApplyScale() {
    SclBands b;
    cbyFillBands(&b);
    if (b.count != bndNumBands) bndSetNumBands(b.count);
    draw::Color colors[kSclMaxBands];
    for (int k = 0; k < b.count; ++k) colors[k] = bndBandColor(b, k);
    bndSetColors(colors);
    bndSetLevels(b.levels);
}

draw::Color bndConstantColor() {
    SclBands b;
    cbyBands(&b);
    return bndBandColor(b, cbyConstantBand());
}

// A range below kBndConstantRange (absolute) counts as constant: the engine would have no
// bands to tell apart, so the element is filled as one polygon, in the band the colour scale
// gives it. The values are those of the quantity painted, det J at the start, and the levels
// its own (display/colorby.h), the colour scale's for det J (display/scale.h).
int bndFillElement() {
    if (elmNumNodes == 0) return 0;
    Sample* const* grid = cbyGrid();
    double lo = 0.0, hi = 0.0;
    cbyRange(&lo, &hi);
    const double d = hi - lo;
    if (std::isnan(d) || std::fabs(d) < kBndConstantRange) {
        fillCornerPolygon(bndConstantColor());
        return 0;
    }
    if (grid == nullptr) return 0;
    bndApplyScale();
    valueGrid = grid;
    const int mapped = gmpBegin();
    prepareFastCells(sdvNumDiv, elmFamily() == 1, mapped);
    fillCells(sdvNumDiv, elmFamily() == 1);
    if (mapped == 1) {
        while (readyRows <= sdvNumDiv) gmpMapRow(readyRows++);   // the rest, for the lines
    }
    return mapped;
}
