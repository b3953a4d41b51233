// The partition of rgnCertify (see region_search.h): pieces of the parent element holding
// det J as an affine function of the node's position, kept from one call to the next. A call
// evaluates the pieces at the place asked, each array within its own rounding (as
// rgnErrorAt), and cuts those whose bound is not above the floor. A cut halves the three
// arrays alike (de Casteljau's algorithm is linear), each array's rounding growing as in
// element/certify/bounds.cpp: e + d u m, m that array's largest |coefficient|, with 2^-1000 for
// underflow and the factor 1 + 2^-20. A piece whose bound at the last place cleared the floor
// by more than its coefficients can change on the way to the new one is not evaluated again.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "element/certify/bezier.h"
#include "element/region/region_search.h"

namespace {

constexpr double kUnit = 0x1p-53;
constexpr double kSafety = 1.0 + 0x1p-20;
constexpr double kUnderflowSlack = 0x1p-1000;
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Limits: the cuts of one call, the cuts that lead to one piece, and the pieces kept (beyond
// them the partition starts afresh: evaluating many pieces costs more than cutting few).
constexpr int kMaxCuts = 400;
constexpr int kMaxDepth = 40;
constexpr std::size_t kMaxPieces = 160;

struct Cell {
    double c[3][kRgnMaxCoefs];   // the base and the two slopes
    double err[3];               // the rounding of each array
    double mag[3];               // the largest |coefficient| of each array
    double v[3][2];              // the corners (region_cut.h)
    int depth;
    double low, qx, qy;          // the bound at the last place evaluated
};

struct Cover {
    int family = -1, d = -1, count = 0;
    int used[kRgnMaxCoefs];
    std::vector<Cell> cells;
    std::vector<std::pair<double, int>> heap;   // (low, cell), lowest on top
    double best = kInfinity, bestR = 0.0, bestS = 0.0;
    bool proven = false;
};

Cover cover;

int at(int d, int i, int j) { return i * (d + 1) + j; }

void measure(const Cover& k, Cell& c) {
    for (int a = 0; a < 3; ++a) {
        double m = 0.0;
        for (int i = 0; i < k.count; ++i) m = std::max(m, std::fabs(c.c[a][k.used[i]]));
        c.mag[a] = m;
    }
}

// The piece's coefficients at q into values; returns the bound on their rounding.
double evaluate(const Cover& k, const Cell& c, double qx, double qy, double* values) {
    for (int i = 0; i < k.count; ++i) {
        const int j = k.used[i];
        values[j] = c.c[0][j] + c.c[1][j] * qx + c.c[2][j] * qy;
    }
    const double x = std::fabs(qx), y = std::fabs(qy);
    const double terms = c.mag[0] + c.mag[1] * x + c.mag[2] * y;
    return (c.err[0] + c.err[1] * x + c.err[2] * y + 5.0 * kUnit * terms + kUnderflowSlack) *
           kSafety;
}

// The piece's bound at q, and its corners noted.
void assess(Cover& k, Cell& c, double qx, double qy, double* error) {
    double values[kRgnMaxCoefs];
    *error = evaluate(k, c, qx, qy, values);
    double low = kInfinity;
    for (int i = 0; i < k.count; ++i) low = std::min(low, values[k.used[i]]);
    const double x = low - *error;
    c.low = x - (std::fabs(x) * 0x1p-52 + std::numeric_limits<double>::denorm_min());
    c.qx = qx, c.qy = qy;
    double point[4][2];
    int index[4];
    const int n = rgnCorners(k.family, k.d, c.v, point, index);
    for (int i = 0; i < n; ++i) {
        const double value = values[index[i]];
        if (value + *error < 0.0) k.proven = true;
        if (value < k.best) k.best = value, k.bestR = point[i][0], k.bestS = point[i][1];
    }
}

// Whether the piece's bound at the last place clears the floor at q whatever its
// coefficients did on the way: each moves by at most mag1 |dqx| + mag2 |dqy|, its rounding by
// less than twice that.
bool stillClear(const Cell& c, double qx, double qy, double floor) {
    const double move = 3.0 * (c.mag[1] * std::fabs(qx - c.qx) + c.mag[2] * std::fabs(qy - c.qy) +
                               c.err[1] + c.err[2]);
    return c.low - move > floor;
}

void restart(Cover& k, const BezNodeDetJ& det) {
    k.family = det.family;
    k.d = det.degree;
    k.count = 0;
    for (int i = 0; i <= k.d; ++i)
        for (int j = 0; j <= (k.family == 1 ? k.d - i : k.d); ++j)
            k.used[k.count++] = at(k.d, i, j);
    k.cells.assign(1, Cell{});
    Cell& root = k.cells[0];
    for (int i = 0; i < k.count; ++i) {
        const int j = k.used[i];
        root.c[0][j] = det.base[j], root.c[1][j] = det.slopeX[j], root.c[2][j] = det.slopeY[j];
    }
    root.err[0] = det.baseError, root.err[1] = det.slopeXError, root.err[2] = det.slopeYError;
    rgnRootVertices(k.family, root.v);
    root.depth = 0;
    root.low = -kInfinity;
    measure(k, root);
}

// Cuts cell i in two where det J at q bends most: the halves in place of it and at the end.
void cut(Cover& k, int i, double qx, double qy) {
    Cell& p = k.cells[i];
    double values[kRgnMaxCoefs];
    evaluate(k, p, qx, qy, values);
    int dir = bezCutChoice(k.family, k.d, values);
    if (k.family == 1) {
        for (int a = 0; a < 3; ++a) rgnRotateArray(k.d, dir, p.c[a]);
        rgnRotateVertices(dir, p.v);
    }
    Cell a, b;
    for (int m = 0; m < 3; ++m) {
        rgnHalveArray(k.family, k.d, dir, p.c[m], a.c[m], b.c[m]);
        const double grown = p.mag[m] > 0.0
                                 ? (p.err[m] + k.d * kUnit * p.mag[m] + kUnderflowSlack) * kSafety
                                 : p.err[m];
        a.err[m] = b.err[m] = grown;
    }
    double fresh[2][2];
    int index[2];
    rgnHalveVertices(k.family, k.d, dir, p.v, a.v, b.v, fresh, index);
    a.depth = b.depth = p.depth + 1;
    measure(k, a);
    measure(k, b);
    k.cells[i] = a;
    k.cells.push_back(b);
}

// Evaluates cell i at q; into the heap when its bound is not above the floor.
void place(Cover& k, int i, double qx, double qy, double floor, std::vector<double>* errors) {
    double error;
    assess(k, k.cells[i], qx, qy, &error);
    if (static_cast<int>(errors->size()) <= i) errors->resize(i + 1);
    (*errors)[i] = error;
    if (k.cells[i].low > floor) return;
    k.heap.emplace_back(k.cells[i].low, i);
    std::push_heap(k.heap.begin(), k.heap.end(), std::greater<>());
}

}  // namespace

void rgnCoverReset() { cover.family = -1; }

int rgnCertify(const BezNodeDetJ& det, double qx, double qy, double floor, double gap,
               RgnSearch* out) {
    if (det.degree < 0 || det.degree > kRgnMaxDegree) return 0;
    Cover& k = cover;
    if (k.family != det.family || k.d != det.degree || k.cells.size() > kMaxPieces)
        restart(k, det);
    k.heap.clear();
    k.best = kInfinity;
    k.proven = false;
    thread_local std::vector<double> errors;
    errors.assign(k.cells.size(), 0.0);
    double lowest = kInfinity;   // of the pieces left out of the heap
    for (std::size_t i = 0; i < k.cells.size(); ++i) {
        if (stillClear(k.cells[i], qx, qy, floor)) {
            lowest = std::min(lowest, floor);   // all that is known of it at q
            continue;
        }
        place(k, static_cast<int>(i), qx, qy, floor, &errors);
        if (k.cells[i].low > floor) lowest = std::min(lowest, k.cells[i].low);
    }
    int cuts = 0;
    bool limited = false;
    while (!k.heap.empty() && !k.proven) {
        const auto top = k.heap.front();
        if (k.best - top.first <= std::max(gap, 2.0 * errors[top.second])) break;
        if (cuts >= kMaxCuts || k.cells[top.second].depth >= kMaxDepth) {
            limited = true;
            break;
        }
        std::pop_heap(k.heap.begin(), k.heap.end(), std::greater<>());
        k.heap.pop_back();
        ++cuts;
        cut(k, top.second, qx, qy);
        for (int i : {top.second, static_cast<int>(k.cells.size()) - 1}) {
            place(k, i, qx, qy, floor, &errors);
            if (k.cells[i].low > floor) lowest = std::min(lowest, k.cells[i].low);
        }
    }
    out->lower = k.heap.empty() ? lowest : std::min(lowest, k.heap.front().first);
    out->best = k.best;
    out->r = k.bestR;
    out->s = k.bestS;
    out->proven = k.proven;
    out->limited = limited;
    out->cuts = cuts;
    return k.heap.empty() && !k.proven ? 1 : 0;
}
