// The best-first search over Bernstein pieces (see search.h): the kernels of every family and
// degree, the budget, the watch, and the run for callers known only as SrchCaller<N>
// (search_impl.h).
#include "element/certify/search.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "element/certify/search_impl.h"

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

int at(int d, int i, int j) { return i * (d + 1) + j; }

// The innermost budget active on this thread.
thread_local SrchBudget* active = nullptr;

thread_local SrchWatch watchFn = nullptr;
thread_local void* watchContext = nullptr;

// de Casteljau at 1/2 on the M coefficients a[0], a[S], ...: the first half in their place,
// the second into b[0], b[S], ... Level l takes 0.5 (a + b) of neighbours from the far end
// down, so that x[l] is final once level l is done and x[M - 1] is then the second half's
// coefficient M - 1 - l.
template <int M, int S>
inline void halveLine(double* a, double* b) {
    double x[M];
    #pragma GCC unroll 5
    for (int q = 0; q < M; ++q) x[q] = a[q * S];
    b[(M - 1) * S] = x[M - 1];
    #pragma GCC unroll 5
    for (int l = 1; l < M; ++l) {
        #pragma GCC unroll 5
        for (int q = M - 1; q >= l; --q) x[q] = 0.5 * (x[q - 1] + x[q]);
        b[(M - 1 - l) * S] = x[M - 1];
    }
    #pragma GCC unroll 5
    for (int q = 0; q < M; ++q) a[q * S] = x[q];
}

// A triangle of degree D cut across edge E: for each power K of the third vertex, the line of
// its coefficients along the edge, from the end at the edge's first vertex. Edge V0-V1:
// (D - K - q, q); V1-V2: (K, D - K - q); V2-V0: (q, K).
template <int D, int E, int K = 0>
inline void halveTriangle(double* c, double* e) {
    if constexpr (K <= D) {
        constexpr int n = D + 1;
        constexpr int start = E == 0 ? (D - K) * n : E == 1 ? K * n + D - K : K;
        constexpr int stride = E == 0 ? -D : E == 1 ? -1 : n;
        halveLine<D - K + 1, stride>(c + start, e + start);
        halveTriangle<D, E, K + 1>(c, e);
    }
}

template <int F, int D>
void halve(double* c, double* e, int dir) {
    constexpr int n = D + 1;
    if constexpr (F == 1) {
        if (dir == 0) halveTriangle<D, 0>(c, e);
        else if (dir == 1) halveTriangle<D, 1>(c, e);
        else halveTriangle<D, 2>(c, e);
    } else if (dir == 0) {   // along r: whole rows at once
        #pragma GCC unroll 5
        for (int j = 0; j < n; ++j) e[D * n + j] = c[D * n + j];
        #pragma GCC unroll 5
        for (int l = 1; l <= D; ++l) {
            #pragma GCC unroll 5
            for (int q = D; q >= l; --q)
                #pragma GCC unroll 5
                for (int j = 0; j < n; ++j) c[q * n + j] = 0.5 * (c[(q - 1) * n + j] + c[q * n + j]);
            #pragma GCC unroll 5
            for (int j = 0; j < n; ++j) e[(D - l) * n + j] = c[D * n + j];
        }
    } else {
        #pragma GCC unroll 5
        for (int line = 0; line < n; ++line) halveLine<n, 1>(c + line * n, e + line * n);
    }
}

// The largest (smallest) of K values as a balanced tree rather than a chain of K dependent
// steps; the first of equal values, as std::max (std::min) gives it; 0 of none.
template <int K>
inline double largest(const double* v) {
    if constexpr (K == 0) {
        return 0.0;
    } else if constexpr (K == 1) {
        return v[0];
    } else {
        const double a = largest<K / 2>(v), b = largest<K - K / 2>(v + K / 2);
        return a < b ? b : a;
    }
}

template <int K>
inline double smallest(const double* v) {
    if constexpr (K == 1) {
        return v[0];
    } else {
        const double a = smallest<K / 2>(v), b = smallest<K - K / 2>(v + K / 2);
        return b < a ? b : a;
    }
}

// The coefficients a piece of the family and degree uses.
template <int F, int D>
constexpr int kUsed = F == 1 ? (D + 1) * (D + 2) / 2 : (D + 1) * (D + 1);

// The largest |second differences| of a square's coefficients along r and along s, or of a
// triangle's along its edges V0-V1, V1-V2 and V2-V0 (for each (i, j, k) with i + j + k = D - 2,
// two steps shared out along the edge).
template <int F, int D>
void bends(const double* c, double* out) {
    constexpr int n = D + 1;
    if constexpr (F == 0) {
        constexpr int count = D >= 2 ? (D - 1) * n : 0;
        double r[count + 1], s[count + 1];
        int k = 0;
        #pragma GCC unroll 5
        for (int i = 0; i + 2 <= D; ++i)
            #pragma GCC unroll 5
            for (int j = 0; j <= D; ++j, ++k) {
                r[k] = std::fabs(c[i * n + j] - 2 * c[(i + 1) * n + j] + c[(i + 2) * n + j]);
                s[k] = std::fabs(c[j * n + i] - 2 * c[j * n + i + 1] + c[j * n + i + 2]);
            }
        out[0] = largest<count>(r), out[1] = largest<count>(s);
    } else {
        constexpr int count = D >= 2 ? (D - 1) * D / 2 : 0;
        double e0[count + 1], e1[count + 1], e2[count + 1];
        int k = 0;
        #pragma GCC unroll 5
        for (int i = 0; i <= D - 2; ++i)
            #pragma GCC unroll 5
            for (int j = 0; i + j <= D - 2; ++j, ++k) {
                const double k0 = c[i * n + j];   // two steps of V2
                e0[k] = std::fabs(c[(i + 2) * n + j] - 2 * c[(i + 1) * n + j + 1] + c[i * n + j + 2]);
                e1[k] = std::fabs(c[i * n + j + 2] - 2 * c[i * n + j + 1] + k0);
                e2[k] = std::fabs(k0 - 2 * c[(i + 1) * n + j] + c[(i + 2) * n + j]);
            }
        out[0] = largest<count>(e0), out[1] = largest<count>(e1), out[2] = largest<count>(e2);
    }
}

template <int F, int D>
void extremes(const double* c, double* mag, double* least) {
    constexpr int n = D + 1;
    double v[kUsed<F, D>], m[kUsed<F, D>];
    int k = 0;
    #pragma GCC unroll 5
    for (int i = 0; i <= D; ++i)
        #pragma GCC unroll 5
        for (int j = 0; j <= (F == 1 ? D - i : D); ++j, ++k) {
            v[k] = c[i * n + j];
            m[k] = std::fabs(v[k]);
        }
    *mag = largest<kUsed<F, D>>(m);
    *least = smallest<kUsed<F, D>>(v);
}

// The extremes of the two arrays c and e at once, four chains side by side.
template <int F, int D>
inline void extremesOfTwo(const double* c, const double* e, double* mag, double* least) {
    constexpr int n = D + 1;
    double ma = 0.0, mb = 0.0, la = c[0], lb = e[0];
    #pragma GCC unroll 5
    for (int i = 0; i <= D; ++i)
        #pragma GCC unroll 5
        for (int j = 0; j <= (F == 1 ? D - i : D); ++j) {
            const double x = c[i * n + j], y = e[i * n + j];
            ma = std::max(ma, std::fabs(x)), mb = std::max(mb, std::fabs(y));
            la = std::min(la, x), lb = std::min(lb, y);
        }
    mag[0] = ma, mag[1] = mb;
    least[0] = la, least[1] = lb;
}

template <int F, int D>
void cutArray(double* c, double* e, int dir, double* mag, double* least) {
    halve<F, D>(c, e, dir);
    extremesOfTwo<F, D>(c, e, mag, least);
}

template <int F, int D>
constexpr SrchKernel kernelOf() {
    return {cutArray<F, D>, bends<F, D>, extremes<F, D>};
}

// By family (0 squares, 1 triangles) and degree.
constexpr SrchKernel kKernels[2][kBezMaxDegree + 1] = {
    {kernelOf<0, 0>(), kernelOf<0, 1>(), kernelOf<0, 2>(), kernelOf<0, 3>(), kernelOf<0, 4>()},
    {kernelOf<1, 0>(), kernelOf<1, 1>(), kernelOf<1, 2>(), kernelOf<1, 3>(), kernelOf<1, 4>()},
};
static_assert(kBezMaxDegree == 4, "a kernel for every degree");

// Of the bends of a piece, the direction or edge to cut across.
int choice(int family, const double* bends) {
    if (family == 0) return bends[0] >= bends[1] ? 0 : 1;
    int e = 0;
    for (int k = 1; k < 3; ++k)
        if (bends[k] > bends[e]) e = k;
    return e;
}

}  // namespace

template <int N>
int SrchCaller<N>::cutChoice(const SrchSearch<N>& s, int i) {
    double b[3];
    s.kernel->bends(s.pieces[i].c[0], b);
    return choice(s.family, b);
}

template <int N>
void srchStart(SrchSearch<N>* s, int family, int d, int maxCuts, int maxDepth) {
    s->family = family;
    s->d = d;
    s->kernel = &kKernels[family == 1 ? 1 : 0][d];
    s->maxCuts = maxCuts;
    s->maxDepth = maxDepth;
    s->pieces.clear();
    s->heap.clear();
    s->settled = s->best = kInfinity;
    s->bestR = s->bestS = 0.0;
    s->proven = s->limited = s->cuts = 0;
}

template <int N>
void srchAdd(SrchSearch<N>* s, SrchCaller<N>* caller, const SrchPiece<N>& p) {
    srchAddAs(s, caller, p);
}

template <int N>
void srchReopen(SrchSearch<N>* s, SrchCaller<N>* caller) {
    srchReopenAs(s, caller);
}

template <int N>
int srchRun(SrchSearch<N>* s, SrchCaller<N>* caller) {
    return srchRunAs(s, caller);
}

template <int N>
double srchLower(const SrchSearch<N>& s) {
    return std::min(s.heap.empty() ? kInfinity : s.heap.front().first, s.settled);
}

void srchRootCorners(int family, double (*v)[2]) {
    static const double triangle[3][2] = {{1, 0}, {0, 1}, {0, 0}};   // nodes 1, 2, 3
    static const double square[3][2] = {{-1, -1}, {1, 1}, {0, 0}};
    std::memcpy(v, family == 1 ? triangle : square, sizeof triangle);
}

int srchCorners(int family, int d, const double (*v)[2], double (*point)[2], int* index) {
    if (family == 1) {
        const int idx[3] = {at(d, d, 0), at(d, 0, d), at(d, 0, 0)};
        for (int i = 0; i < 3; ++i) point[i][0] = v[i][0], point[i][1] = v[i][1], index[i] = idx[i];
        return 3;
    }
    const int idx[4] = {at(d, 0, 0), at(d, d, 0), at(d, d, d), at(d, 0, d)};
    for (int i = 0; i < 4; ++i) {
        point[i][0] = v[i == 1 || i == 2 ? 1 : 0][0];
        point[i][1] = v[i >= 2 ? 1 : 0][1];
        index[i] = idx[i];
    }
    return 4;
}

int srchCutChoice(int family, int d, const double* c) {
    double b[3];
    kKernels[family == 1 ? 1 : 0][d].bends(c, b);
    return choice(family, b);
}

SrchBudget::SrchBudget(long units) : left_(units), outer_(active) { active = this; }

SrchBudget::~SrchBudget() { active = outer_; }

int SrchBudget::ended() const {
    for (const SrchBudget* b = this; b != nullptr; b = b->outer_)
        if (b->ended_) return 1;
    return 0;
}

long SrchBudget::left() const {
    long least = left_;
    for (const SrchBudget* b = this; b != nullptr; b = b->outer_)
        least = std::min(least, b->ended_ ? 0L : b->left_);
    return least;
}

int srchCharge(long units) {
    int ok = 1;
    for (SrchBudget* b = active; b != nullptr; b = b->outer_) {
        if (b->left_ < units) {
            b->ended_ = true;
            b->left_ = 0;
            ok = 0;
        } else {
            b->left_ -= units;
        }
    }
    return ok;
}

int srchBudgetEnded() { return active != nullptr && active->ended() ? 1 : 0; }

bool srchWatched() { return watchFn != nullptr; }

void srchCallWatch(const SrchWatchPiece& piece) { watchFn(piece, watchContext); }

void srchSetWatch(SrchWatch fn, void* context) {
    watchFn = fn;
    watchContext = context;
}

#define SRCH_INSTANTIATE(N)                                                                \
    template class SrchCaller<N>;                                                          \
    template void srchStart<N>(SrchSearch<N>*, int, int, int, int);                        \
    template void srchAdd<N>(SrchSearch<N>*, SrchCaller<N>*, const SrchPiece<N>&);         \
    template void srchReopen<N>(SrchSearch<N>*, SrchCaller<N>*);                           \
    template int srchRun<N>(SrchSearch<N>*, SrchCaller<N>*);                               \
    template double srchLower<N>(const SrchSearch<N>&);
SRCH_INSTANTIATE(1)
SRCH_INSTANTIATE(2)
SRCH_INSTANTIATE(3)
SRCH_INSTANTIATE(4)
