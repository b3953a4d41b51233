// The best position of a node (see region.h). With m(p) and M(p) the least and the largest
// det J over the element when the node is at p, the ratio m / M is quasi-concave on the region:
// m is concave (a minimum of affine functions of p), M convex and positive, so the positions
// where m / M >= g are those where m - g M >= 0, a convex set for every g.
//
// The maximum is found by cuts through a shrinking polygon, which starts as the outer polygon
// of the region. At its centroid z two searches give certified bounds L <= m(z), U >= M(z),
// and the parent points (r1, s1), (r2, s2) where det J is least and largest; with g = L / U
// the affine function f(p) = det J(r1, s1; p) - g det J(r2, s2; p) is at least m(p) - g M(p)
// everywhere (m <= det J(r1, s1; .), M >= det J(r2, s2; .)), so every position whose ratio
// is g or more lies where f >= 0, a half-plane whose line passes by z (f(z) is L - g U = 0 up
// to the searches' tolerance). A cut through the centroid leaves at most 5/9 of the polygon's
// area, so some hundred cuts bring a polygon of the clipping square's size down to a point.
// Where z is not valid (L <= 0) the valid positions lie where det J(r1, s1; p) > 0.
//
// Over several elements the same holds of the smallest ratio: the cut at z is that of the
// element whose ratio is least there (or of one where z is not valid), since a position doing
// better than z must do better in that element. Each element's expansion has its own scaled
// units; the cuts are carried into those of the first.
//
// This is the bisection on g with a feasibility problem per step, done in one pass: each
// search is a feasibility test at one level g (that of z) and its cut keeps exactly the
// positions that may reach it. Writing the test as a linear program over all coefficients
// c_i - g c_j >= 0 would take the product of the coefficients of all pieces, thousands of
// half-planes for each g; the cuts need two searches of a few dozen pieces each.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "element/certify/bezier.h"
#include "element/certify/bounds.h"
#include "element/certify/search.h"
#include "element/element.h"
#include "element/region/region.h"
#include "element/region/region_polygon.h"
#include "element/region/region_search.h"

namespace {

// Limits of the cuts, and the size (as a fraction of the element's) at which the polygon is
// a point.
constexpr int kMaxCuts = 200;
// The work budgets (element/certify/search.h) of the region it starts from and of the cuts; the
// checks at the end have those of their bounds.
constexpr long kRegionBudget = 100000;
constexpr long kCutsBudget = 100000;
constexpr double kPointSize = 1e-12;
// The searches settle det J within this fraction of its largest magnitude.
constexpr double kRelativeGap = 1e-11;
// The region is wanted only as a polygon to start from, and to know it is not empty.
constexpr double kRegionTolerance = 1e-2;

struct Query {
    double lower = 0.0, upper = 0.0;   // certified bounds of det J (scaled units)
    RgnAffine least{}, most{};         // det J at the parent points of the extremes
};

// The largest |coefficient| of det J with the node at q: a bound on |det J|.
double magnitude(const BezNodeDetJ& det, double qx, double qy) {
    double m = 0.0;
    for (int i = 0; i < kBezMaxCoefs; ++i)
        m = std::max(m, std::fabs(det.base[i] + det.slopeX[i] * qx + det.slopeY[i] * qy));
    return m;
}

Query query(const BezNodeDetJ& det, double qx, double qy) {
    const double gap = kRelativeGap * magnitude(det, qx, qy);
    RgnSearch low, high;
    rgnSearch(det, qx, qy, 1.0, gap, kRgnSettle, &low);
    rgnSearch(det, qx, qy, -1.0, gap, kRgnSettle, &high);
    Query q;
    q.lower = low.lower;
    q.upper = -high.lower;
    q.least = rgnAffineAt(det, low.r, low.s);
    q.most = rgnAffineAt(det, high.r, high.s);
    return q;
}

// The ratio a query certifies; -1 where the node does not make the element valid.
double ratioOf(const Query& q) { return q.lower > 0.0 ? q.lower / q.upper : -1.0; }

// Cuts poly down to where a position may do better than the query at z. Where z is not
// proven valid, the valid positions lie where det J(r1, s1; p) > 0, and the better ones where
// it exceeds its value at z: the cut passes through z or beyond it. Returns 0 when the cut does
// not depend on the position: every valid position is as good (det J constant over the
// element, as for a linear triangle).
int cut(RgnPolygon* poly, const Query& q, double zx, double zy) {
    const double g = ratioOf(q);
    if (g <= 0.0) {
        const double level = std::max(rgnValue(q.least, zx, zy), 0.0);
        if (q.least.bx == 0.0 && q.least.by == 0.0) return 0;
        rgnClip(poly, q.least.a - level, q.least.bx, q.least.by);
        return 1;
    }
    const double a = q.least.a - g * q.most.a;
    const double bx = q.least.bx - g * q.most.bx, by = q.least.by - g * q.most.by;
    if (bx == 0.0 && by == 0.0) return 0;
    rgnClip(poly, a, bx, by);
    return 1;
}

double extent(const RgnPolygon& poly) {
    const auto [x0, x1] = std::minmax_element(poly.x.begin(), poly.x.end());
    const auto [y0, y1] = std::minmax_element(poly.y.begin(), poly.y.end());
    return std::max(*x1 - *x0, *y1 - *y0);
}

// The bounds of the element with node k moved to (x, y).
DetBounds boundsWith(const ElementType* type, const Node* nodes, int k, double x, double y) {
    Node moved[kShpMaxNodes];
    std::copy(nodes, nodes + type->count, moved);
    moved[k] = {x, y};
    DetBounds b;
    bdsCompute(type, moved, &b);
    return b;
}

// Whether every site is valid with the node at (x, y), and the least certified ratio of
// them into *least.
bool validWith(const RgnSite* sites, int count, double x, double y, double* least) {
    *least = 2.0;
    for (int i = 0; i < count; ++i) {
        const DetBounds b = boundsWith(sites[i].type, sites[i].nodes, sites[i].k, x, y);
        if (bdsVerdict(b) != kBdsValid) return false;
        *least = std::min(*least, b.ratio);
    }
    return true;
}

// An element's expansion, and how its scaled units follow from those of the first: q_e =
// offset + factor q.
struct Frame {
    BezNodeDetJ det;
    double offsetX, offsetY, factor;
};

// An affine function of q_e as one of q.
RgnAffine inFirst(const RgnAffine& f, const Frame& frame) {
    RgnAffine g = f;
    g.a = f.a + f.bx * frame.offsetX + f.by * frame.offsetY;
    g.bx = f.bx * frame.factor;
    g.by = f.by * frame.factor;
    return g;
}

}  // namespace

int rgnBestPosition(const ElementType* type, const Node* nodes, int k, double* x, double* y,
                    double* ratio, int* limited) {
    const RgnSite site{type, nodes, k};
    return rgnBestPositionOver(&site, 1, x, y, ratio, limited);
}

int rgnBestPositionOver(const RgnSite* sites, int count, double* x, double* y, double* ratio,
                        int* limited) {
    if (limited != nullptr) *limited = 0;
    if (count < 1) return 0;
    NodeRegion region;
    {
        SrchBudget budget(kRegionBudget * count);
        if (!rgnComputeOver(sites, count, &region, kRegionTolerance) || region.empty) return 0;
    }
    int ended = 0;
    thread_local std::vector<Frame> frames;
    frames.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        if (!bezExpandNodeDetJ(sites[i].type, sites[i].nodes, sites[i].k, &frames[i].det)) return 0;
    const BezNodeDetJ& det = frames[0].det;
    const double scale = std::ldexp(1.0, -det.shift);
    for (Frame& f : frames) {
        const double own = std::ldexp(1.0, -f.det.shift);
        f.offsetX = (det.centreX - f.det.centreX) * own;
        f.offsetY = (det.centreY - f.det.centreY) * own;
        f.factor = std::ldexp(1.0, det.shift - f.det.shift);
    }
    RgnPolygon poly = region.outer;
    for (std::size_t i = 0; i < poly.x.size(); ++i) {
        poly.x[i] = (poly.x[i] - det.centreX) * scale;
        poly.y[i] = (poly.y[i] - det.centreY) * scale;
    }
    const double point = kPointSize * std::sqrt(det.diagonal2);
    const Node& node = sites[0].nodes[sites[0].k];
    double bestX = 0.0, bestY = 0.0, best = -1.0;
    auto consider = [&](double qx, double qy) {
        // The element that bounds the ratio at q: the least ratio, or the least relative det J
        // where q is not valid.
        Query worst;
        double worstKey = 0.0;
        for (int i = 0; i < count; ++i) {
            const Frame& f = frames[static_cast<std::size_t>(i)];
            Query q = query(f.det, f.offsetX + f.factor * qx, f.offsetY + f.factor * qy);
            const double key = q.lower > 0.0 ? q.lower / q.upper
                                             : -1.0 + q.lower / std::max({std::fabs(q.upper), std::fabs(q.lower),
                                                                      std::numeric_limits<double>::min()});
            if (i == 0 || key < worstKey) {
                q.least = inFirst(q.least, f);
                q.most = inFirst(q.most, f);
                worst = q, worstKey = key;
            }
        }
        if (ratioOf(worst) > best) best = ratioOf(worst), bestX = qx, bestY = qy;
        return cut(&poly, worst, qx, qy);
    };
    {
        SrchBudget budget(kCutsBudget * count);
        int moving = consider((node.x - det.centreX) * scale, (node.y - det.centreY) * scale);
        for (int i = 0; i < kMaxCuts && moving && poly.x.size() >= 3 && extent(poly) > point &&
                        !budget.ended();
             ++i) {
            double cx, cy;
            if (rgnCentroid(poly, &cx, &cy) <= 0.0) break;
            moving = consider(cx, cy);
        }
        ended = budget.ended() || region.limited;
    }
    if (limited != nullptr) *limited = ended;
    if (best <= 0.0) return 0;
    // The position in world coordinates, checked against the node's own.
    const double px = det.centreX + std::ldexp(bestX, det.shift);
    const double py = det.centreY + std::ldexp(bestY, det.shift);
    double found = 0.0, own = 0.0;
    const bool foundValid = validWith(sites, count, px, py, &found);
    const bool ownValid = validWith(sites, count, node.x, node.y, &own);
    if (foundValid && (!ownValid || found >= own)) {
        *x = px, *y = py, *ratio = found;
        return 1;
    }
    if (!ownValid) return 0;
    *x = node.x, *y = node.y, *ratio = own;
    return 1;
}
