// The region of a node (see region.h). With m(p) the least det J over the element when the
// node is at p, m is the minimum of affine functions of p: concave, and the region is where it
// is positive. Two facts do all the work:
// - any parent point (r, s) gives a half-plane det J(r, s; p) > 0 that holds the region; at a
//   vertex v of the outer polygon, the parent point where det J is least gives the half-plane
//   that cuts v off most, the tangent of m at v (a cutting plane). The outer polygon is the
//   clipping square cut by these, each widened by twice the bound on its rounding
//   (region_outer.cpp);
// - det J is affine in p, so if the node makes the element valid at each vertex of a polygon
//   it does so everywhere inside (a convex combination of positive functions). The inner
//   polygon is the hull of positions proven valid: by a certified search, every Bernstein
//   coefficient of a subdivision of the parent element positive there, or by concavity on the
//   way from a valid position (region_inner.cpp).
// Every round takes each vertex of the outer polygon farther than the tolerance from the inner
// one, finds the tangent there and a valid position near it on the way from a first valid one
// (the anchor), and cuts the outer polygon by the tangents; until no vertex is so far.
#include "element/region/region.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "element/certify/bezier.h"
#include "element/certify/search.h"
#include "element/element.h"
#include "element/region/region_polygon.h"
#include "element/region/region_refine.h"

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// The limit on the searches of one region, and its work budget (element/certify/search.h): with
// the polygons' work charged beside the searches' cuts, a region that does not converge ends
// within some milliseconds.
constexpr int kMaxSearches = 4000;
constexpr long kBudget = 120000;

// Per thread, so that the containers keep their storage from one call to the next (a drag may
// ask for a region on every motion) and threads may ask for regions at once.
thread_local RgnRefinement work;

// The distance from v to the inner polygon, relative: far from the element the tolerance grows
// with the square of the distance in element sizes. A million sizes away the rounding of the
// coordinates is no finer than the tolerance there, and a region that reaches so far is drawn
// at a scale where the difference does not show.
double relativeDistance(const RgnRefinement& w, double x, double y) {
    const double scale = std::max(1.0, std::max(std::fabs(x), std::fabs(y)) / w.size);
    return rgnDistance(w.inner, x, y) / (scale * scale);
}

// The vertices of the outer polygon farther from the inner one than the tolerance and not
// searched yet into far. A vertex once near stays near, and no farther than it was: the inner
// polygon only grows.
void farVertices(RgnRefinement& w, double tolerance, std::vector<std::pair<double, double>>* far) {
    far->clear();
    srchCharge(1 + static_cast<long>(w.outer.x.size() * (w.inner.x.size() + 8) / 64));
    for (std::size_t v = 0; v < w.outer.x.size(); ++v) {
        const std::pair<double, double> p = {w.outer.x[v], w.outer.y[v]};
        if (w.searched.count(p) || w.near.count(p)) continue;
        const double d = relativeDistance(w, p.first, p.second);
        if (d > tolerance)
            far->push_back(p);
        else
            w.near[p] = d;
    }
}

// A bound on the largest relative distance from a vertex of the outer polygon to the inner one:
// the distance of each vertex when it was last measured.
double gapOf(const RgnRefinement& w) {
    double gap = 0.0;
    for (std::size_t v = 0; v < w.outer.x.size(); ++v) {
        const double x = w.outer.x[v], y = w.outer.y[v];
        const auto known = w.near.find({x, y});
        gap = std::max(gap, known != w.near.end() ? known->second : relativeDistance(w, x, y));
    }
    return gap;
}

void refine(RgnRefinement& w, double tolerance, NodeRegion* out) {
    std::vector<std::pair<double, double>> far;
    std::vector<double> cutAt;
    for (;;) {
        if (w.outer.x.empty()) {
            out->empty = out->converged = 1;
            w.inner = RgnPolygon{};
            out->gap = 0.0;
            return;
        }
        rgnTighten(w);
        w.inner = w.valid;
        rgnHull(&w.inner);
        if (!w.inner.x.empty()) w.valid = w.inner;
        farVertices(w, tolerance, &far);
        if (far.empty() || w.searches >= kMaxSearches || srchBudgetEnded()) break;
        cutAt.clear();
        for (const auto& v : far) {
            if (srchBudgetEnded()) break;
            w.searched.insert(v);
            rgnResolve(w, v.first, v.second, tolerance, &cutAt);
        }
        for (std::size_t i = 0; i < cutAt.size(); i += 2) rgnAddSample(w, cutAt[i], cutAt[i + 1]);
    }
    out->gap = gapOf(w);
    out->converged = out->gap <= tolerance;
}

// The polygon in world coordinates. Returns 0 when a coordinate is not finite.
int toWorld(const RgnRefinement& w, const RgnPolygon& scaled, RgnPolygon* world) {
    world->x.resize(scaled.x.size());
    world->y.resize(scaled.y.size());
    for (std::size_t i = 0; i < scaled.x.size(); ++i) {
        world->x[i] = w.det.centreX + std::ldexp(scaled.x[i], w.det.shift);
        world->y[i] = w.det.centreY + std::ldexp(scaled.y[i], w.det.shift);
        if (!std::isfinite(world->x[i]) || !std::isfinite(world->y[i])) return 0;
    }
    return 1;
}

bool othersCoincide(const ElementType* type, const Node* nodes, int k) {
    const Node& o = nodes[k == 0 ? 1 : 0];
    for (int i = 0; i < type->count; ++i)
        if (i != k && (nodes[i].x != o.x || nodes[i].y != o.y)) return false;
    return true;
}

void start(RgnRefinement& w, double half, double tolerance) {
    rgnSlopes(w.det, &w.gx, &w.gy);
    w.world = std::ldexp(std::max(std::fabs(w.det.centreX), std::fabs(w.det.centreY)),
                         -w.det.shift);
    // The searches settle det J within a small fraction of what moving the node by the tolerance
    // changes it by.
    w.gap = 0.01 * tolerance * std::max(w.gx, w.gy);
    w.size = std::sqrt(w.det.diagonal2);
    w.samples.clear();
    w.points.clear();
    w.widened.clear();
    w.seen.clear();
    w.searched.clear();
    w.near.clear();
    w.valid = RgnPolygon{};
    w.anchorLower = -kInfinity;
    w.searches = w.cuts = 0;
    rgnCoverReset();
    rgnBox(half, &w.outer);
    w.reach = half;
    if (w.det.family == 1) {
        rgnAddSample(w, 1, 0), rgnAddSample(w, 0, 1), rgnAddSample(w, 0, 0);
    } else {
        rgnAddSample(w, -1, -1), rgnAddSample(w, 1, -1);
        rgnAddSample(w, 1, 1), rgnAddSample(w, -1, 1);
    }
}

}  // namespace

int rgnCompute(const ElementType* type, const Node* nodes, int k, NodeRegion* out,
               double tolerance) {
    *out = NodeRegion{};
    RgnRefinement& w = work;
    if (!bezExpandNodeDetJ(type, nodes, k, &w.det) || w.det.degree > kBezMaxDegree) return 0;
    const double size = std::sqrt(w.det.diagonal2);
    const double half = kRgnReach * std::max(size, 1.0);
    out->size = std::ldexp(size, w.det.shift);
    RgnPolygon box;
    rgnBox(half, &box);
    if (!toWorld(w, box, &out->outer)) return 0;
    out->ok = 1;
    if (othersCoincide(type, nodes, k)) {
        out->empty = out->converged = 1;
        out->outer = RgnPolygon{};
        return 1;
    }
    // No finer than world coordinates can tell positions apart.
    const double world =
        std::ldexp(std::max(std::fabs(w.det.centreX), std::fabs(w.det.centreY)), -w.det.shift);
    const double tol = std::max(tolerance * size, 64.0 * 0x1p-53 * (world + size));
    SrchBudget budget(kBudget);
    start(w, half, tol);
    const double scale = std::ldexp(1.0, -w.det.shift);
    rgnFindAnchor(w, (nodes[k].x - w.det.centreX) * scale, (nodes[k].y - w.det.centreY) * scale);
    refine(w, tol, out);
    out->limited = budget.ended();
    if (out->limited) out->converged = 0;
    out->cuts = w.cuts;
    out->gap = std::ldexp(out->gap, w.det.shift);
    out->unbounded = rgnReachOf(w.outer) >= half * (1.0 - 1e-9) ? 1 : 0;
    if (!toWorld(w, w.outer, &out->outer) || !toWorld(w, w.inner, &out->inner)) return out->ok = 0;
    // Rounded to world coordinates, vertices that were close may turn a short edge backward:
    // the hulls of the rounded vertices are convex again, and hold no less (the inner one, of
    // valid positions, is valid).
    rgnHull(&out->outer);
    rgnHull(&out->inner);
    return 1;
}

int rgnContains(const NodeRegion& region, double x, double y) {
    if (!region.ok) return -1;
    if (rgnSide(region.inner, x, y) == 1) return 1;
    return rgnSide(region.outer, x, y) == 0 ? 0 : -1;
}
