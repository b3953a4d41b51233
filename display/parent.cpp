// The parent view: its canvas, its window, and the parent element's picture drawn from the
// grid's samples at their parametric points.
#include "display/parent.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "display/bandrows.h"
#include "display/bands.h"
#include "display/colorby.h"
#include "display/display.h"
#include "display/hatch.h"
#include "display/jacview.h"
#include "display/minmark.h"
#include "display/options.h"
#include "display/points.h"
#include "display/view.h"
#include "display/zerolevel.h"
#include "draw/draw.h"
#include "element/certify/bounds.h"
#include "element/element.h"
#include "element/grid/gridshape.h"
#include "element/grid/subdiv.h"

draw::Canvas* prnCanvas = nullptr;

namespace {

// Pixels kept free around the parent element for the node numbers, and the numbers' distance
// from their node.
constexpr int kMargin = 20;
constexpr double kNumberGap = 11.0;
// A view at least this many pixels across (the parent view made large) shows the r and s axes
// in a wider margin, clear of the node numbers.
constexpr int kAxesFrom = 240;
constexpr int kAxesMargin = 56;
constexpr double kAxisGap = 28.0;   // pixels from the parent element to an axis
constexpr double kTick = 4.0;
// The nodes' marks, their numbers' size and offsets and the margin multiplied by this factor
// (prnSetupCanvasScaled): 1 in the window, larger in a figure whose texts grow with it.
double unit = 1.0;

// The grid's shape in the parent element, made anew only when n or the family changes; each
// sample's pixel is taken anew when the canvas's mapping changes, its band at each drawing
// (det J changes with every step of a drag, the parent element's pixels do not). Positions
// and det J are not copied: a sample's (r, s) is grdSampleParam's, its det J the grid's own.
struct ParamGrid {
    int n = 0;
    int triangular = -1;
    std::vector<double> along;
    std::vector<int> rowStart;                // where each row begins among the samples
    std::vector<draw::MappedPoint> pixels;    // per sample, row after row
    bool mapped = false;                      // pixels holds the samples mapped by `state`
    draw::MapState state;
    std::vector<std::uint8_t> band;           // per sample: its band when strictly inside one
    std::vector<char> banded;                 // per row: its samples' bands found this drawing
    std::vector<double> row;                  // one row's (r, s) pairs, to be mapped
};
ParamGrid grid;

// A sample of the grid: row i, sample j.
struct Corner {
    int i, j;
};

void buildShape(int n, int triangular) {
    if (grid.n == n && grid.triangular == triangular) return;
    grid.along.resize(static_cast<std::size_t>(n) + 1);
    grdAlong(n, triangular, grid.along.data());
    grid.rowStart.resize(static_cast<std::size_t>(n) + 1);
    int total = 0;
    for (int i = 0; i <= n; ++i) {
        grid.rowStart[static_cast<std::size_t>(i)] = total;
        total += grdRowLength(n, triangular, i);
    }
    grid.pixels.resize(static_cast<std::size_t>(total));
    grid.band.resize(static_cast<std::size_t>(total));
    grid.banded.resize(static_cast<std::size_t>(n) + 1);
    grid.row.resize(2 * (static_cast<std::size_t>(n) + 1));
    grid.n = n;
    grid.triangular = triangular;
    grid.mapped = false;
}

int at(Corner c) { return grid.rowStart[static_cast<std::size_t>(c.i)] + c.j; }
double detAt(Corner c) { return sdvGrid[c.i][c.j].detJ; }
// The grid the bands are painted from (display/colorby.h), set by fillBands.
Sample* const* painted = nullptr;
double paintedAt(Corner c) { return painted[c.i][c.j].detJ; }
void param(Corner c, double* r, double* s) {
    grdSampleParam(grid.n, grid.triangular, grid.along.data(), c.i, c.j, r, s);
}

// Every sample's pixel, kept from the last drawing while the mapping is the same; the bands
// are found row by row as the strips that draw pixels reach them (bandsOfRow). Returns whether
// the cells may be filled through the mapped points: not on a hard-copy target, nor for a grid
// too large to count with ints, nor for more bands than a byte tells apart.
bool mapSamples(int n, int triangular) {
    if (!draw::drawsMapped()) return false;
    if (grid.pixels.size() > static_cast<std::size_t>(INT_MAX)) return false;
    if (bndNumBands > kBrwMaxBands) return false;
    const draw::MapState state = draw::mapState();
    if (!grid.mapped || !(grid.state == state)) {
        grid.mapped = false;   // until every row is mapped
        for (int i = 0; i <= n; ++i) {
            const int count = grdRowLength(n, triangular, i);
            for (int j = 0; j < count; ++j)
                param({i, j}, &grid.row[2 * j], &grid.row[2 * j + 1]);
            draw::mapPoints(&grid.row[0], &grid.row[1], 2, static_cast<std::size_t>(count),
                            &grid.pixels[static_cast<std::size_t>(at({i, 0}))]);
        }
        grid.mapped = true;
        grid.state = state;
    }
    std::fill(grid.banded.begin(), grid.banded.end(), 0);
    return true;
}

// Row i's samples' bands, found once per drawing: a sample's band when it lies strictly inside
// one and within reach of the canvas, else 0.
BrwLevels levels;
void bandsOfRow(int i) {
    if (grid.banded[static_cast<std::size_t>(i)] != 0) return;
    grid.banded[static_cast<std::size_t>(i)] = 1;
    const int start = at({i, 0});
    brwRowBands(painted[i], &grid.pixels[static_cast<std::size_t>(start)],
                grdRowLength(grid.n, grid.triangular, i), levels,
                &grid.band[static_cast<std::size_t>(start)]);
}

// Whether the samples given, all within reach, map to one pixel column or one pixel row. The
// canvas maps x and y each on its own and rounds monotonically, so every point between them
// (their cells, and the pieces the engine cuts from those) maps there too, and a fill through
// such points holds no pixel's centre: it draws nothing.
template <class SampleAt>
bool onOneLine(int count, SampleAt&& sampleAt) {
    const draw::MappedPoint first = sampleAt(0);
    bool reached = true, column = true, row = true;
    for (int k = 0; k < count; ++k) {
        const draw::MappedPoint p = sampleAt(k);
        reached &= p.x != draw::kOutOfReach;
        column &= p.x == first.x;
        row &= p.y == first.y;
    }
    return reached && (column || row);
}

// A cell through the band-fill engine.
void engineCell(const Corner* corner, int m) {
    bndBeginPolygon();
    for (int k = 0; k < m; ++k) {
        double r = 0.0, s = 0.0;
        param(corner[k], &r, &s);
        bndAddVertex(r, s, paintedAt(corner[k]));
    }
    bndEndPolygon();
    bndDrawBands();
}

// A cell that is not inside one band, among cells filled through the mapped points: through
// the engine unless it draws nothing.
void engineCellMapped(const Corner* corner, int m) {
    const auto pixelAt = [&](int k) { return grid.pixels[static_cast<std::size_t>(at(corner[k]))]; };
    if (!onOneLine(m, pixelAt)) engineCell(corner, m);
}

// Calls visit(const Corner*, int m) for every cell of the grid, in the grid's own order.
template <class Visit>
void forEachCell(int n, int triangular, Visit&& visit) {
    grdForEachCell(n, triangular, [&](const GrdCell& cell) {
        Corner corner[4];
        for (int k = 0; k < cell.m; ++k) corner[k] = {cell.i[k], cell.j[k]};
        visit(corner, cell.m);
    });
}

// In the parent element the grid's lines are straight and its samples line up: a run of
// neighbouring cells inside one band is one convex polygon of four samples, whose edges are
// the outer edges of the run's first and last cells and two lines of samples that map to one
// pixel row or column each. Filled through the same mapped points, it covers exactly the
// pixels its cells would, in far fewer figures. The runs go out in batches of kRunPolygons;
// every cell that is not inside one band goes through the engine meanwhile (no two figures
// share a pixel, so the order does not matter).
constexpr int kRunPolygons = 1024;
struct Runs {
    int count = 0;
    int index[kRunPolygons * 4];
    Corner corners[kRunPolygons * 4];
    draw::Color colors[kRunPolygons];
};
Runs runs;

// Draws the batch; through the general calls where the mapped points cannot be used.
void flushRuns() {
    if (runs.count == 0) return;
    if (!draw::fillMapped(grid.pixels.data(), runs.index, 4, runs.colors,
                          static_cast<std::size_t>(runs.count))) {
        for (int k = 0; k < runs.count; ++k) {
            draw::setForeground(runs.colors[k]);
            draw::begin(draw::Figure::Fill);
            for (int v = 0; v < 4; ++v) {
                double r = 0.0, s = 0.0;
                param(runs.corners[4 * k + v], &r, &s);
                draw::vertex(r, s);
            }
            draw::end();
        }
    }
    runs.count = 0;
}

void addRun(Corner a, Corner b, Corner c, Corner d, int band) {
    const Corner corner[4] = {a, b, c, d};
    for (int v = 0; v < 4; ++v) {
        runs.index[4 * runs.count + v] = at(corner[v]);
        runs.corners[4 * runs.count + v] = corner[v];
    }
    runs.colors[runs.count] = bndBandColors[band - 1];
    if (++runs.count == kRunPolygons) flushRuns();
}

int bandAt(Corner c) { return grid.band[static_cast<std::size_t>(at(c))]; }
const draw::MappedPoint& pixelOf(Corner c) { return grid.pixels[static_cast<std::size_t>(at(c))]; }

// The band of a cell whose corners all lie strictly inside it, else 0.
int cellBand(const Corner* corner, int m) {
    const int band = bandAt(corner[0]);
    for (int k = 1; k < m; ++k)
        if (bandAt(corner[k]) != band) return 0;
    return band;
}

// Quadrilaterals: the cells between lines i and i + 1 of constant r, run by run along s. A
// strip whose samples map to one pixel column or row draws nothing and is passed over.
void fillQuadStrip(int i, int n) {
    const draw::MappedPoint* rows = &pixelOf({i, 0});   // rows i and i + 1, one after the other
    if (onOneLine(2 * (n + 1), [rows](int k) { return rows[k]; })) return;
    bandsOfRow(i);
    bandsOfRow(i + 1);
    const std::uint8_t* lower = &grid.band[static_cast<std::size_t>(at({i, 0}))];
    const std::uint8_t* upper = &grid.band[static_cast<std::size_t>(at({i + 1, 0}))];
    int j = 0;
    while (j < n) {
        const Corner cell[4] = {{i, j}, {i + 1, j}, {i + 1, j + 1}, {i, j + 1}};
        const int band = cellBand(cell, 4);
        if (band == 0) {
            engineCellMapped(cell, 4);
            ++j;
            continue;
        }
        int end = j + 1;
        while (end < n && lower[end + 1] == band && upper[end + 1] == band) ++end;
        addRun({i, j}, {i + 1, j}, {i + 1, end}, {i, end}, band);
        j = end;
    }
}

// Triangles: the cells between lines b and b + 1 of constant s, in order of r. Counting r and
// s in steps of 1/n, triangle t (0 .. 2 (n - b) - 2) is, for a = t / 2, the lower one (a, b),
// (a + 1, b), (a, b + 1) when t is even, else the upper one (a + 1, b), (a + 1, b + 1),
// (a, b + 1); point (a, b) is sample b of row a + b. A strip whose samples map to one pixel
// column or row draws nothing and is passed over.
void fillTriangleStrip(int b, int n) {
    auto sample = [b](int a, int up) { return Corner{a + b + up, b + up}; };
    auto cell = [&](int t, Corner* c) {
        const int a = t / 2;
        if (t % 2 == 0) {
            c[0] = sample(a, 0), c[1] = sample(a + 1, 0), c[2] = sample(a, 1);
        } else {
            c[0] = sample(a + 1, 0), c[1] = sample(a + 1, 1), c[2] = sample(a, 1);
        }
    };
    const int onLower = n - b + 1;   // samples on line b; line b + 1 holds one fewer
    const auto stripSample = [&](int k) {
        return pixelOf(k < onLower ? sample(k, 0) : sample(k - onLower, 1));
    };
    if (onOneLine(2 * onLower - 1, stripSample)) return;
    const int cells = 2 * (n - b) - 1;
    int t = 0;
    while (t < cells) {
        Corner c[3];
        cell(t, c);
        const int band = cellBand(c, 3);
        if (band == 0) {
            engineCellMapped(c, 3);
            ++t;
            continue;
        }
        int last = t;
        for (Corner next[3]; last + 1 < cells; ++last) {
            cell(last + 1, next);
            if (cellBand(next, 3) != band) break;
        }
        // The run's outline: its lower side from its first cell's lower left corner to (a1 +
        // 1, b), its upper side from its last cell's upper right corner back to (a0, b + 1).
        const int a0 = t / 2, a1 = last / 2;
        addRun(sample(t % 2 == 0 ? a0 : a0 + 1, 0), sample(a1 + 1, 0),
               sample(last % 2 == 0 ? a1 : a1 + 1, 1), sample(a0, 1), band);
        t = last + 1;
    }
}

// The bands of the samples, by the quantity the element is painted with (det J at the start,
// display/colorby.h) and with its levels; a quantity that counts as constant fills the parent
// element in one band colour, as the element is filled.
void fillBands(int n, int triangular) {
    painted = cbyGrid();
    double lo = 0.0, hi = 0.0;
    cbyRange(&lo, &hi);
    const double d = hi - lo;
    if (std::isnan(d) || std::fabs(d) < kBndConstantRange) {
        const ElementType* type = shpTypeOf(elmNumNodes);
        draw::setForeground(bndConstantColor());
        draw::begin(draw::Figure::Fill);
        for (int k = 0; k < (triangular ? 3 : 4); ++k)
            draw::vertex(type->nodes[k][0], type->nodes[k][1]);
        draw::end();
        return;
    }
    bndApplyScale();
    if (!mapSamples(n, triangular)) {
        forEachCell(n, triangular, [](const Corner* corner, int m) { engineCell(corner, m); });
        return;
    }
    levels = brwLevels();
    if (triangular) {
        for (int i = 0; i <= n; ++i) bandsOfRow(i);   // a strip's samples span every row
    }
    runs.count = 0;
    for (int k = 0; k < n; ++k) {
        if (triangular) fillTriangleStrip(k, n);
        else fillQuadStrip(k, n);
    }
    flushRuns();
}

// The hatch of the negative part over the bands, in the parent plane.
void hatchCells(double px) {
    hchDrawGrid([](int i, int j, double* r, double* s) { param({i, j}, r, s); }, px, px);
}

void segment(Corner a, Corner b) {
    double r = 0.0, s = 0.0;
    draw::begin(draw::Figure::OpenLines);
    param(a, &r, &s);
    draw::vertex(r, s);
    param(b, &r, &s);
    draw::vertex(r, s);
    draw::end();
}

// The grid lines, straight in the parent element, from end sample to end sample as the
// element's lines run: all of them, or with sides only the parent element's outline; a cell
// is `cell` pixels across.
void drawLines(int n, int triangular, bool sides, double cell) {
    draw::setForeground(draw::kBlack);
    const int width = draw::lineWidth();
    if (!sides) draw::setLineWidth(dspGridLineWidth(width, cell));
    if (triangular) {
        const int inner = sides ? 1 : n;
        for (int i = sides ? n : 1; i <= n; ++i) segment({i, 0}, {i, i});
        for (int j = 0; j < inner; ++j) segment({j, j}, {n, j});
        for (int k = 0; k < inner; ++k) segment({k, 0}, {n, n - k});
    } else {
        const int step = sides ? n : 1;
        for (int i = 0; i <= n; i += step) segment({i, 0}, {i, n});
        for (int j = 0; j <= n; j += step) segment({0, j}, {n, j});
    }
    draw::setLineWidth(width);
}

// ---- The zero level, found in the parent element as the drawing canvas finds it -----------

struct Pt {
    double x, y;
};

Pt crossing(Corner p, Corner q) {
    const double t = detAt(p) / (detAt(p) - detAt(q));
    double pr = 0.0, ps = 0.0, qr = 0.0, qs = 0.0;
    param(p, &pr, &ps);
    param(q, &qr, &qs);
    return {pr + (qr - pr) * t, ps + (qs - ps) * t};
}

// A cell holds one segment, or two where the signs of a quadrilateral's corners alternate;
// the mean of its corners decides which corners the positive part joins.
void addCell(const Corner* corner, int m, std::vector<Pt>* ends) {
    Pt cut[4];
    int count = 0;
    for (int k = 0; k < m; ++k) {
        const Corner p = corner[k], q = corner[(k + 1) % m];
        if ((detAt(p) > 0.0) != (detAt(q) > 0.0)) cut[count++] = crossing(p, q);
    }
    if (count == 2) {
        ends->insert(ends->end(), {cut[0], cut[1]});
    } else if (count == 4) {
        double mean = 0.0;
        for (int k = 0; k < 4; ++k) mean += 0.25 * detAt(corner[k]);
        if ((mean > 0.0) != (detAt(corner[0]) > 0.0))   // corners 0 and 2 cut off
            ends->insert(ends->end(), {cut[3], cut[0], cut[1], cut[2]});
        else                                              // corners 1 and 3 cut off
            ends->insert(ends->end(), {cut[0], cut[1], cut[2], cut[3]});
    }
}

// Each segment as a black band two pixels wide on each side with square caps, then a white
// core: the drawing canvas's zero level, in the parent element.
void drawLevel(const std::vector<Pt>& ends, double px) {
    const double half = 2.0 * px;
    draw::setForeground(draw::kBlack);
    for (std::size_t k = 0; k + 1 < ends.size(); k += 2) {
        const Pt a = ends[k], b = ends[k + 1];
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        if (len > 0.0) {
            const double nx = -(b.y - a.y) / len * half, ny = (b.x - a.x) / len * half;
            draw::begin(draw::Figure::Fill);
            for (const Pt& p : {Pt{a.x + nx, a.y + ny}, Pt{b.x + nx, b.y + ny},
                                Pt{b.x - nx, b.y - ny}, Pt{a.x - nx, a.y - ny}})
                draw::vertex(p.x, p.y);
            draw::end();
        }
        for (const Pt& p : {a, b}) {
            draw::begin(draw::Figure::Fill);
            for (const Pt& q : {Pt{p.x - half, p.y - half}, Pt{p.x + half, p.y - half},
                                Pt{p.x + half, p.y + half}, Pt{p.x - half, p.y + half}})
                draw::vertex(q.x, q.y);
            draw::end();
        }
    }
    draw::setForeground(draw::kWhite);
    for (std::size_t k = 0; k + 1 < ends.size(); k += 2) {
        draw::begin(draw::Figure::OpenLines);
        draw::vertex(ends[k].x, ends[k].y);
        draw::vertex(ends[k + 1].x, ends[k + 1].y);
        draw::end();
    }
}

void drawZeroLevel(int n, int triangular, double px) {
    std::vector<Pt> ends;
    forEachCell(n, triangular, [&](const Corner* corner, int m) { addCell(corner, m, &ends); });
    drawLevel(ends, px);
}

// ---- Nodes, window -------------------------------------------------------------------------

// Each node's mark in red, and its number in black outside the parent element: pushed away
// from the parent element's centre (up and right for a node at the centre).
void drawNodes(double px) {
    const ElementType* type = shpTypeOf(elmNumNodes);
    const double cr = elmFamily() == 1 ? 1.0 / 3.0 : 0.0;
    draw::setForeground(draw::kRed);
    for (int k = 0; k < type->count; ++k) draw::mark(type->nodes[k][0], type->nodes[k][1]);
    draw::setForeground(draw::kBlack);
    for (int k = 0; k < type->count; ++k) {
        const double r = type->nodes[k][0], s = type->nodes[k][1];
        double dr = r - cr, ds = s - cr;
        const double len = std::hypot(dr, ds);
        if (len < 1e-9) dr = ds = std::sqrt(0.5);
        else dr /= len, ds /= len;
        const std::string number = std::to_string(k + 1);
        // Base-left text: centred on the point kNumberGap pixels away, about 3.5 pixels per
        // character wide and 4 below its middle.
        const double x =
            r + (kNumberGap * dr - 3.5 * static_cast<double>(number.size())) * unit * px;
        const double y = s + (kNumberGap * ds - 4.0) * unit * px;
        draw::text(x, y, number);
    }
}

// The r axis below the parent element and the s axis left of it, each with ticks and labels
// at -1, 0 and 1 (0 and 1 for triangles) and its letter at its end.
void drawAxes(int triangular, double px) {
    const double lo = triangular ? 0.0 : -1.0, gap = kAxisGap * unit * px;
    const double tick = kTick * unit * px, ax = lo - gap;
    draw::setForeground(draw::kBlack);
    const auto segment = [](double x0, double y0, double x1, double y1) {
        draw::begin(draw::Figure::OpenLines);
        draw::vertex(x0, y0);
        draw::vertex(x1, y1);
        draw::end();
    };
    segment(lo, ax, 1.0, ax);
    segment(ax, lo, ax, 1.0);
    for (double v = lo; v <= 1.0; v += 1.0) {
        const std::string label = v == 0.0 ? "0" : (v < 0 ? "-1" : "1");
        const double half = 3.5 * static_cast<double>(label.size()) * unit * px;
        segment(v, ax, v, ax - tick);
        draw::text(v - half, ax - tick - 12.0 * unit * px, label);
        segment(ax, v, ax - tick, v);
        draw::text(ax - tick - 2.0 * half - 4.0 * unit * px, v - 4.0 * unit * px, label);
    }
    draw::text(1.0 + 6.0 * unit * px, ax - 4.0 * unit * px, "r");
    draw::text(ax - 3.5 * unit * px, 1.0 + 8.0 * unit * px, "s");
}

bool axesShown() {
    int w = 0, h = 0;
    draw::getCanvasSize(&w, &h);
    return std::min(w, h) >= kAxesFrom * unit;
}

// One scale on both axes, the parent element centred with kMargin pixels free around it at
// least (kAxesMargin with the axes). Returns world units per pixel, or 0 for a canvas too
// small to draw on.
double fitWindow(int triangular) {
    int w = 0, h = 0;
    draw::getCanvasSize(&w, &h);
    const int margin = axesShown() ? kAxesMargin : kMargin;
    const double extent = triangular ? 1.0 : 2.0;
    const double centre = triangular ? 0.5 : 0.0;
    double room = std::min(w - 1, h - 1) - 2.0 * margin * unit;
    if (room <= 0) room = std::min(w - 1, h - 1);   // a small canvas: no room for the margin
    const double scale = room > 0 ? extent / room : 0.0;   // world units per pixel
    if (!(scale > 0.0)) return 0.0;
    draw::setWindow(centre - 0.5 * (w - 1) * scale, centre + 0.5 * (w - 1) * scale,
                    centre - 0.5 * (h - 1) * scale, centre + 0.5 * (h - 1) * scale);
    return scale;
}

}  // namespace

void prnRedraw() {
    draw::setWriteMode(draw::WriteMode::Replace);
    draw::clear();
    if (elmNumNodes == 0 || sdvGrid == nullptr || sdvNumDiv < 1) return;
    const int n = sdvNumDiv, triangular = elmFamily() == 1;
    const double px = fitWindow(triangular);
    if (px == 0.0) return;
    buildShape(n, triangular);
    fillBands(n, triangular);
    if (picOptions.hatchNegative) hatchCells(px);
    const double cell = (triangular ? 1.0 : 2.0) / (n * px);   // pixels
    const bool lines = dspGridLines == kDspGridAuto ? cell >= kDspGridAutoPixels
                                                    : dspGridLines != kDspGridOff;
    drawLines(n, triangular, !lines, cell);
    if (zlvShown) drawZeroLevel(n, triangular, px);
    drawNodes(px);
    if (axesShown()) drawAxes(triangular, px);
    iptDrawParent();
    double minR = 0.0, minS = 0.0;
    if (mmkShown && mmkParamPoint(&minR, &minS)) mmkDrawMarker(minR, minS, mmkLabel());
}

void prnSetupCanvas() { prnSetupCanvasScaled(1.0); }

void prnSetupCanvasScaled(double scale) {
    unit = scale >= 1.0 && std::isfinite(scale) ? scale : 1.0;
    draw::setBackground(draw::kWhite);
    draw::setMarkType(draw::MarkType::Box);
    draw::setMarkSize(2 * static_cast<int>(std::lround(3.0 * unit)) + 1);   // odd: centred
    draw::setFont(draw::Typeface::Helvetica, draw::FontStyle::Bold,
                  static_cast<int>(std::lround(9.0 * unit)));
}

void prnOpen(gui::Handle canvas) {
    if (canvas == nullptr || dspCanvas == nullptr) return;
    prnCanvas = draw::createScreenCanvas(canvas);
    if (prnCanvas == nullptr) return;
    draw::activate(prnCanvas);
    prnSetupCanvas();
    int w = 0, h = 0;
    draw::getCanvasSize(&w, &h);
    draw::activate(dspCanvas);
    prnResize(w, h);
}

void prnClose() {
    prnForgetPointers();
    if (prnCanvas != nullptr) draw::killCanvas(prnCanvas);
    prnCanvas = nullptr;
}

void prnDraw() {
    if (prnCanvas == nullptr || dspCanvas == nullptr) return;
    draw::activate(prnCanvas);
    prnRedraw();
    prnParentRedrawn();
    jcvParentRedrawn();
    draw::activate(dspCanvas);
}

void prnResize(int w, int h) {
    if (prnCanvas == nullptr || dspCanvas == nullptr) return;
    draw::activate(prnCanvas);
    draw::clipArea(0, w - 1, 0, h - 1);
    draw::setViewport(0, w - 1, 0, h - 1);
    draw::activate(dspCanvas);
    prnDraw();
}
