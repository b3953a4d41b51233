// The search of element/certify/search.h for one place of the node: the coefficients of det J are
// evaluated there (each within rgnErrorAt of the exact one), and the pieces are cut from then
// on as the bounds' pieces are, with the same bound on the rounding of each cut.
#include "element/region/region_search.h"

#include <algorithm>
#include <cmath>

#include "element/certify/bezier.h"
#include "element/certify/rounding.h"
#include "element/certify/search.h"

namespace {

// Limits of one search: the pieces cut, and the cuts that lead to one piece. The corners of
// the pieces stay dyadic (rgnAffineAt) well within the limit on the depth.
constexpr int kMaxCuts = 600;
constexpr int kMaxDepth = 40;

int at(int d, int i, int j) { return i * (d + 1) + j; }

// The least value of sign det J with the node at one place: a piece's bound is its smallest
// coefficient less its rounding, rounded down; its corner coefficients are values.
struct PlaceSearch final : SrchCaller<1> {
    double gap = 0.0;
    RgnStop stop = kRgnSettle;
    SrchSearch<1> s;

    bool measure(SrchSearch<1>& search, int i) override {
        SrchPiece<1>& p = search.pieces[i];
        p.low = rndBelow(p.least[0], p.err[0]);
        p.fuzz = p.err[0];
        double point[4][2];
        int index[4];
        const int n = srchNewCorners(search, i, point, index);
        for (int k = 0; k < n; ++k)
            srchNote(&search, p.c[0][index[k]], p.err[0], point[k][0], point[k][1]);
        return p.low < search.best;
    }

    bool done(const SrchSearch<1>& search, const SrchPiece<1>& top) override {
        if (search.best - top.low <= std::max(gap, 2.0 * top.fuzz)) return true;
        return stop == kRgnValid && top.low > 0.0;
    }
};

// Per thread: the pieces keep their storage from one call to the next.
thread_local PlaceSearch search;

}  // namespace

double rgnErrorAt(const RgnAffine& f, double qx, double qy) {
    // The figures are within ea, ebx, eby of the exact ones; fl(q) within u |q| of the exact
    // position; the evaluation, two products and two sums, within 3u of the sum of the
    // magnitudes of its terms (to first order; rndSafety covers the rest). 5u covers both.
    const double x = std::fabs(qx), y = std::fabs(qy);
    const double figures = f.ea + f.ebx * x + f.eby * y;
    const double terms = std::fabs(f.a) + std::fabs(f.bx) * x + std::fabs(f.by) * y;
    return (figures + 5.0 * rndUnit * terms + rndUnderflowSlack) * rndSafety;
}

RgnErrorTerms rgnErrorTerms(const RgnAffine& f, double world) {
    const double bx = std::fabs(f.bx), by = std::fabs(f.by);
    return {(f.ea + 5.0 * rndUnit * std::fabs(f.a) + 2.0 * rndUnit * (bx + by) * world +
             rndUnderflowSlack) * rndSafety,
            (f.ebx + 7.0 * rndUnit * bx) * rndSafety, (f.eby + 7.0 * rndUnit * by) * rndSafety};
}

// bezEvaluate at a dyadic point: the weights u, 1 - u (or r, s, t) are exact and sum to 1;
// each level rounds two products and a sum (three and two on the triangle), within 3u of the
// largest |coefficient| m; 2d levels on the square, d on the triangle. The figures' own
// errors pass through the convex combinations unchanged. So e + 6 d u m bounds it.
RgnAffine rgnAffineAt(const BezNodeDetJ& det, double r, double s) {
    const int d = det.degree;
    auto error = [&](const double* c, double e) {
        double m = 0.0;
        for (int i = 0; i < kBezMaxCoefs; ++i) m = std::max(m, std::fabs(c[i]));
        return (e + 6.0 * d * rndUnit * m + rndUnderflowSlack) * rndSafety;
    };
    RgnAffine f;
    f.a = bezEvaluate(det.family, d, det.base, r, s);
    f.bx = bezEvaluate(det.family, d, det.slopeX, r, s);
    f.by = bezEvaluate(det.family, d, det.slopeY, r, s);
    f.ea = error(det.base, det.baseError);
    f.ebx = error(det.slopeX, det.slopeXError);
    f.eby = error(det.slopeY, det.slopeYError);
    return f;
}

void rgnSlopes(const BezNodeDetJ& det, double* gx, double* gy) {
    double x = 0.0, y = 0.0;
    for (int i = 0; i < kBezMaxCoefs; ++i) {
        x = std::max(x, std::fabs(det.slopeX[i]));
        y = std::max(y, std::fabs(det.slopeY[i]));
    }
    *gx = (x + det.slopeXError) * rndSafety;
    *gy = (y + det.slopeYError) * rndSafety;
}

int rgnSearch(const BezNodeDetJ& det, double qx, double qy, double sign, double gap,
              RgnStop stop, RgnSearch* out) {
    if (det.degree < 0 || det.degree > kBezMaxDegree) return 0;
    PlaceSearch& k = search;
    k.gap = gap;
    k.stop = stop;
    const int d = det.degree;
    srchStart(&k.s, det.family, d, kMaxCuts, kMaxDepth);
    // The whole parent element as the first piece: the coefficients with the node at q, times
    // sign.
    SrchPiece<1> root;
    root.err[0] = 0.0;
    for (int i = 0; i <= d; ++i)
        for (int j = 0; j <= (det.family == 1 ? d - i : d); ++j) {
            const int c = at(d, i, j);
            const RgnAffine f = {det.base[c],   det.slopeX[c],   det.slopeY[c],
                                 det.baseError, det.slopeXError, det.slopeYError};
            root.c[0][c] = sign * rgnValue(f, qx, qy);
            root.err[0] = std::max(root.err[0], rgnErrorAt(f, qx, qy));
        }
    root.depth = 0;
    srchRootCorners(det.family, root.v);
    srchAdd(&k.s, &k, root);
    srchRun(&k.s, &k);
    rgnSearchResult(k.s, out);
    return 1;
}
