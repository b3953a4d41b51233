// The hatch of the negative part: the boundary of the negative part (the zero level's
// segments and the element's sides where det J < 0), oriented as the cells run, cut by the
// hatch lines; along each line the parts of nonzero winding are drawn.
#include "display/hatch.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "display/options.h"
#include "display/view.h"
#include "draw/draw.h"
#include "element/element.h"
#include "element/grid/gridshape.h"
#include "element/grid/subdiv.h"

namespace {

// Pixels between neighbouring pairs of lines (along u), and the white line's offset from the
// black one.
constexpr double kSpacing = 12.0;
constexpr double kLightOffset = 1.0;

// A line of the hatch runs where u = x / ux + y / uy (in pixels) is constant, at 45 degrees
// on the screen; along it v = x / ux - y / uy.
struct Pt {
    double u, v;
};

// Where a boundary edge crosses a hatch line: the line's number, the place along it and the
// edge's direction across it.
struct Crossing {
    long line;
    double v;
    int dir;
};

struct Hatch {
    double ux = 0.0, uy = 0.0;
    double uLow = 0.0, uHigh = 0.0;   // the lines that cross the canvas's window
    std::vector<Crossing> crossings;
};
Hatch hatch;

Pt toPixels(double x, double y) { return {x / hatch.ux + y / hatch.uy, x / hatch.ux - y / hatch.uy}; }

// Line k lies at u = (k / 2) * kSpacing, plus kLightOffset for odd k (the white ones).
double lineU(long k) {
    const long pair = k >= 0 ? k / 2 : -((-k + 1) / 2);
    return pair * kSpacing + (k - 2 * pair) * kLightOffset;
}

// The crossings of the edge a -> b with the hatch lines, each line counted on one side of a
// shared end point only (a.u <= U < b.u or the other way round), so that the edges of a closed
// boundary cross every line an even number of times.
void addEdge(const Pt& a, const Pt& b) {
    if (a.u == b.u) return;
    const int dir = b.u > a.u ? 1 : -1;
    double lo = std::min(a.u, b.u), hi = std::max(a.u, b.u);
    lo = std::max(lo, hatch.uLow);
    hi = std::min(hi, hatch.uHigh);
    if (!(lo <= hi)) return;
    const long firstPair = static_cast<long>(std::floor((lo - kLightOffset) / kSpacing));
    const long lastPair = static_cast<long>(std::ceil(hi / kSpacing));
    for (long pair = firstPair; pair <= lastPair; ++pair)
        for (int light = 0; light <= 1; ++light) {
            const double u = pair * kSpacing + light * kLightOffset;
            if ((a.u <= u) == (b.u <= u)) continue;
            const double v = a.v + (b.v - a.v) * (u - a.u) / (b.u - a.u);
            hatch.crossings.push_back({2 * pair + light, v, dir});
        }
}

// A side of a cell between two samples lies on the grid's outline.
bool onOutline(int n, bool triangular, int i0, int j0, int i1, int j1) {
    if (triangular)
        return (j0 == 0 && j1 == 0) || (i0 == j0 && i1 == j1) || (i0 == n && i1 == n);
    return (i0 == i1 && (i0 == 0 || i0 == n)) || (j0 == j1 && (j0 == 0 || j0 == n));
}

// A point of a cell's negative part: a corner, or where det J crosses 0 on the side from
// corner `side` to the next.
struct Walk {
    Pt at;
    bool crossing;
    int side;
};

// The boundary of one cell's negative part, walked as the cell's corners run: the segments of
// the zero level always, the pieces of the cell's sides only where they lie on the outline
// (inner sides are walked once each way by the two cells they part, and so cancel).
struct CellCut {
    const Pt* corner;
    const double* d;
    const bool* outline;   // per side
    int m;

    // Where det J is 0 on the side between corners a and b, computed from the negative one
    // whichever way the side is walked, so that two cells find the very same point.
    Pt crossing(int a, int b) const {
        const int neg = d[a] < 0.0 ? a : b, pos = neg == a ? b : a;
        const double t = d[neg] / (d[neg] - d[pos]);
        return {corner[neg].u + (corner[pos].u - corner[neg].u) * t,
                corner[neg].v + (corner[pos].v - corner[neg].v) * t};
    }
    void edge(const Walk& p, const Walk& q) const {
        if (p.crossing && q.crossing) addEdge(p.at, q.at);
        else if (outline[p.side]) addEdge(p.at, q.at);
    }
    void closed(const Walk* w, int count) const {
        for (int k = 0; k < count; ++k) edge(w[k], w[(k + 1) % count]);
    }
    // A cell whose corners alternate in sign with a positive mean has its negative corners
    // apart, each cut off by its own segment of the zero level.
    void run() const {
        int changes = 0;
        for (int k = 0; k < m; ++k) changes += (d[k] < 0.0) != (d[(k + 1) % m] < 0.0);
        if (m == 4 && changes == 4 && 0.25 * (d[0] + d[1] + d[2] + d[3]) > 0.0) {
            for (int k = 0; k < 4; ++k) {
                if (!(d[k] < 0.0)) continue;
                const int before = (k + 3) % 4;
                const Walk t[3] = {{crossing(before, k), true, before},
                                   {corner[k], false, k},
                                   {crossing(k, (k + 1) % 4), true, k}};
                closed(t, 3);
            }
            return;
        }
        Walk w[8];
        int count = 0;
        for (int k = 0; k < m; ++k) {
            const int next = (k + 1) % m;
            if (d[k] < 0.0) w[count++] = {corner[k], false, k};
            if ((d[k] < 0.0) != (d[next] < 0.0)) w[count++] = {crossing(k, next), true, k};
        }
        closed(w, count);
    }
};

// Each row's samples: all negative (-1), none negative (1), or some (0).
std::vector<signed char> rowSigns;

void classifyRows(int n, bool triangular) {
    rowSigns.assign(static_cast<std::size_t>(n) + 1, 0);
    for (int i = 0; i <= n; ++i) {
        const int count = grdRowLength(n, triangular, i);
        int negative = 0;
        for (int j = 0; j < count; ++j) negative += sdvGrid[i][j].detJ < 0.0;
        rowSigns[static_cast<std::size_t>(i)] =
            static_cast<signed char>(negative == 0 ? 1 : negative == count ? -1 : 0);
    }
}

void drawLine(double u, double v0, double v1) {
    const double ux = hatch.ux, uy = hatch.uy;
    draw::begin(draw::Figure::OpenLines);
    draw::vertex(0.5 * (u + v0) * ux, 0.5 * (u - v0) * uy);
    draw::vertex(0.5 * (u + v1) * ux, 0.5 * (u - v1) * uy);
    draw::end();
}

// Along each line, from crossing to crossing, the parts where the boundary winds about them.
void drawCrossings() {
    std::vector<Crossing>& c = hatch.crossings;
    std::sort(c.begin(), c.end(), [](const Crossing& a, const Crossing& b) {
        return a.line != b.line ? a.line < b.line : a.v < b.v;
    });
    draw::setWriteMode(draw::WriteMode::Replace);
    std::size_t k = 0;
    while (k < c.size()) {
        const long line = c[k].line;
        draw::setForeground(line % 2 != 0 ? draw::kWhite : draw::kBlack);
        const double u = lineU(line);
        int winding = 0;
        double start = 0.0;
        for (; k < c.size() && c[k].line == line; ++k) {
            const int before = winding;
            winding += c[k].dir;
            if (before == 0 && winding != 0) start = c[k].v;
            if (before != 0 && winding == 0 && c[k].v > start) drawLine(u, start, c[k].v);
        }
    }
    draw::setForeground(draw::kBlack);
}

}  // namespace

void hchDrawGrid(HchPosition position, double ux, double uy) {
    if (sdvGrid == nullptr || sdvNumDiv < 1 || !(sdvDetMin < 0.0)) return;
    if (!(ux > 0.0 && uy > 0.0 && std::isfinite(ux) && std::isfinite(uy))) return;
    hatch.ux = ux;
    hatch.uy = uy;
    double x0 = 0.0, x1 = 0.0, y0 = 0.0, y1 = 0.0;
    draw::getWindow(&x0, &x1, &y0, &y1);
    hatch.uLow = std::min(x0, x1) / ux + std::min(y0, y1) / uy - kSpacing;
    hatch.uHigh = std::max(x0, x1) / ux + std::max(y0, y1) / uy + kSpacing;
    // Lines are numbered with longs: a window beyond what they count is not hatched.
    if (!(std::fabs(hatch.uLow) < 1e15 && std::fabs(hatch.uHigh) < 1e15)) return;
    hatch.crossings.clear();
    const int n = sdvNumDiv;
    const bool triangular = elmFamily() == 1;
    classifyRows(n, triangular);
    const auto pixelOf = [position](int i, int j) {
        double x = 0.0, y = 0.0;
        position(i, j, &x, &y);
        return toPixels(x, y);
    };
    const auto cellCut = [&](const GrdCell& cell) {
        double d[4];
        int negative = 0;
        for (int k = 0; k < cell.m; ++k) {
            d[k] = sdvGrid[cell.i[k]][cell.j[k]].detJ;
            negative += d[k] < 0.0;
        }
        if (negative == 0) return;
        bool outline[4] = {false, false, false, false};
        bool any = false;
        for (int k = 0; k < cell.m; ++k) {
            const int next = (k + 1) % cell.m;
            outline[k] = onOutline(n, triangular, cell.i[k], cell.j[k], cell.i[next], cell.j[next]);
            any |= outline[k];
        }
        if (negative == cell.m && !any) return;   // inside the negative part
        Pt corner[4];
        for (int k = 0; k < cell.m; ++k) corner[k] = pixelOf(cell.i[k], cell.j[k]);
        CellCut{corner, d, outline, cell.m}.run();
    };
    // A strip between two rows of one sign holds no zero level: nothing when they are
    // positive; when they are negative, only its two ends on the outline (the sides from row k
    // to row k + 1 at s = -1 and s = 1, or at s = 0 and r = 0 for triangles, walked as the
    // cells walk them), unless the strip runs along the outline itself.
    for (int k = 0; k < n; ++k) {
        const signed char a = rowSigns[static_cast<std::size_t>(k)];
        const signed char b = rowSigns[static_cast<std::size_t>(k) + 1];
        if (a == 1 && b == 1) continue;
        const bool alongOutline = triangular ? k + 1 == n : k == 0 || k + 1 == n;
        if (a == -1 && b == -1 && !alongOutline) {
            addEdge(pixelOf(k, 0), pixelOf(k + 1, 0));
            if (triangular) addEdge(pixelOf(k + 1, k + 1), pixelOf(k, k));
            else addEdge(pixelOf(k + 1, n), pixelOf(k, n));
            continue;
        }
        grdForEachStripCell(n, triangular, k, cellCut);
    }
    drawCrossings();
}

void hchDrawElement() {
    if (!picOptions.hatchNegative || elmNumNodes == 0) return;
    double x = 0.0, y = 0.0;
    if (!vwScreenPixel(&x, &y)) return;
    hchDrawGrid(
        [](int i, int j, double* px, double* py) {
            *px = sdvGrid[i][j].x;
            *py = sdvGrid[i][j].y;
        },
        std::fabs(x), std::fabs(y));
}
