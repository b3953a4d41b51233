// Certified bounds of det J: a best-first search over pieces of the parent element. Each piece
// holds det J in Bernstein form on itself, with a bound err on the rounding of its
// coefficients; its smallest coefficient less err bounds the exact det J there from below, and
// its corner coefficients are values of det J within err. The piece with the lowest bound is
// cut in two until the search may end (see done). The upper bound is the same search on -det J.
//
// A cut is de Casteljau's algorithm at 1/2: each level takes 0.5 (a + b) of neighbouring
// coefficients. The averaging carries the errors of a piece over at most unchanged, and each of
// the at most d levels adds one rounding of the sum, at most u m, m the largest |coefficient|
// of the piece (the halving is exact in binary; the values stay within m (1 + u)^d). So a half
// inherits err + d u m; with 2^-1000 more for underflow and the factor 1 + 2^-20 for the
// rounding of the bound itself, as in element/certify/bezier.cpp. All of it is in scaled units, where
// |det J| stays below 2^20 and nothing overflows.
#include "element/certify/bounds.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "element/certify/bezier.h"
#include "element/element.h"

DetBounds bdsBounds = {};

namespace {

constexpr double kRelTolerance = 1e-9;
constexpr double kDegenerateTolerance = 1e-12;   // of the bounding box's squared diagonal
constexpr double kUnit = 0x1p-53;
constexpr double kSafety = 1.0 + 0x1p-20;
constexpr double kUnderflowSlack = 0x1p-1000;
// Limits of one search: the pieces cut, and the cuts that lead to one piece. Near a smooth
// minimum the gap shrinks fourfold per halving of a piece, so some 20 to 40 cuts settle it;
// the limits only end searches along a whole curve of minima.
constexpr int kMaxCuts = 2000;
constexpr int kMaxDepth = 64;

// A piece of the parent element. Squares: [v[0][0], v[1][0]] x [v[0][1], v[1][1]] in (r, s).
// Triangles: the (r, s) of the vertices V0, V1, V2 to which the Bernstein indices i, j, k
// belong.
struct Piece {
    double c[kBezMaxCoefs];
    double v[3][2];
    double low;    // the certified lower bound: the smallest coefficient less err, rounded down
    double err;    // each coefficient lies within err of the exact one
    double mag;    // the largest |coefficient|
    int depth;
};

struct Search {
    int family = 0;
    int d = 0;
    std::vector<Piece> pieces;
    std::vector<std::pair<double, int>> heap;   // (low, piece), lowest on top
    double best = 0.0;                          // the smallest value of det J found
    double bestR = 0.0, bestS = 0.0;
    bool proven = false;                        // a value found is below 0 beyond its error
    double settled = 0.0;                       // lowest bound of the pieces left aside
    double maxErr = 0.0;                        // the largest err of any piece
    bool limited = false;                       // a limit on the cuts ended the search
    int cuts = 0;
};

// The two searches of bdsCompute, one pair per thread (a mesh's elements are checked on every
// core). They outlive a call so that their vectors keep their storage from one call to the
// next: the bounds are rebuilt on every motion of a drag.
thread_local Search minSearch, maxSearch;

int at(int d, int i, int j) { return i * (d + 1) + j; }

// The largest double not above a - b.
double below(double a, double b) {
    const double x = a - b;
    return b == 0.0 ? x : std::nextafter(x, -std::numeric_limits<double>::infinity());
}

// The piece's low and mag from its coefficients and err.
void measure(const Search& s, Piece& p) {
    double low = p.c[0], mag = 0.0;
    const int d = s.d;
    for (int i = 0; i <= d; ++i) {
        const int last = s.family == 1 ? d - i : d;
        for (int j = 0; j <= last; ++j) {
            low = std::min(low, p.c[at(d, i, j)]);
            mag = std::max(mag, std::fabs(p.c[at(d, i, j)]));
        }
    }
    p.low = below(low, p.err);
    p.mag = mag;
}

// A value of det J at (r, s) within err. fl(value + err) < 0 proves the exact value negative:
// rounding keeps the sign of a sum.
void note(Search& s, double value, double err, double r, double s_) {
    if (value + err < 0.0) s.proven = true;
    if (value < s.best) {
        s.best = value;
        s.bestR = r;
        s.bestS = s_;
    }
}

// A new piece: into the heap when it may hold values below the best found, else only its
// bound is remembered (it can never decide the gap, whatever the tolerance).
void add(Search& s, Piece& p) {
    measure(s, p);
    s.maxErr = std::max(s.maxErr, p.err);
    if (p.low >= s.best) {
        s.settled = std::min(s.settled, p.low);
        return;
    }
    s.pieces.push_back(p);
    s.heap.emplace_back(p.low, static_cast<int>(s.pieces.size()) - 1);
    std::push_heap(s.heap.begin(), s.heap.end(), std::greater<>());
}

// The two halves of a piece before their coefficients: their depth and inherited error.
void split(const Search& s, const Piece& p, Piece& a, Piece& b) {
    a = p;
    b = p;
    a.depth = b.depth = p.depth + 1;
    const double grown = p.mag > 0.0 ? (p.err + s.d * kUnit * p.mag + kUnderflowSlack) * kSafety
                                     : p.err;   // halving zeros is exact
    a.err = b.err = grown;
}

void cutSquare(Search& s, const Piece& p) {
    const int d = s.d, n = d + 1;
    const int dir = bezCutChoice(0, d, p.c);
    Piece a, b;
    split(s, p, a, b);
    double left[kBezMaxDegree + 1], right[kBezMaxDegree + 1];
    for (int line = 0; line < n; ++line) {
        const double* from = dir == 0 ? &p.c[line] : &p.c[line * n];
        bezHalve(from, dir == 0 ? n : 1, n, left, right);
        for (int q = 0; q < n; ++q) {
            const int k = dir == 0 ? at(d, q, line) : at(d, line, q);
            a.c[k] = left[q];
            b.c[k] = right[q];
        }
    }
    const double mid = 0.5 * (p.v[0][dir] + p.v[1][dir]);
    a.v[1][dir] = mid;
    b.v[0][dir] = mid;
    // The new corners lie on the cut: a's far side.
    if (dir == 0) {
        note(s, a.c[at(d, d, 0)], a.err, mid, p.v[0][1]);
        note(s, a.c[at(d, d, d)], a.err, mid, p.v[1][1]);
    } else {
        note(s, a.c[at(d, 0, d)], a.err, p.v[0][0], mid);
        note(s, a.c[at(d, d, d)], a.err, p.v[1][0], mid);
    }
    add(s, a);
    add(s, b);
}

// Relabels the vertices so that edge e becomes V0-V1: (V1, V2, V0) for e = 1, (V2, V0, V1)
// for e = 2.
void rotate(Piece& p, int d, int e) {
    if (e == 0) return;
    Piece q = p;
    for (int i = 0; i <= d; ++i)
        for (int j = 0; i + j <= d; ++j) {
            const int k = d - i - j;
            q.c[at(d, i, j)] = e == 1 ? p.c[at(d, k, i)] : p.c[at(d, j, k)];
        }
    for (int v = 0; v < 3; ++v)
        for (int x = 0; x < 2; ++x) q.v[v][x] = p.v[(v + e) % 3][x];
    p = q;
}

// Bisects the edge V0-V1 at M: pieces (V0, M, V2) and (M, V1, V2). For each power k of V2 the
// coefficients along the edge are halved by de Casteljau's algorithm.
void cutTriangle(Search& s, Piece p) {
    const int d = s.d;
    const int e = bezCutChoice(1, d, p.c);
    rotate(p, d, e);
    Piece a, b;
    split(s, p, a, b);
    double row[kBezMaxDegree + 1], left[kBezMaxDegree + 1], right[kBezMaxDegree + 1];
    for (int k = 0; k <= d; ++k) {
        const int m = d - k + 1;
        for (int q = 0; q < m; ++q) row[q] = p.c[at(d, d - k - q, q)];
        bezHalve(row, 1, m, left, right);
        for (int q = 0; q < m; ++q) {
            a.c[at(d, d - k - q, q)] = left[q];
            b.c[at(d, d - k - q, q)] = right[q];
        }
    }
    const double mr = 0.5 * (p.v[0][0] + p.v[1][0]), ms = 0.5 * (p.v[0][1] + p.v[1][1]);
    a.v[1][0] = b.v[0][0] = mr;
    a.v[1][1] = b.v[0][1] = ms;
    note(s, a.c[at(d, 0, d)], a.err, mr, ms);
    add(s, a);
    add(s, b);
}

// The whole parent element as the first piece, det J multiplied by sign.
void start(Search& s, const BezDetJ& det, double sign) {
    const int d = det.degree;
    s.family = det.family;
    s.d = d;
    s.pieces.clear();
    s.heap.clear();
    s.cuts = 0;
    s.best = std::numeric_limits<double>::infinity();
    s.settled = std::numeric_limits<double>::infinity();
    s.proven = false;
    s.limited = false;
    s.maxErr = 0.0;
    Piece root;
    for (int i = 0; i < kBezMaxCoefs; ++i) root.c[i] = sign * det.coefs[i];
    root.depth = 0;
    root.err = det.error;
    if (s.family == 1) {
        const double v[3][2] = {{1, 0}, {0, 1}, {0, 0}};   // nodes 1, 2, 3
        for (int k = 0; k < 3; ++k) root.v[k][0] = v[k][0], root.v[k][1] = v[k][1];
        note(s, root.c[at(d, d, 0)], root.err, 1, 0);
        note(s, root.c[at(d, 0, d)], root.err, 0, 1);
        note(s, root.c[at(d, 0, 0)], root.err, 0, 0);
    } else {
        root.v[0][0] = root.v[0][1] = -1.0;
        root.v[1][0] = root.v[1][1] = 1.0;
        root.v[2][0] = root.v[2][1] = 0.0;
        note(s, root.c[at(d, 0, 0)], root.err, -1, -1);
        note(s, root.c[at(d, d, 0)], root.err, 1, -1);
        note(s, root.c[at(d, d, d)], root.err, 1, 1);
        note(s, root.c[at(d, 0, d)], root.err, -1, 1);
    }
    add(s, root);
}

double lowerOf(const Search& s) {
    return std::min(s.heap.empty() ? std::numeric_limits<double>::infinity() : s.heap.front().first,
                    s.settled);
}

// Whether the search may end, with the gap between the best value and the lowest bound: once
// within half the degenerate tolerance (or within twice the rounding bound of that piece,
// below which cutting gains nothing), or once within rel with the sign of the minimum proven.
bool done(const Search& s, double rel, double floor) {
    const auto& top = s.heap.front();
    const double gap = s.best - top.first;
    if (gap <= std::max(floor, 2.0 * s.pieces[top.second].err)) return true;
    return gap <= rel && (s.proven || lowerOf(s) > 0.0);
}

void run(Search& s, double rel, double floor) {
    s.limited = false;
    while (!s.heap.empty()) {
        if (done(s, rel, floor)) return;
        const auto top = s.heap.front();
        if (s.cuts >= kMaxCuts || s.pieces[top.second].depth >= kMaxDepth) {
            s.limited = true;
            return;
        }
        std::pop_heap(s.heap.begin(), s.heap.end(), std::greater<>());
        s.heap.pop_back();
        ++s.cuts;
        const Piece p = s.pieces[top.second];
        if (s.family == 1)
            cutTriangle(s, p);
        else
            cutSquare(s, p);
    }
}

BdsVerdict decide(double lower, double minValue, bool proven, double tolerance) {
    if (lower > 0.0) return kBdsValid;
    if (proven) return kBdsInvalid;
    if (lower >= -tolerance && minValue <= tolerance) return kBdsDegenerate;
    return kBdsUndecided;
}

// A figure in scaled units carried to true units fits when it is zero or stays normal.
bool fits(double scaled, int exponent) {
    return scaled == 0.0 || std::isnormal(std::ldexp(scaled, exponent));
}

// The bounds in *out from the two finished searches.
void report(const BezDetJ& det, DetBounds* out) {
    const int x = 2 * det.shift;
    const double lower = lowerOf(minSearch), upper = -lowerOf(maxSearch);
    const double minValue = minSearch.best, maxValue = -maxSearch.best;
    const double tolerance = kDegenerateTolerance * det.diagonal2;
    out->ok = 1;
    out->verdict = decide(lower, minValue, minSearch.proven, tolerance);
    out->lower = std::ldexp(lower, x);
    out->upper = std::ldexp(upper, x);
    out->minValue = std::ldexp(minValue, x);
    out->minR = minSearch.bestR;
    out->minS = minSearch.bestS;
    out->maxValue = std::ldexp(maxValue, x);
    out->maxR = maxSearch.bestR;
    out->maxS = maxSearch.bestS;
    out->tolerance = std::ldexp(tolerance, x);
    out->errorBound = std::ldexp(std::max(minSearch.maxErr, maxSearch.maxErr), x);
    out->ratio = upper > 0.0 ? lower / upper : std::numeric_limits<double>::quiet_NaN();
    out->inRange =
        fits(lower, x) && fits(upper, x) && fits(minValue, x) && fits(maxValue, x) ? 1 : 0;
    out->exponent = x;
    out->scaledLower = lower;
    out->scaledUpper = upper;
    out->converged = !minSearch.limited && !maxSearch.limited;
    out->cuts = minSearch.cuts + maxSearch.cuts;
}

}  // namespace

int bdsCompute(const ElementType* type, const Node* nodes, DetBounds* out) {
    *out = DetBounds{};
    BezDetJ det;
    if (!bezExpandDetJ(type, nodes, &det)) return 0;
    double scale = 0.0;
    for (int i = 0; i < kBezMaxCoefs; ++i) scale = std::max(scale, std::fabs(det.coefs[i]));
    const double floor = 0.5 * kDegenerateTolerance * det.diagonal2;
    start(minSearch, det, 1.0);
    start(maxSearch, det, -1.0);
    // The coefficients bound max |det J| from above: a first pass with that looser tolerance,
    // then one with the largest |det J| actually found, which is never far above the true one.
    const double rel1 = kRelTolerance * scale;
    run(minSearch, rel1, floor);
    run(maxSearch, rel1, floor);
    const double rel =
        kRelTolerance * std::max(std::fabs(minSearch.best), std::fabs(maxSearch.best));
    if (rel < rel1) {
        run(minSearch, rel, floor);
        run(maxSearch, rel, floor);
    }
    report(det, out);
    return 1;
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
