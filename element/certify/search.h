// The one best-first search over Bernstein pieces of the parent element on which every
// certified result of the model stands: the bounds of det J (element/certify/bounds.h), the
// region of a node (element/region/) and any further measure written as Bernstein polynomials.
//
// A piece is a square [v[0][0], v[1][0]] x [v[0][1], v[1][1]] in (r, s), or a triangle with
// vertices V0, V1, V2 at v[0], v[1], v[2], to which the Bernstein powers i, j and k belong. It
// holds N arrays of Bernstein coefficients on itself (layout as BezDetJ, of one degree d), each
// with a bound on its rounding. The pieces of a search are a partition of the parent element:
// the open ones wait in a heap, lowest bound first. The search cuts the open piece of the
// lowest bound in two by de Casteljau's algorithm at 1/2, every array alike, across the
// direction (square) or edge (triangle) the caller chooses; the first half takes the place of
// the piece and the second is appended, both written in place without a copy of the piece, and
// the rounding of each array grows as rndCutError says (element/certify/rounding.h). The caller
// measures both halves. It goes on until the caller says it may end, or a limit on the cuts or
// the depth, or the work budget of the call (SrchBudget), ends it first.
//
// A caller gives only this: its root pieces (srchAdd), what a piece's bound is (measure: the
// piece's low and fuzz, the values it knows at the corners through srchNote, and whether the
// piece stays open), where to cut (cutChoice; by default where array 0 bends most), and when to
// stop (done). A triangle cut across its edge from Va to Vb at M becomes two triangles in the
// same labelling, one with M in the place of Va and one with M in the place of Vb.
//
// Example, the least value of one polynomial c within gap:
//   struct Least : SrchCaller<1> {
//       double gap;
//       bool measure(SrchSearch<1>& s, int i) override {
//           SrchPiece<1>& p = s.pieces[i];
//           p.low = rndBelow(smallest coefficient of p.c[0], p.err[0]);
//           p.fuzz = p.err[0];
//           (srchNote of p's corner coefficients, srchCorners)
//           return p.low < s.best;
//       }
//       bool done(const SrchSearch<1>& s, const SrchPiece<1>& top) override {
//           return s.best - top.low <= std::max(gap, 2.0 * top.fuzz);
//       }
//   };
//   srchStart(&search, family, d, maxCuts, maxDepth); srchAdd(&search, &least, root);
//   srchRun(&search, &least); then srchLower(search), search.best, search.proven.
//
// A caller of a final type may run the search with srchAddAs and srchRunAs of
// element/certify/search_impl.h instead: the same search, its measure, cutChoice and done
// called directly.
//
// The search's storage is the caller's: a search kept at file scope keeps its vectors from one
// call to the next. Nothing here is shared between threads except through SrchBudget, which is
// per thread.
#pragma once

#include <utility>
#include <vector>

#include "element/certify/bezier.h"
#include "element/certify/rounding.h"

// The work on the coefficients of one family and degree (search.cpp).
struct SrchKernel;

// The most arrays a piece holds.
constexpr int kSrchMaxArrays = 4;

// Left undefined when made (a cut writes every field it uses; a caller's root sets its own).
template <int N>
struct SrchPiece {
    SrchPiece() {}
    double c[N][kBezMaxCoefs];   // the coefficients of each array on the piece
    double err[N];               // each coefficient of array a lies within err[a] of the exact one
    double mag[N];               // the largest |coefficient| of each array (set by the search)
    double least[N];             // the smallest coefficient of each array (set by the search)
    double v[3][2];              // the corners, as above
    double low;                  // the caller's certified lower bound over the piece (measure)
    double fuzz;                 // the rounding of the values low was drawn from (measure)
    int depth;                   // the cuts that led to the piece
};

template <int N>
struct SrchSearch {
    int family = 0;   // 1 triangles, 0 squares
    int d = 0;        // the degree of every array
    const SrchKernel* kernel = nullptr;   // the cut and the extremes of that family and degree
    int maxCuts = 0, maxDepth = 0;
    std::vector<SrchPiece<N>> pieces;           // a partition of the parent element
    std::vector<std::pair<double, int>> heap;   // the open pieces (low, index), lowest on top
    double settled = 0.0;   // the lowest low of the pieces measured and not open
    double best = 0.0;      // the least value noted, at (bestR, bestS)
    double bestR = 0.0, bestS = 0.0;
    int proven = 0;         // a value noted is below zero beyond its rounding
    int limited = 0;        // the last srchRun ended at a limit or the budget
    int cuts = 0;           // pieces cut since srchStart or srchReopen
    // What the piece being measured is: 0 a root or a piece measured anew, 1 the first half of
    // a cut, 2 the second; and the direction or edge of that cut (srchNewCorners).
    int making = 0, lastCut = 0;
};

template <int N>
class SrchCaller {
public:
    virtual ~SrchCaller() = default;
    // Measures piece i of s, just made (its coefficients, err, mag, corners and depth set): sets
    // its low and fuzz, notes the values it knows at its corners (srchNote), and returns true
    // when it is open (into the heap), false when its low is all there is to know of it.
    virtual bool measure(SrchSearch<N>& s, int i) = 0;
    // Where piece i is to be cut: the direction (0 along r, 1 along s) of a square, the edge
    // (0: V0-V1, 1: V1-V2, 2: V2-V0) of a triangle. By default srchCutChoice of array 0.
    virtual int cutChoice(const SrchSearch<N>& s, int i);
    // Whether the search may end with top the open piece of the lowest bound.
    virtual bool done(const SrchSearch<N>& s, const SrchPiece<N>& top) = 0;
};

// Empties s for pieces of that family and degree (0 <= d <= kBezMaxDegree), with limits on the
// cuts of one srchRun and on the depth of a piece. Keeps the storage.
template <int N>
void srchStart(SrchSearch<N>* s, int family, int d, int maxCuts, int maxDepth);

// Appends piece p (its coefficients, err, corners and depth; mag is computed here) and has the
// caller measure it.
template <int N>
void srchAdd(SrchSearch<N>* s, SrchCaller<N>* caller, const SrchPiece<N>& p);

// Starts again on the partition s holds: the heap, the best value, the proof and the count of
// cuts are cleared, and the caller measures every piece anew.
template <int N>
void srchReopen(SrchSearch<N>* s, SrchCaller<N>* caller);

// Cuts open pieces, lowest bound first, until the heap is empty or the caller's done says so
// (returns 1), or a limit or the budget comes first (returns 0, s->limited 1).
template <int N>
int srchRun(SrchSearch<N>* s, SrchCaller<N>* caller);

// The certified lower bound over the parent element: the lowest low of the open pieces and the
// settled ones; infinity when there is none.
template <int N>
double srchLower(const SrchSearch<N>& s);

// A value of the searched function at the parent point (r, s), within err of the exact one.
// fl(value + err) < 0 proves the exact value negative (rounding keeps the sign of a sum).
template <int N>
inline void srchNote(SrchSearch<N>* s, double value, double err, double r, double s_) {
    if (value + err < 0.0) s->proven = 1;
    if (value < s->best) {
        s->best = value;
        s->bestR = r;
        s->bestS = s_;
    }
}

// The whole parent element's corners, as a piece's v.
void srchRootCorners(int family, double (*v)[2]);

// The corners of a piece with the indices of their coefficients: the parent points into point
// and the indices into index; returns their count, 3 or 4.
int srchCorners(int family, int d, const double (*v)[2], double (*point)[2], int* index);

// The corners of piece i, being measured, that no piece measured before it had (as
// srchCorners gives them): every corner of a root or of a piece measured anew; of a cut, the
// corners on the cut, counted with its first half. Returns their count.
template <int N>
int srchNewCorners(const SrchSearch<N>& s, int i, double (*point)[2], int* index) {
    const SrchPiece<N>& p = s.pieces[i];
    if (s.making == 0) return srchCorners(s.family, s.d, p.v, point, index);
    if (s.making == 2) return 0;
    const int d = s.d;
    if (s.family == 1) {   // the middle of the edge, in the place of its second vertex
        const int to = (s.lastCut + 1) % 3;
        const int idx[3] = {d * (d + 1), d, 0};
        point[0][0] = p.v[to][0], point[0][1] = p.v[to][1], index[0] = idx[to];
        return 1;
    }
    // The far side of the first half across the cut: u = 1 (dir 0) or v = 1 (dir 1).
    const int dir = s.lastCut;
    point[0][0] = dir == 0 ? p.v[1][0] : p.v[0][0], point[0][1] = dir == 0 ? p.v[0][1] : p.v[1][1];
    point[1][0] = p.v[1][0], point[1][1] = p.v[1][1];
    index[0] = dir == 0 ? d * (d + 1) : d;
    index[1] = d * (d + 1) + d;
    return 2;
}

// Where a piece of degree d with coefficients c is best cut in two: the direction (0 along r,
// 1 along s) of a square, or the edge (0: V0-V1, 1: V1-V2, 2: V2-V0) of a triangle, along
// which the coefficients' second differences are largest, so that the cut gains most.
int srchCutChoice(int family, int d, const double* c);

// The budget of work of one call of the model's certified routines (bdsCompute, bdsDecide,
// rgnCompute, rgnBestPosition, invProbe), shared by every search within it, so that no call runs away on
// an element whose search does not converge. One unit is the work of cutting one array of a
// piece (srchRun charges N a cut); other work is charged as its equivalent (srchCharge). A
// SrchBudget is active on its thread from its making to its end; one made while another is
// active is nested in it: work is charged to both, and runs out when either has run out, so
// that a call within a call has a share of its own and never more than the outer one has left.
class SrchBudget {
public:
    explicit SrchBudget(long units);
    ~SrchBudget();
    SrchBudget(const SrchBudget&) = delete;
    SrchBudget& operator=(const SrchBudget&) = delete;
    // 1 when this budget, or one it is nested in, has run out.
    int ended() const;
    // The units that may still be charged: the least left of this budget and those it is
    // nested in (0 once one has run out).
    long left() const;

private:
    friend int srchCharge(long units);
    long left_;
    bool ended_ = false;
    SrchBudget* outer_;
};

// Takes units of work from the active budgets (none: nothing). Returns 0 when one has run out.
int srchCharge(long units);
// 1 when an active budget has run out, 0 when there is work left or no budget is active.
int srchBudgetEnded();

// For the tests of the rounding: when set, called with every piece the searches of this thread
// make, after the caller measured it, and, for a half, with the piece it was cut from as it was
// before the cut (its coefficients and corners in one labelling). Null by default.
struct SrchWatchPiece {
    const void* search;   // the search that made it
    int arrays, family, d, depth;
    const double* c[kSrchMaxArrays];
    const double* err;
    const double (*v)[2];
    double low, fuzz;
    const double* parentC[kSrchMaxArrays];   // null for a root or a piece measured anew
    const double* parentErr;
    const double (*parentV)[2];
};
using SrchWatch = void (*)(const SrchWatchPiece& piece, void* context);
void srchSetWatch(SrchWatch watch, void* context);
