// The zero level of det J: marching over the cells of the grid.
#include "display/zerolevel.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "display/display.h"
#include "draw/draw.h"
#include "element/element.h"
#include "element/grid/gridshape.h"
#include "element/grid/subdiv.h"

int zlvShown = 0;

namespace {

struct Pt {
    double x, y;
};
struct Segment {
    Pt a, b;
};

// Every segment of the level found in the last drawing; kept to save allocations.
std::vector<Segment> segments;

bool positive(const Sample& p) { return p.detJ > 0.0; }

// Where det J reaches 0 on the edge from p to q (whose signs differ).
Pt crossing(const Sample& p, const Sample& q) {
    const double t = p.detJ / (p.detJ - q.detJ);
    return {p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t};
}

// A cell given by its corners in boundary order. A triangle, or a quadrilateral with one sign
// change on each of two edges, holds one segment. A quadrilateral whose corners alternate in
// sign holds two, and the mean of its corners decides which corners the positive part joins.
void addCell(const Sample* const* c, int m) {
    Pt at[4];
    int count = 0;
    for (int k = 0; k < m; ++k) {
        const Sample& p = *c[k];
        const Sample& q = *c[(k + 1) % m];
        if (positive(p) != positive(q)) at[count++] = crossing(p, q);
    }
    if (count == 2) {
        segments.push_back({at[0], at[1]});
    } else if (count == 4) {
        const double mean = 0.25 * (c[0]->detJ + c[1]->detJ + c[2]->detJ + c[3]->detJ);
        if ((mean > 0.0) == positive(*c[0])) {   // corners 1 and 3 cut off
            segments.push_back({at[0], at[1]});
            segments.push_back({at[2], at[3]});
        } else {                                   // corners 0 and 2 cut off
            segments.push_back({at[3], at[0]});
            segments.push_back({at[1], at[2]});
        }
    }
}

// The cells of the band fill, in the same order.
void collect() {
    segments.clear();
    grdForEachCell(sdvNumDiv, elmFamily() == 1, [](const GrdCell& cell) {
        const Sample* c[4];
        for (int k = 0; k < cell.m; ++k) c[k] = &sdvGrid[cell.i[k]][cell.j[k]];
        addCell(c, cell.m);
    });
}

// World units per pixel of the active canvas: its window has the proportions of the part of
// the canvas it fills, which spans the canvas in one direction at least.
double pixelSize() {
    double x0, x1, y0, y1;
    draw::getWindow(&x0, &x1, &y0, &y1);
    int w = 0, h = 0;
    draw::getCanvasSize(&w, &h);
    if (w < 2 || h < 2) return 0.0;
    return std::max((x1 - x0) / (w - 1), (y1 - y0) / (h - 1));
}

// A segment as a band `half` wide on each side, with square caps so that the bands of
// neighbouring cells join without a notch.
void thick(const Segment& s, double half) {
    const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
    const double len = std::hypot(dx, dy);
    if (len > 0.0) {
        const double nx = -dy / len * half, ny = dx / len * half;
        draw::begin(draw::Figure::Fill);
        draw::vertex(s.a.x + nx, s.a.y + ny);
        draw::vertex(s.b.x + nx, s.b.y + ny);
        draw::vertex(s.b.x - nx, s.b.y - ny);
        draw::vertex(s.a.x - nx, s.a.y - ny);
        draw::end();
    }
    for (const Pt& p : {s.a, s.b}) {
        draw::begin(draw::Figure::Fill);
        draw::vertex(p.x - half, p.y - half);
        draw::vertex(p.x + half, p.y - half);
        draw::vertex(p.x + half, p.y + half);
        draw::vertex(p.x - half, p.y + half);
        draw::end();
    }
}

}  // namespace

void zlvDraw() {
    if (!zlvShown || elmNumNodes == 0 || sdvGrid == nullptr) return;
    collect();
    if (segments.empty()) return;
    const double px = pixelSize();
    draw::setForeground(draw::kBlack);
    for (const Segment& s : segments) thick(s, 2.0 * px);
    draw::setForeground(draw::kWhite);
    for (const Segment& s : segments) {
        draw::begin(draw::Figure::OpenLines);
        draw::vertex(s.a.x, s.a.y);
        draw::vertex(s.b.x, s.b.y);
        draw::end();
    }
}
