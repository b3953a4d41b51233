// The partition of rgnCertify (see region_search.h): pieces of the parent element holding
// det J as an affine function of the node's position, three arrays each (the base and the two
// slopes), kept from one call to the next by the search of element/certify/search.h. A call
// evaluates the pieces at the place asked, each array within its own rounding (as
// rgnErrorAt), and cuts those whose bound is not above the floor; a cut halves the three arrays
// alike (de Casteljau's algorithm is linear), each array's rounding growing as the search's
// cuts say. A piece whose bound at the last place cleared the floor by more than its
// coefficients can change on the way to the new one is not evaluated again.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "element/certify/bezier.h"
#include "element/certify/rounding.h"
#include "element/certify/search.h"
#include "element/region/region_search.h"

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Limits: the cuts of one call, the cuts that lead to one piece, and the pieces kept (beyond
// them the partition starts afresh: evaluating many pieces costs more than cutting few).
constexpr int kMaxCuts = 400;
constexpr int kMaxDepth = 40;
constexpr std::size_t kMaxPieces = 160;

// A piece's bound at the last place it was evaluated.
struct Last {
    double low, qx, qy;
};

struct Cover final : SrchCaller<3> {
    SrchSearch<3> s;
    std::vector<Last> last;   // per piece of s
    bool fresh = true;        // no partition yet, or one of another expansion
    bool reopening = false;   // measuring the kept pieces at a new place
    double qx = 0.0, qy = 0.0, floor = 0.0, gap = 0.0;

    int count() const { return s.family == 1 ? (s.d + 1) * (s.d + 2) / 2 : (s.d + 1) * (s.d + 1); }

    // The piece's coefficients at q into values (every entry used); returns the bound on their
    // rounding.
    double evaluate(const SrchPiece<3>& p, double* values) const {
        const int d = s.d;
        for (int i = 0; i <= d; ++i)
            for (int j = 0; j <= (s.family == 1 ? d - i : d); ++j) {
                const int k = i * (d + 1) + j;
                values[k] = p.c[0][k] + p.c[1][k] * qx + p.c[2][k] * qy;
            }
        const double x = std::fabs(qx), y = std::fabs(qy);
        const double terms = p.mag[0] + p.mag[1] * x + p.mag[2] * y;
        return (p.err[0] + p.err[1] * x + p.err[2] * y + 5.0 * rndUnit * terms +
                rndUnderflowSlack) *
               rndSafety;
    }

    // Whether the piece's bound at the last place clears the floor at q whatever its
    // coefficients did on the way: each moves by at most mag1 |dqx| + mag2 |dqy|, its rounding
    // by less than twice that.
    bool stillClear(const SrchPiece<3>& p, const Last& at) const {
        const double move = 3.0 * (p.mag[1] * std::fabs(qx - at.qx) +
                                   p.mag[2] * std::fabs(qy - at.qy) + p.err[1] + p.err[2]);
        return at.low - move > floor;
    }

    bool measure(SrchSearch<3>& search, int i) override {
        if (static_cast<int>(last.size()) <= i) last.resize(i + 1, Last{-kInfinity, 0.0, 0.0});
        SrchPiece<3>& p = search.pieces[i];
        if (reopening && stillClear(p, last[i])) {
            p.low = floor;   // all that is known of it at q
            p.fuzz = 0.0;
            return false;
        }
        double values[kBezMaxCoefs];
        const double error = evaluate(p, values);
        const int d = search.d;
        double low = kInfinity;
        for (int a = 0; a <= d; ++a)
            for (int b = 0; b <= (search.family == 1 ? d - a : d); ++b)
                low = std::min(low, values[a * (d + 1) + b]);
        p.low = rndBelow(low, error);
        p.fuzz = error;
        last[i] = {p.low, qx, qy};
        double point[4][2];
        int index[4];
        const int n = srchCorners(search.family, d, p.v, point, index);
        for (int k = 0; k < n; ++k) srchNote(&search, values[index[k]], error, point[k][0], point[k][1]);
        return p.low <= floor;
    }

    // Where det J at q bends most.
    int cutChoice(const SrchSearch<3>& search, int i) override {
        double values[kBezMaxCoefs];
        evaluate(search.pieces[i], values);
        return srchCutChoice(search.family, search.d, values);
    }

    bool done(const SrchSearch<3>& search, const SrchPiece<3>& top) override {
        return search.proven || search.best - top.low <= std::max(gap, 2.0 * top.fuzz);
    }

    // The whole parent element as the only piece.
    void restart(const BezNodeDetJ& det) {
        srchStart(&s, det.family, det.degree, kMaxCuts, kMaxDepth);
        last.clear();
        SrchPiece<3> root;
        for (int k = 0; k < kBezMaxCoefs; ++k)
            root.c[0][k] = det.base[k], root.c[1][k] = det.slopeX[k], root.c[2][k] = det.slopeY[k];
        root.err[0] = det.baseError, root.err[1] = det.slopeXError, root.err[2] = det.slopeYError;
        srchRootCorners(det.family, root.v);
        root.depth = 0;
        // Kept unmeasured: the first call measures it.
        s.pieces.push_back(root);
        SrchPiece<3>& p = s.pieces.back();
        for (int a = 0; a < 3; ++a) {
            double m = 0.0;
            for (int k = 0; k < kBezMaxCoefs; ++k) m = std::max(m, std::fabs(p.c[a][k]));
            p.mag[a] = m;
        }
        fresh = false;
    }
};

thread_local Cover cover;

}  // namespace

void rgnCoverReset() { cover.fresh = true; }

int rgnCertify(const BezNodeDetJ& det, double qx, double qy, double floor, double gap,
               RgnSearch* out) {
    if (det.degree < 0 || det.degree > kBezMaxDegree) return 0;
    Cover& k = cover;
    if (k.fresh || k.s.family != det.family || k.s.d != det.degree ||
        k.s.pieces.size() > kMaxPieces)
        k.restart(det);
    k.qx = qx, k.qy = qy, k.floor = floor, k.gap = gap;
    k.reopening = true;
    srchReopen(&k.s, &k);
    k.reopening = false;
    srchRun(&k.s, &k);
    rgnSearchResult(k.s, out);
    return k.s.heap.empty() && !k.s.proven ? 1 : 0;
}
