// Certified bounds of det J: a best-first search over pieces of the parent element. Each piece
// holds det J in Bernstein form on itself; its smallest coefficient bounds det J there from
// below, and its corner coefficients are values of det J. The piece with the lowest bound is
// cut in two until that bound is within the tolerance of the smallest value found. The upper
// bound is the same search on -det J.
#include "element/bounds.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "element/bezier.h"
#include "element/element.h"

DetBounds bdsBounds = {};

namespace {

constexpr double kRelTolerance = 1e-9;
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
    double low;
    int depth;
};

struct Search {
    int family = 0;
    int d = 0;
    std::vector<Piece> pieces;
    std::vector<std::pair<double, int>> heap;   // (low, piece), lowest on top
    double best = 0.0;                          // the smallest value of det J found
    double bestR = 0.0, bestS = 0.0;
    double settled = 0.0;                       // lowest bound of the pieces left aside
    int cuts = 0;
};

Search minSearch, maxSearch;

int at(int d, int i, int j) { return i * (d + 1) + j; }

double lowOf(const Search& s, const double* c) {
    double low = c[0];
    const int d = s.d;
    for (int i = 0; i <= d; ++i) {
        const int last = s.family == 1 ? d - i : d;
        for (int j = 0; j <= last; ++j) low = std::min(low, c[at(d, i, j)]);
    }
    return low;
}

void note(Search& s, double value, double r, double s_) {
    if (value < s.best) {
        s.best = value;
        s.bestR = r;
        s.bestS = s_;
    }
}

// A new piece: into the heap when it may hold values below the best found, else only its
// bound is remembered (it can never decide the gap, whatever the tolerance).
void add(Search& s, const Piece& p) {
    if (p.low >= s.best) {
        s.settled = std::min(s.settled, p.low);
        return;
    }
    s.pieces.push_back(p);
    s.heap.emplace_back(p.low, static_cast<int>(s.pieces.size()) - 1);
    std::push_heap(s.heap.begin(), s.heap.end(), std::greater<>());
}

// de Casteljau at 1/2: the m coefficients a[0], a[stride], ... into the halves left and right
// (left[0] = a[0], right[m - 1] = a[m - 1], left[m - 1] = right[0] the middle value).
void halve(const double* a, int stride, int m, double* left, double* right) {
    double t[kBezMaxDegree + 1];
    for (int q = 0; q < m; ++q) t[q] = a[q * stride];
    left[0] = t[0];
    right[m - 1] = t[m - 1];
    for (int level = 1; level < m; ++level) {
        for (int q = 0; q < m - level; ++q) t[q] = 0.5 * (t[q] + t[q + 1]);
        left[level] = t[0];
        right[m - 1 - level] = t[m - 1 - level];
    }
}

// The largest second difference of a square's coefficients along r (dir 0) or s (dir 1):
// the cut along the direction where det J bends most gains most.
double bend(const double* c, int d, int dir) {
    double m = 0.0;
    for (int i = 0; i + 2 <= d; ++i)
        for (int j = 0; j <= d; ++j) {
            const double v =
                dir == 0 ? c[at(d, i, j)] - 2 * c[at(d, i + 1, j)] + c[at(d, i + 2, j)]
                         : c[at(d, j, i)] - 2 * c[at(d, j, i + 1)] + c[at(d, j, i + 2)];
            m = std::max(m, std::fabs(v));
        }
    return m;
}

void cutSquare(Search& s, const Piece& p) {
    const int d = s.d, n = d + 1;
    const int dir = bend(p.c, d, 0) >= bend(p.c, d, 1) ? 0 : 1;
    Piece a = p, b = p;
    a.depth = b.depth = p.depth + 1;
    double left[kBezMaxDegree + 1], right[kBezMaxDegree + 1];
    for (int line = 0; line < n; ++line) {
        const double* from = dir == 0 ? &p.c[line] : &p.c[line * n];
        halve(from, dir == 0 ? n : 1, n, left, right);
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
        note(s, a.c[at(d, d, 0)], mid, p.v[0][1]);
        note(s, a.c[at(d, d, d)], mid, p.v[1][1]);
    } else {
        note(s, a.c[at(d, 0, d)], p.v[0][0], mid);
        note(s, a.c[at(d, d, d)], p.v[1][0], mid);
    }
    a.low = lowOf(s, a.c);
    b.low = lowOf(s, b.c);
    add(s, a);
    add(s, b);
}

// Second difference of a triangle's coefficients along edge e (0: V0-V1, 1: V1-V2, 2: V2-V0).
double triangleBend(const double* c, int d, int e) {
    double m = 0.0;
    for (int i = 0; i <= d - 2; ++i)
        for (int j = 0; i + j <= d - 2; ++j) {
            // (i, j, k) with i + j + k = d - 2, then two steps shared out along the edge.
            double v;
            if (e == 0)
                v = c[at(d, i + 2, j)] - 2 * c[at(d, i + 1, j + 1)] + c[at(d, i, j + 2)];
            else if (e == 1)
                v = c[at(d, i, j + 2)] - 2 * c[at(d, i, j + 1)] + c[at(d, i, j)];
            else
                v = c[at(d, i, j)] - 2 * c[at(d, i + 1, j)] + c[at(d, i + 2, j)];
            m = std::max(m, std::fabs(v));
        }
    return m;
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
    int e = 0;
    double most = -1.0;
    for (int k = 0; k < 3; ++k) {
        const double b = triangleBend(p.c, d, k);
        if (b > most) {
            most = b;
            e = k;
        }
    }
    rotate(p, d, e);
    Piece a = p, b = p;
    a.depth = b.depth = p.depth + 1;
    double row[kBezMaxDegree + 1], left[kBezMaxDegree + 1], right[kBezMaxDegree + 1];
    for (int k = 0; k <= d; ++k) {
        const int m = d - k + 1;
        for (int q = 0; q < m; ++q) row[q] = p.c[at(d, d - k - q, q)];
        halve(row, 1, m, left, right);
        for (int q = 0; q < m; ++q) {
            a.c[at(d, d - k - q, q)] = left[q];
            b.c[at(d, d - k - q, q)] = right[q];
        }
    }
    const double mr = 0.5 * (p.v[0][0] + p.v[1][0]), ms = 0.5 * (p.v[0][1] + p.v[1][1]);
    a.v[1][0] = b.v[0][0] = mr;
    a.v[1][1] = b.v[0][1] = ms;
    note(s, a.c[at(d, 0, d)], mr, ms);
    a.low = lowOf(s, a.c);
    b.low = lowOf(s, b.c);
    add(s, a);
    add(s, b);
}

// The whole parent element as the first piece, det J multiplied by sign.
void start(Search& s, int family, int d, const double* coefs, double sign) {
    s.family = family;
    s.d = d;
    s.pieces.clear();
    s.heap.clear();
    s.cuts = 0;
    s.best = std::numeric_limits<double>::infinity();
    s.settled = std::numeric_limits<double>::infinity();
    Piece root;
    for (int i = 0; i < kBezMaxCoefs; ++i) root.c[i] = 0.0;
    for (int i = 0; i < (d + 1) * (d + 1); ++i) root.c[i] = sign * coefs[i];
    root.depth = 0;
    if (family == 1) {
        const double v[3][2] = {{1, 0}, {0, 1}, {0, 0}};   // nodes 1, 2, 3
        for (int k = 0; k < 3; ++k) root.v[k][0] = v[k][0], root.v[k][1] = v[k][1];
        note(s, root.c[at(d, d, 0)], 1, 0);
        note(s, root.c[at(d, 0, d)], 0, 1);
        note(s, root.c[at(d, 0, 0)], 0, 0);
    } else {
        root.v[0][0] = root.v[0][1] = -1.0;
        root.v[1][0] = root.v[1][1] = 1.0;
        root.v[2][0] = root.v[2][1] = 0.0;
        note(s, root.c[at(d, 0, 0)], -1, -1);
        note(s, root.c[at(d, d, 0)], 1, -1);
        note(s, root.c[at(d, d, d)], 1, 1);
        note(s, root.c[at(d, 0, d)], -1, 1);
    }
    root.low = lowOf(s, root.c);
    add(s, root);
}

// Cuts until the lowest bound is within tol of the best value, or a limit is reached; the
// caller tells which from the gap that is left.
void run(Search& s, double tol) {
    while (!s.heap.empty()) {
        const auto top = s.heap.front();
        if (s.best - top.first <= tol) return;
        if (s.cuts >= kMaxCuts || s.pieces[top.second].depth >= kMaxDepth) return;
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

double lowerOf(const Search& s) {
    return std::min(s.heap.empty() ? std::numeric_limits<double>::infinity() : s.heap.front().first,
                    s.settled);
}

}  // namespace

int bdsCompute(const ElementType* type, const Node* nodes, DetBounds* out) {
    *out = DetBounds{};
    double coefs[kBezMaxCoefs];
    int d = 0;
    if (!bezExpandDetJ(type, nodes, coefs, &d)) return 0;
    const int count = (d + 1) * (d + 1);
    double scale = 0.0;
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(coefs[i])) return 0;
        scale = std::max(scale, std::fabs(coefs[i]));
    }
    start(minSearch, type->family, d, coefs, 1.0);
    start(maxSearch, type->family, d, coefs, -1.0);
    // The coefficients bound max |det J| from above: a first pass with that looser tolerance,
    // then one with the largest |det J| actually found, which is never above the true one.
    const double tol1 = kRelTolerance * scale;
    run(minSearch, tol1);
    run(maxSearch, tol1);
    const double tol =
        kRelTolerance * std::max(std::fabs(minSearch.best), std::fabs(maxSearch.best));
    if (tol < tol1) {
        run(minSearch, tol);
        run(maxSearch, tol);
    }
    out->ok = 1;
    out->lower = lowerOf(minSearch);
    out->upper = -lowerOf(maxSearch);
    out->minValue = minSearch.best;
    out->minR = minSearch.bestR;
    out->minS = minSearch.bestS;
    out->maxValue = -maxSearch.best;
    out->maxR = maxSearch.bestR;
    out->maxS = maxSearch.bestS;
    out->tolerance = tol;
    out->converged = out->minValue - out->lower <= tol && out->upper - out->maxValue <= tol;
    out->cuts = minSearch.cuts + maxSearch.cuts;
    return 1;
}

int bdsRebuild() {
    if (elmNumNodes == 0) {
        bdsBounds = DetBounds{};
        return 0;
    }
    return bdsCompute(shpTypeOf(elmNumNodes), elmNodes, &bdsBounds);
}

BdsVerdict bdsVerdict(const DetBounds& b) {
    if (!b.ok) return kBdsNone;
    if (b.lower > b.tolerance) return kBdsValid;
    if (b.minValue < -b.tolerance) return kBdsInvalid;
    if (b.minValue - b.lower <= b.tolerance) return kBdsDegenerate;
    return kBdsUndecided;
}

int bdsRatio(const DetBounds& b, double* ratio) {
    if (!b.ok || !(b.upper > 0.0)) return 0;
    *ratio = b.lower / b.upper;
    return 1;
}
