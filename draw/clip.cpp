// Segment clipping (parametric, against the four edges) and polygon clipping (one edge at a
// time, keeping the inside part and adding the crossing points).
#include "draw/clip_impl.h"

namespace draw {
namespace detail {
namespace {

// Narrows [t0, t1] by the edge p * t <= q; false once nothing is left.
bool narrow(double p, double q, double& t0, double& t1) {
    if (p == 0) return q >= 0;
    const double t = q / p;
    if (p < 0) {
        if (t > t1) return false;
        if (t > t0) t0 = t;
    } else {
        if (t < t0) return false;
        if (t < t1) t1 = t;
    }
    return true;
}

enum class Edge { Left, Right, Bottom, Top };

bool inside(const Pt& p, Edge e, const Rect& r) {
    switch (e) {
        case Edge::Left: return p.x >= r.xmin;
        case Edge::Right: return p.x <= r.xmax;
        case Edge::Bottom: return p.y >= r.ymin;
        case Edge::Top: return p.y <= r.ymax;
    }
    return false;
}

// The point where a-b crosses the edge's line; a and b lie on different sides of it.
Pt crossing(const Pt& a, const Pt& b, Edge e, const Rect& r) {
    if (e == Edge::Left || e == Edge::Right) {
        const double x = e == Edge::Left ? r.xmin : r.xmax;
        const double t = (x - a.x) / (b.x - a.x);
        return {x, a.y + t * (b.y - a.y)};
    }
    const double y = e == Edge::Bottom ? r.ymin : r.ymax;
    const double t = (y - a.y) / (b.y - a.y);
    return {a.x + t * (b.x - a.x), y};
}

void clipEdge(const std::vector<Pt>& in, Edge e, const Rect& r, std::vector<Pt>& out) {
    out.clear();
    if (in.empty()) return;
    Pt prev = in.back();
    bool prevIn = inside(prev, e, r);
    for (const Pt& p : in) {
        const bool pIn = inside(p, e, r);
        if (pIn != prevIn) out.push_back(crossing(prev, p, e, r));
        if (pIn) out.push_back(p);
        prev = p;
        prevIn = pIn;
    }
}

}  // namespace

bool clipSegment(Pt& a, Pt& b, const Rect& r) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    double t0 = 0, t1 = 1;
    if (!narrow(-dx, a.x - r.xmin, t0, t1) || !narrow(dx, r.xmax - a.x, t0, t1) ||
        !narrow(-dy, a.y - r.ymin, t0, t1) || !narrow(dy, r.ymax - a.y, t0, t1))
        return false;
    const Pt a0 = a;
    if (t1 < 1) b = {a0.x + t1 * dx, a0.y + t1 * dy};
    if (t0 > 0) a = {a0.x + t0 * dx, a0.y + t0 * dy};
    return true;
}

void clipPolygon(const std::vector<Pt>& in, const Rect& r, std::vector<Pt>& out,
                 std::vector<Pt>& scratch) {
    clipEdge(in, Edge::Left, r, out);
    clipEdge(out, Edge::Right, r, scratch);
    clipEdge(scratch, Edge::Bottom, r, out);
    clipEdge(out, Edge::Top, r, scratch);
    out.swap(scratch);
}

}  // namespace detail
}  // namespace draw
