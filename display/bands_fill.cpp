// The band palette and the fill of the element's cells through the band-fill engine.
#include <cmath>
#include <cstddef>
#include <vector>

#include "display/bands.h"
#include "display/colorby.h"
#include "display/gridmap.h"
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
// collected in runs and filled so through their mapped corners, every other cell goes through
// the engine, all in the order of the cells. The last cell always goes through the engine, so
// that the engine is left as a fill through it alone leaves it.
constexpr int kRunCells = 1024;

bool fastOn = false;
std::vector<int> bands;   // per mapped sample: its band when strictly inside one, else 0

// The cells collected for one call of draw::fillMapped: their corners' indices among the
// mapped samples, the same samples (for the engine, should the call not draw them), colours.
struct Run {
    int m = 0;
    int cells = 0;
    int index[kRunCells * 4];
    const Sample* corners[kRunCells * 4];
    draw::Color colors[kRunCells];
};
Run run;

// The band a value lies strictly inside, or 0 when it lies on a level or outside them. With
// ascending levels, bndClassify's search stops at the number of levels the value exceeds, NaN
// included (it exceeds none); that number is found from a guess by evenly spaced levels,
// corrected by comparisons with the levels themselves, so the guess decides only how many
// comparisons it takes. The search itself is kept for levels out of order.
struct Levels {
    const double* at;
    int n;
    bool ascending;
    double scale;   // levels per unit of value, as if they were evenly spaced
};

int insideBand(double v, const Levels& l) {
    int i;
    if (l.ascending) {
        const double guess = (v - l.at[0]) * l.scale;
        i = guess >= 0 && guess <= l.n ? static_cast<int>(guess) + 1 : (guess > l.n ? l.n + 1 : 0);
        while (i > 0 && !(v > l.at[i - 1])) --i;
        while (i <= l.n && v > l.at[i]) ++i;
    } else {
        int upper;
        bndClassify(v, &i, &upper);
        if (upper != i) return 0;
    }
    return i >= 1 && i <= l.n && v < l.at[i] ? i : 0;
}

// A sample mapped out of reach gets no band: the cells around it go through the engine.
void prepareFastCells(Sample* const* grid, int n, bool triangle) {
    fastOn = gmpMap() == 1;
    if (!fastOn) return;
    Levels levels = {bndBandLevels, bndNumBands, true, 0.0};
    for (int k = 0; k < levels.n; ++k)
        levels.ascending = levels.ascending && levels.at[k] <= levels.at[k + 1];
    const double range = levels.at[levels.n] - levels.at[0];
    levels.scale = range > 0 && std::isfinite(range) ? levels.n / range : 0.0;
    const draw::MappedPoint* mapped = gmpPoints();
    bands.resize(static_cast<std::size_t>(gmpRowStart(n)) + n + 1);
    for (int i = 0; i <= n; ++i) {
        const int start = gmpRowStart(i);
        const int count = grdRowLength(n, triangle, i);
        const Sample* row = grid[i];
        for (int j = 0; j < count; ++j) {
            const bool reached = mapped[start + j].x != draw::kOutOfReach;
            bands[static_cast<std::size_t>(start + j)] =
                reached ? insideBand(row[j].detJ, levels) : 0;
        }
    }
    run.cells = 0;
}

// Draws the run of cells collected so far and empties it.
void flushRun() {
    if (run.cells == 0) return;
    const auto cells = static_cast<std::size_t>(run.cells);
    if (!draw::fillMapped(gmpPoints(), run.index, run.m, run.colors, cells)) {
        for (int k = 0; k < run.cells; ++k) engineCell(&run.corners[k * run.m], run.m);
    }
    run.cells = 0;
}

// A cell of m corners, given by their indices among the mapped samples and the samples: into
// the run when all corners lie inside one band, else through the engine after the run.
void fillCell(const int* at, const Sample* const* corners, int m, bool last) {
    if (fastOn && !last) {
        const int* b = bands.data();
        const int band = b[at[0]];
        bool same = band != 0;
        for (int k = 1; k < m; ++k) same &= b[at[k]] == band;
        if (same) {
            const int base = run.cells * m;
            for (int k = 0; k < m; ++k) {
                run.index[base + k] = at[k];
                run.corners[base + k] = corners[k];
            }
            run.colors[run.cells] = bndBandColors[band - 1];
            run.m = m;
            if (++run.cells == kRunCells) flushRun();
            return;
        }
    }
    flushRun();
    engineCell(corners, m);
}

// The cells of the grid in its own order (grdForEachCell), each with its corners' indices
// among the mapped samples (when the fast path is on) and its samples.
void fillCells(Sample* const* grid, int n, bool triangle) {
    grdForEachCell(n, triangle, [&](const GrdCell& cell) {
        int at[4];
        const Sample* corners[4];
        for (int k = 0; k < cell.m; ++k) {
            at[k] = fastOn ? gmpRowStart(cell.i[k]) + cell.j[k] : 0;
            corners[k] = &grid[cell.i[k]][cell.j[k]];
        }
        fillCell(at, corners, cell.m, cell.last);
    });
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

// A range below kBndConstantRange (absolute) counts as constant: the engine would have no
// bands to tell apart, so the element is filled as one polygon, in the band the colour scale
// gives it. The values are those of the quantity painted, det J at the start, and the levels
// its own (display/colorby.h), the colour scale's for det J (display/scale.h).
void bndFillElement() {
    if (elmNumNodes == 0) return;
    Sample* const* grid = cbyGrid();
    double lo = 0.0, hi = 0.0;
    cbyRange(&lo, &hi);
    const double d = hi - lo;
    if (std::isnan(d) || std::fabs(d) < kBndConstantRange) {
        fillCornerPolygon(bndColors[cbyConstantBand()]);
        return;
    }
    if (grid == nullptr) return;
    double levels[10];
    cbyFillLevels(levels);
    bndSetLevels(levels);
    prepareFastCells(grid, sdvNumDiv, elmFamily() == 1);
    fillCells(grid, sdvNumDiv, elmFamily() == 1);
}
