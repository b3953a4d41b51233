// The valid positions of the region of a node (see region_refine.h), whose hull is the inner
// polygon: certified by a search, or by the concavity of m, on the way from the anchor to each
// vertex of the outer polygon.
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "element/certify/rounding.h"
#include "element/certify/search.h"
#include "element/region/region_polygon.h"
#include "element/region/region_refine.h"

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Limits: the steps toward one vertex, and the central cuts that look for a first valid
// position when the node's own is not.
constexpr int kMaxSteps = 6;
constexpr int kMaxCentralCuts = 200;

RgnSearch probe(RgnRefinement& w, double x, double y, RgnStop stop, double gap) {
    RgnSearch s;
    rgnSearch(w.det, x, y, 1.0, gap, stop, &s);
    ++w.searches;
    w.cuts += s.cuts;
    return s;
}

void addValid(RgnRefinement& w, double x, double y) {
    w.valid.x.push_back(x);
    w.valid.y.push_back(y);
}

// Along the ray from the anchor c to v, where a tangent f of m (which lies above m) is down
// to half of what the tolerance is worth along the ray; t beyond 1 when it stays above that.
double tangentReach(double cx, double cy, double vx, double vy, const RgnAffine& f,
                    double tolerance) {
    const double fc = rgnValue(f, cx, cy), fv = rgnValue(f, vx, vy);
    const double length = std::hypot(vx - cx, vy - cy);
    if (!(fc > fv) || !(length > 0.0)) return 2.0;
    const double worth = 0.5 * tolerance * (fc - fv) / length;
    return (fc - worth) / (fc - fv);
}

// The tangent f of m at v lies above m everywhere, so along the ray from the anchor to v the
// region ends before f reaches zero, and not long before where v is near the region's edge.
// The point where f is down to half of what the tolerance is worth is tried: valid (proven)
// it stands for v; else the search there met det J below zero at some parent point, whose
// tangent (at the local minimum near it) ends the region sooner, and the point where that one
// is down so far is tried in turn. Returns 0 when none was proven valid.
bool tangentStep(RgnRefinement& w, double vx, double vy, const RgnAffine& f, double tolerance,
                 double gap, std::vector<double>* cutAt) {
    const double cx = w.anchorX, cy = w.anchorY;
    double t = tangentReach(cx, cy, vx, vy, f, tolerance);
    for (int tries = 0; tries < kMaxSteps && t > 0.0 && t < 1.0; ++tries) {
        const double px = cx + t * (vx - cx), py = cy + t * (vy - cy);
        RgnSearch s;
        const int valid = rgnCertify(w.det, px, py, rgnPointMargin(w, px, py), gap, &s);
        ++w.searches;
        w.cuts += s.cuts;
        if (valid) {
            addValid(w, px, py);
            return true;
        }
        if (!s.proven) return false;
        double r, q;
        rgnLocalMin(w.det, px, py, s.r, s.s, &r, &q);
        cutAt->push_back(r), cutAt->push_back(q);
        const double sooner = tangentReach(cx, cy, vx, vy, rgnAffineAt(w.det, r, q), tolerance);
        if (!(sooner < t)) return false;
        t = sooner;
    }
    return false;
}

// False position steps from the anchor toward v (lower bounds m at v), each valid point reached
// added, until within half the tolerance of v.
void falsePosition(RgnRefinement& w, double vx, double vy, double lower, double tolerance,
                   double gap) {
    double cx = w.anchorX, cy = w.anchorY, lc = w.anchorLower;
    const double far = std::max(std::fabs(vx), std::fabs(vy));
    for (int step = 0; step < kMaxSteps; ++step) {
        // (1 - t) lc + t lower clears twice the margin of the point beyond the rounding of its
        // terms; the point computed for t lies within the rounding of points of magnitude
        // |c| + |v| of the exact one.
        const double near = std::max(std::fabs(cx), std::fabs(cy));
        const double margin = rgnPointMargin(w, 0.0, 0.0, 2.0 * (near + far));
        const double clear = 2.0 * (margin + 4.0 * rndUnit * (lc - lower));
        const double t = (lc - clear) / (lc - lower);
        if (!(t > 0.0)) return;
        const double px = cx + t * (vx - cx), py = cy + t * (vy - cy);
        addValid(w, px, py);
        if (std::hypot(vx - px, vy - py) <= 0.5 * tolerance || step + 1 == kMaxSteps) return;
        const RgnSearch s = probe(w, px, py, kRgnSettle, gap);
        if (!(s.lower > rgnPointMargin(w, px, py))) return;
        cx = px, cy = py, lc = s.lower;
    }
}

// Where det J with the node at v is least near the parent points of the two samples whose
// lines pass nearest v (v is where two edges of the outer polygon meet): a local minimum from
// the one where det J is lower.
std::pair<double, double> localLeast(const RgnRefinement& w, double vx, double vy) {
    srchCharge(1 + static_cast<long>(w.samples.size() / 16));
    double best[2] = {kInfinity, kInfinity};
    std::size_t at[2] = {0, 0};
    for (std::size_t i = 0; i < w.samples.size(); ++i) {
        const RgnAffine& f = w.samples[i];
        const double d = std::fabs(rgnValue(f, vx, vy)) / (std::fabs(f.bx) + std::fabs(f.by));
        if (d < best[1]) {
            best[1] = d, at[1] = i;
            if (best[1] < best[0]) std::swap(best[0], best[1]), std::swap(at[0], at[1]);
        }
    }
    // From the nearer of the two points where det J is lower.
    const RgnAffine& f0 = w.samples[at[0]];
    const RgnAffine& f1 = w.samples[at[1]];
    const std::pair<double, double> start =
        rgnValue(f0, vx, vy) <= rgnValue(f1, vx, vy) ? w.points[at[0]] : w.points[at[1]];
    double r, s;
    rgnLocalMin(w.det, vx, vy, start.first, start.second, &r, &s);
    return {r, s};
}

}  // namespace

double rgnPointMargin(const RgnRefinement& w, double qx, double qy, double extra) {
    const double magnitude = w.world + std::max(std::fabs(qx), std::fabs(qy)) + extra;
    return (w.gx + w.gy) * 8.0 * rndUnit * magnitude + 0x1p-1000;
}

// Each centroid that is not valid cuts the polygon by a tangent of m there.
void rgnFindAnchor(RgnRefinement& w, double x0, double y0) {
    if (std::fabs(x0) <= w.reach && std::fabs(y0) <= w.reach) {
        const RgnSearch s = probe(w, x0, y0, kRgnSettle, w.gap);
        if (s.lower > rgnPointMargin(w, x0, y0))
            w.anchorX = x0, w.anchorY = y0, w.anchorLower = s.lower;
    }
    RgnPolygon k = w.outer;
    for (int i = 0; i < kMaxCentralCuts && w.anchorLower == -kInfinity && !k.x.empty() &&
                    !srchBudgetEnded();
         ++i) {
        double cx, cy;
        if (rgnCentroid(k, &cx, &cy) <= 0.0) break;
        RgnSearch s;
        const int valid = rgnCertify(w.det, cx, cy, rgnPointMargin(w, cx, cy), w.gap, &s);
        ++w.searches;
        w.cuts += s.cuts;
        if (valid) {   // settled, for a lower bound as good as the false position steps want
            const RgnSearch settled = probe(w, cx, cy, kRgnSettle, w.gap);
            w.anchorX = cx, w.anchorY = cy, w.anchorLower = std::max(s.lower, settled.lower);
            break;
        }
        // The tangent at the least value near the one met: m is nowhere above it, so every
        // valid position lies where it is positive; the outer polygon keeps it too. Where it
        // is not below zero at the centroid, the search's own least value gives it.
        double r, q;
        rgnLocalMin(w.det, cx, cy, s.r, s.s, &r, &q);
        if (!(rgnValue(rgnAffineAt(w.det, r, q), cx, cy) < 0.0)) {
            const RgnSearch full = probe(w, cx, cy, kRgnValid, w.gap);
            if (full.lower > rgnPointMargin(w, cx, cy)) {
                w.anchorX = cx, w.anchorY = cy, w.anchorLower = full.lower;
                break;
            }
            r = full.r, q = full.s;
        }
        const RgnAffine f = rgnAffineAt(w.det, r, q);
        rgnAddSample(w, r, q);
        if (!rgnClip(&k, f.a - std::min(rgnValue(f, cx, cy), 0.0), f.bx, f.by)) break;
    }
    if (w.anchorLower > -kInfinity) addValid(w, w.anchorX, w.anchorY);
}

// The tangent at v is that of a local minimum where it proves v invalid; else a search
// decides, and gives the tangent at the least value it met.
void rgnResolve(RgnRefinement& w, double vx, double vy, double tolerance,
                std::vector<double>* cutAt) {
    // Far from the element the tolerance grows with the square of the distance in sizes (see
    // region.cpp); what a step from the anchor needs settled grows with the distance.
    const double scale = std::max(1.0, std::max(std::fabs(vx), std::fabs(vy)) / w.size);
    const double near = tolerance * scale * scale, gap = w.gap * scale;
    const std::pair<double, double> least = localLeast(w, vx, vy);
    const RgnAffine f = rgnAffineAt(w.det, least.first, least.second);
    if (rgnValue(f, vx, vy) + rgnErrorAt(f, vx, vy) < 0.0) {
        cutAt->push_back(least.first);
        cutAt->push_back(least.second);
        if (w.anchorLower == -kInfinity || tangentStep(w, vx, vy, f, near, gap, cutAt)) return;
    }
    const RgnSearch at = probe(w, vx, vy, kRgnValid, gap);
    if (at.lower > rgnPointMargin(w, vx, vy)) {
        addValid(w, vx, vy);
        return;
    }
    cutAt->push_back(at.r);
    cutAt->push_back(at.s);
    if (w.anchorLower == -kInfinity) return;
    if (!tangentStep(w, vx, vy, rgnAffineAt(w.det, at.r, at.s), near, gap, cutAt))
        falsePosition(w, vx, vy, at.lower, near, gap);
}
