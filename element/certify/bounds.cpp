// Certified bounds of det J: the search of element/certify/search.h over pieces of the parent
// element, each holding det J in Bernstein form on itself with a bound err on the rounding of
// its coefficients; its smallest coefficient less err bounds the exact det J there from below,
// and its corner coefficients are values of det J within err. The piece with the lowest bound is
// cut in two until the search may end (DetSearch::done). The upper bound is the same search on
// -det J. All of it is in scaled units, where |det J| stays below 2^20 and nothing overflows.
#include "element/certify/bounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "element/certify/bezier.h"
#include "element/certify/rounding.h"
#include "element/certify/search.h"
#include "element/certify/search_impl.h"
#include "element/element.h"

DetBounds bdsBounds = {};

namespace {

constexpr double kRelTolerance = 1e-9;
constexpr double kDegenerateTolerance = 1e-12;   // of the bounding box's squared diagonal
// Limits of one search: the pieces cut, and the cuts that lead to one piece. Near a smooth
// minimum the gap shrinks fourfold per halving of a piece, so some 20 to 40 cuts settle it;
// the limits only end searches along a whole curve of minima.
constexpr int kMaxCuts = 2000;
constexpr int kMaxDepth = 64;
// The work budget of one call (element/certify/search.h): both searches to their limits. It
// counts only where a call runs within another one's budget (a region's best position).
constexpr long kBudget = 2 * kMaxCuts;

// The least value of sign det J: a piece's bound is its smallest coefficient less its
// rounding, rounded down; its corner coefficients are values.
struct DetSearch final : SrchCaller<1> {
    double rel = 0.0;       // the gap allowed once the sign of the minimum is known
    double floor = 0.0;     // the gap allowed in any case
    bool signOnly = false;  // end as soon as the sign is known (bdsDecide)
    double maxErr = 0.0;    // the largest err of any piece
    // The best certified lower bound met: the lowest bound of the partition may fall a little
    // after a cut, the halves carrying more rounding than the piece.
    double lower = 0.0;
    SrchSearch<1> s;

    bool measure(SrchSearch<1>& search, int i) override {
        SrchPiece<1>& p = search.pieces[i];
        p.low = rndBelow(p.least[0], p.err[0]);
        p.fuzz = p.err[0];
        maxErr = std::max(maxErr, p.err[0]);
        if (search.making != 2) noteCorners(search, p, i);   // the second half has no new one
        // A piece whose bound is not below the best value found can never decide the gap,
        // whatever the tolerance: only its bound is kept.
        return p.low < search.best;
    }

    // The values at the corners that piece i, being measured, is the first to have.
    static void noteCorners(SrchSearch<1>& search, const SrchPiece<1>& p, int i) {
        double point[4][2];
        int index[4];
        const int n = srchNewCorners(search, i, point, index);
        for (int k = 0; k < n; ++k)
            srchNote(&search, p.c[0][index[k]], p.err[0], point[k][0], point[k][1]);
    }

    // Once the gap between the best value and the lowest bound is within half the degenerate
    // tolerance (or within twice the rounding bound of that piece, below which cutting gains
    // nothing), or once it is within rel with the sign of the minimum proven; with signOnly as
    // soon as that sign is proven.
    bool done(const SrchSearch<1>& search, const SrchPiece<1>& top) override {
        lower = std::max(lower, srchLower(search));
        const double gap = search.best - top.low;
        if (gap <= std::max(floor, 2.0 * top.fuzz)) return true;
        const bool sign = search.proven || lower > 0.0;
        return sign && (signOnly || gap <= rel);
    }

    // The whole parent element as the first piece, det J multiplied by sign.
    void start(const BezDetJ& det, double sign) {
        srchStart(&s, det.family, det.degree, kMaxCuts, kMaxDepth);
        maxErr = 0.0;
        lower = -std::numeric_limits<double>::infinity();
        SrchPiece<1> root;
        for (int i = 0; i < kBezMaxCoefs; ++i) root.c[0][i] = sign * det.coefs[i];
        root.err[0] = det.error;
        root.depth = 0;
        srchRootCorners(det.family, root.v);
        srchAddAs(&s, this, root);
    }

    void run(double relGap, double floorGap, bool sign = false) {
        rel = relGap;
        floor = floorGap;
        signOnly = sign;
        srchRunAs(&s, this);
        lower = std::max(lower, srchLower(s));
    }
};

// The largest |coefficient| of an expansion.
double largestCoefficient(const BezDetJ& det) {
    const int n = det.degree + 1;
    double most = 0.0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < (det.family == 1 ? n - i : n); ++j) {
            const double c = std::fabs(det.coefs[i * n + j]);
            most = c > most ? c : most;
        }
    return most;
}

// The two searches of bdsCompute, per thread: their vectors keep their storage from one call to
// the next (the bounds are rebuilt on every motion of a drag).
thread_local DetSearch minSearch, maxSearch;

// The margin of the degenerate verdict: the tolerance widened by four times the largest rounding
// bound e the search of the least det J carried. An element whose det J is zero everywhere has
// computed coefficients only known to lie within e of zero, and reads degenerate wherever it
// lies and whatever its type; more, a search that met its end without proving a sign reads
// degenerate: it stopped with the best value b >= -e (unproven), the lowest bound L within
// max(tolerance / 2, 2e) of it, and L <= 0, so that L >= -(tolerance + 3e) and b <= tolerance + 2e.
// Only a search ended by its limits or the budget reads undecided.
double degenerateMargin(double tolerance) { return tolerance + 4.0 * minSearch.maxErr * rndSafety; }

BdsVerdict decide(double lower, double upper, double minValue, bool proven, double tolerance) {
    if (lower > 0.0) return kBdsValid;
    if (upper < 0.0) return kBdsClockwise;
    if (proven) return kBdsInvalid;
    const double margin = degenerateMargin(tolerance);
    if (lower >= -margin && minValue <= margin) return kBdsDegenerate;
    return kBdsUndecided;
}

// scaled x 2^exponent, rounded once as ldexp rounds it: a product where 2^exponent is a normal
// double.
double times2(double scaled, int exponent) {
    if (exponent < -1022 || exponent > 1023) return std::ldexp(scaled, exponent);
    const std::uint64_t bits = static_cast<std::uint64_t>(exponent + 1023) << 52;
    double power;
    std::memcpy(&power, &bits, sizeof power);
    return scaled * power;
}

// A figure in scaled units carried to true units fits when it is zero or stays normal.
bool fits(double scaled, int exponent) {
    return scaled == 0.0 || std::isnormal(times2(scaled, exponent));
}

// The bounds in *out from the two finished searches.
void report(const BezDetJ& det, DetBounds* out) {
    const int x = 2 * det.shift;
    const double lower = minSearch.lower, upper = -maxSearch.lower;
    const double minValue = minSearch.s.best, maxValue = -maxSearch.s.best;
    const double tolerance = kDegenerateTolerance * det.diagonal2;
    out->ok = 1;
    out->verdict = decide(lower, upper, minValue, minSearch.s.proven, tolerance);
    out->lower = times2(lower, x);
    out->upper = times2(upper, x);
    out->minValue = times2(minValue, x);
    out->minR = minSearch.s.bestR;
    out->minS = minSearch.s.bestS;
    out->maxValue = times2(maxValue, x);
    out->maxR = maxSearch.s.bestR;
    out->maxS = maxSearch.s.bestS;
    out->tolerance = times2(tolerance, x);
    out->errorBound = times2(std::max(minSearch.maxErr, maxSearch.maxErr), x);
    out->ratio = upper > 0.0 ? lower / upper : std::numeric_limits<double>::quiet_NaN();
    out->inRange =
        fits(lower, x) && fits(upper, x) && fits(minValue, x) && fits(maxValue, x) ? 1 : 0;
    out->exponent = x;
    out->scaledLower = lower;
    out->scaledUpper = upper;
    out->converged = !minSearch.s.limited && !maxSearch.s.limited;
    out->cuts = minSearch.s.cuts + maxSearch.s.cuts;
}

}  // namespace

int bdsCompute(const ElementType* type, const Node* nodes, DetBounds* out) {
    SrchBudget budget(kBudget);
    BezDetJ det;
    if (!bezExpandDetJ(type, nodes, &det)) {
        *out = DetBounds{};
        return 0;
    }
    const double scale = largestCoefficient(det);
    const double floor = 0.5 * kDegenerateTolerance * det.diagonal2;
    minSearch.start(det, 1.0);
    maxSearch.start(det, -1.0);
    // The coefficients bound max |det J| from above: a first pass with that looser tolerance,
    // then one with the largest |det J| actually found, which is never far above the true one.
    const double rel1 = kRelTolerance * scale;
    minSearch.run(rel1, floor);
    maxSearch.run(rel1, floor);
    const double rel =
        kRelTolerance * std::max(std::fabs(minSearch.s.best), std::fabs(maxSearch.s.best));
    if (rel < rel1) {
        minSearch.run(rel, floor);
        maxSearch.run(rel, floor);
    }
    report(det, out);
    return 1;
}

namespace {

// The certified upper bound of det J as far as its sign: below 0 when the search of the largest
// det J proves it negative everywhere, at or above 0 otherwise; the search stops as soon as
// the sign is known, or at the gap and the limits bdsCompute's search stops at.
double upperSign(const BezDetJ& det, double tolerance) {
    maxSearch.start(det, -1.0);
    maxSearch.run(0.0, 0.5 * tolerance, true);
    return -maxSearch.lower;
}

}  // namespace

BdsVerdict bdsDecide(const ElementType* type, const Node* nodes) {
    BezDetJ det;
    if (!bezExpandDetJ(type, nodes, &det)) return kBdsNone;
    SrchBudget budget(kBudget);
    // The control net first: its smallest and largest coefficients, and the values at the
    // corners.
    const int d = det.degree;
    double low = det.coefs[0], high = det.coefs[0];
    for (int i = 0; i <= d; ++i) {
        for (int j = 0; j <= (det.family == 1 ? d - i : d); ++j) {
            low = std::min(low, det.coefs[i * (d + 1) + j]);
            high = std::max(high, det.coefs[i * (d + 1) + j]);
        }
    }
    if (rndBelow(low, det.error) > 0.0) return kBdsValid;
    if (-rndBelow(-high, det.error) < 0.0) return kBdsClockwise;
    const double tolerance = kDegenerateTolerance * det.diagonal2;
    double corners[4][2], v[3][2];
    int index[4];
    srchRootCorners(det.family, v);
    const int n = srchCorners(det.family, d, v, corners, index);
    for (int k = 0; k < n; ++k)
        if (det.coefs[index[k]] + det.error < 0.0)
            return upperSign(det, tolerance) < 0.0 ? kBdsClockwise : kBdsInvalid;
    // The sign undecided: the search of the smallest det J, as bdsCompute's, until it is known;
    // then, unless det J is proven positive, whether it is negative everywhere.
    minSearch.start(det, 1.0);
    minSearch.run(0.0, 0.5 * tolerance, true);
    if (minSearch.lower > 0.0) return kBdsValid;
    return decide(minSearch.lower, upperSign(det, tolerance), minSearch.s.best,
                  minSearch.s.proven, tolerance);
}

int bdsRebuild() {
    if (elmNumNodes == 0) {
        bdsBounds = DetBounds{};
        return 0;
    }
    return bdsCompute(shpTypeOf(elmNumNodes), elmNodes, &bdsBounds);
}

// The sum of |dN_i/dr| (or ds) over the nodes of any type stays below kDerivativeSum (a
// cubic triangle's reach some 20 at a corner): a computed derivative of the map is at most
// that times (half the extent plus the rounding of the largest coordinate), and det J sums two
// products of such derivatives.
int bdsFiniteElement(const ElementType* type, const Node* nodes) {
    if (type == nullptr) return 0;
    constexpr double kDerivativeSum = 64.0;
    double x0 = nodes[0].x, x1 = x0, y0 = nodes[0].y, y1 = y0, most = 0.0;
    for (int i = 0; i < type->count; ++i) {
        const Node& p = nodes[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return 0;
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        most = std::max(most, std::max(std::fabs(p.x), std::fabs(p.y)));
    }
    const double u = std::numeric_limits<double>::epsilon();
    const double dx = kDerivativeSum * (0.5 * (x1 - x0) + u * most);
    const double dy = kDerivativeSum * (0.5 * (y1 - y0) + u * most);
    if (!std::isfinite(kDerivativeSum * most) || !std::isfinite(2.0 * dx * dy)) return 0;
    DetBounds b;
    return bdsCompute(type, nodes, &b) && std::isfinite(b.lower) && std::isfinite(b.upper);
}

BdsVerdict bdsVerdict(const DetBounds& b) {
    return b.ok ? static_cast<BdsVerdict>(b.verdict) : kBdsNone;
}

int bdsRatio(const DetBounds& b, double* ratio) {
    if (!b.ok || std::isnan(b.ratio)) return 0;
    *ratio = b.ratio;
    return 1;
}
