// The search of element/certify/bounds.cpp for one place of the node: the coefficients of det J are
// evaluated there (each within rgnErrorAt of the exact one), and the pieces are cut from then
// on as bounds.cpp cuts them, with the same bound on the rounding of each cut: a half inherits
// err + d u m, m the largest |coefficient| of the piece, with 2^-1000 for underflow and the
// factor 1 + 2^-20 for the rounding of the bound itself.
#include "element/region/region_search.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "element/certify/bezier.h"

namespace {

constexpr double kUnit = 0x1p-53;
constexpr double kSafety = 1.0 + 0x1p-20;
constexpr double kUnderflowSlack = 0x1p-1000;
constexpr int kMaxCoefs = kRgnMaxCoefs;
// Limits of one search: the pieces cut, and the cuts that lead to one piece. The corners of
// the pieces stay dyadic (rgnAffineAt) well within the limit on the depth.
constexpr int kMaxCuts = 600;
constexpr int kMaxDepth = 40;

struct Piece {
    double c[kMaxCoefs];
    double v[3][2];   // the corners (region_cut.h)
    double low, err, mag;
    int depth;
};

struct Search {
    int family = 0, d = 0;
    std::vector<Piece> pieces;
    std::vector<std::pair<double, int>> heap;   // (low, piece), lowest on top
    double best = 0.0, bestR = 0.0, bestS = 0.0;
    bool proven = false;
    double settled = 0.0;
    int cuts = 0;
};

Search search;

int at(int d, int i, int j) { return i * (d + 1) + j; }

// A double not above a - b: the rounded difference less a unit in its last place (and the
// least subnormal, for a difference that rounds to zero).
double below(double a, double b) {
    const double x = a - b;
    return b == 0.0 ? x : x - (std::fabs(x) * 0x1p-52 + std::numeric_limits<double>::denorm_min());
}

void measure(const Search& s, Piece& p) {
    double low = p.c[0], mag = 0.0;
    for (int i = 0; i <= s.d; ++i)
        for (int j = 0; j <= (s.family == 1 ? s.d - i : s.d); ++j) {
            low = std::min(low, p.c[at(s.d, i, j)]);
            mag = std::max(mag, std::fabs(p.c[at(s.d, i, j)]));
        }
    p.low = below(low, p.err);
    p.mag = mag;
}

void note(Search& s, double value, double err, double r, double s_) {
    if (value + err < 0.0) s.proven = true;
    if (value < s.best) s.best = value, s.bestR = r, s.bestS = s_;
}

void add(Search& s, Piece& p) {
    measure(s, p);
    if (p.low >= s.best) {
        s.settled = std::min(s.settled, p.low);
        return;
    }
    s.pieces.push_back(p);
    s.heap.emplace_back(p.low, static_cast<int>(s.pieces.size()) - 1);
    std::push_heap(s.heap.begin(), s.heap.end(), std::greater<>());
}

// The halves' depth and rounding (their coefficients and corners are written by the cut).
void split(const Search& s, const Piece& p, Piece& a, Piece& b) {
    a.depth = b.depth = p.depth + 1;
    a.err = b.err =
        p.mag > 0.0 ? (p.err + s.d * kUnit * p.mag + kUnderflowSlack) * kSafety : p.err;
}

// Cuts a piece where det J bends most; the new corners are values of det J.
void cut(Search& s, Piece& p) {
    int dir = bezCutChoice(s.family, s.d, p.c);
    if (s.family == 1) {
        rgnRotateArray(s.d, dir, p.c);
        rgnRotateVertices(dir, p.v);
    }
    Piece a, b;
    split(s, p, a, b);
    rgnHalveArray(s.family, s.d, dir, p.c, a.c, b.c);
    double fresh[2][2];
    int index[2];
    const int n = rgnHalveVertices(s.family, s.d, dir, p.v, a.v, b.v, fresh, index);
    for (int i = 0; i < n; ++i) note(s, a.c[index[i]], a.err, fresh[i][0], fresh[i][1]);
    add(s, a);
    add(s, b);
}

// The whole parent element as the first piece: the coefficients with the node at q, times
// sign.
void start(Search& s, const BezNodeDetJ& det, double qx, double qy, double sign) {
    const int d = det.degree;
    s.family = det.family;
    s.d = d;
    s.pieces.clear();
    s.pieces.reserve(2 * kMaxCuts + 1);
    s.heap.clear();
    s.cuts = 0;
    s.best = s.settled = std::numeric_limits<double>::infinity();
    s.proven = false;
    Piece root;
    root.err = 0.0;
    for (int i = 0; i <= d; ++i)
        for (int j = 0; j <= (s.family == 1 ? d - i : d); ++j) {
            const int k = at(d, i, j);
            const RgnAffine f = {det.base[k],   det.slopeX[k],   det.slopeY[k],
                                 det.baseError, det.slopeXError, det.slopeYError};
            root.c[k] = sign * rgnValue(f, qx, qy);
            root.err = std::max(root.err, rgnErrorAt(f, qx, qy));
        }
    root.depth = 0;
    rgnRootVertices(s.family, root.v);
    double point[4][2];
    int index[4];
    const int n = rgnCorners(s.family, d, root.v, point, index);
    for (int i = 0; i < n; ++i) note(s, root.c[index[i]], root.err, point[i][0], point[i][1]);
    add(s, root);
}

double lowerOf(const Search& s) {
    return std::min(s.heap.empty() ? std::numeric_limits<double>::infinity() : s.heap.front().first,
                    s.settled);
}

}  // namespace

double rgnErrorAt(const RgnAffine& f, double qx, double qy) {
    // The figures are within ea, ebx, eby of the exact ones; fl(q) within u |q| of the exact
    // position; the evaluation, two products and two sums, within 3u of the sum of the
    // magnitudes of its terms (to first order; kSafety covers the rest). 5u covers both.
    const double x = std::fabs(qx), y = std::fabs(qy);
    const double figures = f.ea + f.ebx * x + f.eby * y;
    const double terms = std::fabs(f.a) + std::fabs(f.bx) * x + std::fabs(f.by) * y;
    return (figures + 5.0 * kUnit * terms + kUnderflowSlack) * kSafety;
}

RgnErrorTerms rgnErrorTerms(const RgnAffine& f, double world) {
    const double bx = std::fabs(f.bx), by = std::fabs(f.by);
    return {(f.ea + 5.0 * kUnit * std::fabs(f.a) + 2.0 * kUnit * (bx + by) * world +
             kUnderflowSlack) * kSafety,
            (f.ebx + 7.0 * kUnit * bx) * kSafety, (f.eby + 7.0 * kUnit * by) * kSafety};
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
        return (e + 6.0 * d * kUnit * m + kUnderflowSlack) * kSafety;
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
    *gx = (x + det.slopeXError) * kSafety;
    *gy = (y + det.slopeYError) * kSafety;
}

int rgnSearch(const BezNodeDetJ& det, double qx, double qy, double sign, double gap,
              RgnStop stop, RgnSearch* out) {
    if (det.degree < 0 || det.degree > kRgnMaxDegree) return 0;
    Search& s = search;
    start(s, det, qx, qy, sign);
    bool limited = false;
    while (!s.heap.empty()) {
        const auto top = s.heap.front();
        const double reach = s.best - top.first;
        if (reach <= std::max(gap, 2.0 * s.pieces[top.second].err)) break;
        if (stop == kRgnValid && top.first > 0.0) break;
        if (s.cuts >= kMaxCuts || s.pieces[top.second].depth >= kMaxDepth) {
            limited = true;
            break;
        }
        std::pop_heap(s.heap.begin(), s.heap.end(), std::greater<>());
        s.heap.pop_back();
        ++s.cuts;
        // The storage was reserved for every piece of the search: the reference stays good.
        Piece& p = s.pieces[top.second];
        cut(s, p);
    }
    out->lower = lowerOf(s);
    out->best = s.best;
    out->r = s.bestR;
    out->s = s.bestS;
    out->proven = s.proven;
    out->limited = limited;
    out->cuts = s.cuts;
    return 1;
}
