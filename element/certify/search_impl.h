// Inside the search module: the run of the search (element/certify/search.h) written once as
// templates over the caller's type. search.cpp instantiates them for SrchCaller<N>, whose
// measure, cutChoice and done are virtual; a caller of a final type that includes this header
// and calls srchAddAs and srchRunAs on itself has them called directly, and inlined, in the
// loop (the bounds of det J, on every element of a drag or a check). Either way the pieces,
// the cuts, their rounding and their order are the same.
#pragma once

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "element/certify/search.h"

// The work on the coefficients of one array, written for each family and degree in search.cpp
// so that every loop has fixed bounds and is unrolled whole: a cut, the bends that choose it,
// and the extremes of a piece.
struct SrchKernel {
    // Cuts the array a in two across direction or edge dir: the first half in its place, the
    // second into b; the extremes (below) of a into mag[0], least[0] and of b into mag[1],
    // least[1].
    void (*cut)(double* a, double* b, int dir, double* mag, double* least);
    // The largest second differences along each direction or edge (see srchCutChoice).
    void (*bends)(const double* c, double* bends);
    // The largest |coefficient| and the smallest coefficient.
    void (*extremes)(const double* c, double* mag, double* least);
};

// Whether a watch is set on this thread (srchSetWatch), and the call of it.
bool srchWatched();
void srchCallWatch(const SrchWatchPiece& piece);

// The heap of open pieces, lowest (low, index) on top: entry k moved up or down to its place.
using SrchHeap = std::vector<std::pair<double, int>>;

inline void srchHeapUp(SrchHeap& h, std::size_t k) {
    const auto e = h[k];
    while (k > 0) {
        const std::size_t up = (k - 1) / 2;
        if (!(e < h[up])) break;
        h[k] = h[up];
        k = up;
    }
    h[k] = e;
}

inline void srchHeapDown(SrchHeap& h, std::size_t k) {
    const auto e = h[k];
    const std::size_t n = h.size();
    for (;;) {
        std::size_t child = 2 * k + 1;
        if (child >= n) break;
        if (child + 1 < n && h[child + 1] < h[child]) ++child;
        if (!(h[child] < e)) break;
        h[k] = h[child];
        k = child;
    }
    h[k] = e;
}

// Takes the top off the heap.
inline void srchHeapPop(SrchHeap& h) {
    h.front() = h.back();
    h.pop_back();
    if (!h.empty()) srchHeapDown(h, 0);
}

// Piece p of s, made, to the watch; parent: the piece it was cut from, or null.
template <int N>
void srchWatchMade(const SrchSearch<N>& s, const SrchPiece<N>& p, const SrchPiece<N>* parent) {
    SrchWatchPiece w{};
    w.search = &s;
    w.arrays = N;
    w.family = s.family;
    w.d = s.d;
    w.depth = p.depth;
    for (int a = 0; a < N; ++a) w.c[a] = p.c[a];
    w.err = p.err;
    w.v = p.v;
    w.low = p.low;
    w.fuzz = p.fuzz;
    if (parent != nullptr) {
        for (int a = 0; a < N; ++a) w.parentC[a] = parent->c[a];
        w.parentErr = parent->err;
        w.parentV = parent->v;
    }
    srchCallWatch(w);
}

// Has the caller measure piece i; into the heap when open. parent: the piece it was cut from,
// for the watch. atTop: the entry on top of the heap is the piece i was cut from, and piece i
// takes its place (or takes it off, when closed).
template <int N, typename Caller>
void srchPlace(SrchSearch<N>* s, Caller* caller, int i, const SrchPiece<N>* parent = nullptr,
               bool atTop = false) {
    const bool open = caller->measure(*s, i);
    const SrchPiece<N>& p = s->pieces[i];
    if (srchWatched()) srchWatchMade(*s, p, parent);
    if (!open) {
        s->settled = std::min(s->settled, p.low);
        if (atTop) srchHeapPop(s->heap);
        return;
    }
    if (atTop) {
        s->heap.front() = {p.low, i};
        srchHeapDown(s->heap, 0);
        return;
    }
    s->heap.emplace_back(p.low, i);
    srchHeapUp(s->heap, s->heap.size() - 1);
}

// Cuts piece i, on top of the heap, in two: the first half in its place (in the heap too), the
// second appended.
template <int N, typename Caller>
void srchCutTop(SrchSearch<N>* s, Caller* caller, int i) {
    const int d = s->d;
    const int dir = caller->cutChoice(*s, i);
    // The piece as it was, for the watch of the tests only.
    const SrchPiece<N>* parent = nullptr;
    if (srchWatched()) {
        thread_local SrchPiece<N> before;
        before = s->pieces[i];
        parent = &before;
    }
    s->pieces.emplace_back();
    SrchPiece<N>& a = s->pieces[i];
    SrchPiece<N>& b = s->pieces.back();
    const int from = dir, to = (dir + 1) % 3;
    for (int m = 0; m < N; ++m) {
        a.err[m] = b.err[m] = rndCutError(a.err[m], d, a.mag[m]);
        double mag[2], least[2];
        s->kernel->cut(a.c[m], b.c[m], dir, mag, least);
        a.mag[m] = mag[0], b.mag[m] = mag[1];
        a.least[m] = least[0], b.least[m] = least[1];
    }
    std::memcpy(b.v, a.v, sizeof a.v);
    if (s->family == 1) {   // M, the middle of the edge, in the place of to in a, of from in b
        const double mr = 0.5 * (a.v[from][0] + a.v[to][0]);
        const double ms = 0.5 * (a.v[from][1] + a.v[to][1]);
        a.v[to][0] = b.v[from][0] = mr;
        a.v[to][1] = b.v[from][1] = ms;
    } else {
        const double mid = 0.5 * (a.v[0][dir] + a.v[1][dir]);
        a.v[1][dir] = b.v[0][dir] = mid;
    }
    a.depth = b.depth = a.depth + 1;
    const int j = static_cast<int>(s->pieces.size()) - 1;
    s->lastCut = dir;
    s->making = 1;
    srchPlace(s, caller, i, parent, true);
    s->making = 2;
    srchPlace(s, caller, j, parent);
    s->making = 0;
}

// srchAdd, srchReopen and srchRun (search.h) for a caller of type Caller.
template <int N, typename Caller>
void srchAddAs(SrchSearch<N>* s, Caller* caller, const SrchPiece<N>& p) {
    s->pieces.push_back(p);
    SrchPiece<N>& q = s->pieces.back();
    for (int a = 0; a < N; ++a) s->kernel->extremes(q.c[a], &q.mag[a], &q.least[a]);
    srchPlace(s, caller, static_cast<int>(s->pieces.size()) - 1);
}

template <int N, typename Caller>
void srchReopenAs(SrchSearch<N>* s, Caller* caller) {
    s->heap.clear();
    s->settled = s->best = std::numeric_limits<double>::infinity();
    s->proven = s->limited = s->cuts = 0;
    for (int i = 0; i < static_cast<int>(s->pieces.size()); ++i) srchPlace(s, caller, i);
}

template <int N, typename Caller>
int srchRunAs(SrchSearch<N>* s, Caller* caller) {
    s->limited = 0;
    // Every piece a run can make has its room before the first cut: references stay good.
    s->pieces.reserve(s->pieces.size() + std::max(0, s->maxCuts - s->cuts));
    while (!s->heap.empty()) {
        const auto top = s->heap.front();
        if (caller->done(*s, s->pieces[top.second])) return 1;
        if (s->cuts >= s->maxCuts || s->pieces[top.second].depth >= s->maxDepth ||
            !srchCharge(N)) {
            s->limited = 1;
            return 0;
        }
        ++s->cuts;
        srchCutTop(s, caller, top.second);
    }
    return 1;
}
