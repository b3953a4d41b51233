// det J of an element as an affine function of the position q of one node (element/certify/bezier.h,
// BezNodeDetJ), in the scaled units of that expansion: its values at parent points, bounds on
// their rounding, and the certified search for the least det J with the node at one place.
// Inside the model: the region of a node and its best position (element/region/region.h) use them.
#pragma once

#include "element/certify/bezier.h"
#include "element/certify/search.h"

// An affine function of the node's position, a + bx qx + by qy, with bounds on the rounding of
// its three figures.
struct RgnAffine {
    double a, bx, by;
    double ea, ebx, eby;
};

inline double rgnValue(const RgnAffine& f, double qx, double qy) {
    return f.a + f.bx * qx + f.by * qy;
}

// A bound on |exact f at q - rgnValue(f, fl(q))|, with fl(q) the node's position as computed
// from a world point by one rounded subtraction and a scaling by a power of two (or q exact):
// the rounding of the figures, of that subtraction and of the evaluation itself.
double rgnErrorAt(const RgnAffine& f, double qx, double qy);

// Bounds on the rounding of f where the node's position comes from world coordinates: for
// every q, rgnErrorAt(f, q) plus the change of f when q moves by the rounding of a world
// coordinate (of magnitude up to world + |q|, scaled) is at most k0 + kx |qx| + ky |qy|.
struct RgnErrorTerms {
    double k0, kx, ky;
};
RgnErrorTerms rgnErrorTerms(const RgnAffine& f, double world);

// det J at the parent point (r, s) as an affine function of the node's position. (r, s) is a
// corner of the search's pieces: a dyadic point, at which the weights of de Casteljau's
// algorithm are exact.
RgnAffine rgnAffineAt(const BezNodeDetJ& det, double r, double s);

// Bounds on |d det J / d qx| and |d det J / d qy| over the whole element: |det J with the
// node at q - det J with the node at q'| <= gx |qx - qx'| + gy |qy - qy'|.
void rgnSlopes(const BezNodeDetJ& det, double* gx, double* gy);

// A local minimum of det J with the node at the scaled point (qx, qy), from the parent point
// (r0, s0): damped Newton steps kept inside the parent element, the point found rounded to a
// multiple of 2^-30 (a dyadic point, for rgnAffineAt). Nothing is certified of it: it only
// chooses where rgnAffineAt takes det J.
void rgnLocalMin(const BezNodeDetJ& det, double qx, double qy, double r0, double s0, double* r,
                 double* s);

// What a search found.
struct RgnSearch {
    double lower;    // certified: sign det J >= lower over the whole element (scaled units)
    double best;     // the least value met, within its rounding, at the parent point (r, s)
    double r, s;
    int proven;      // best is below zero beyond its rounding
    int limited;     // the limit on the cuts ended the search
    int cuts;
};

// What the search s found, into *out.
template <int N>
void rgnSearchResult(const SrchSearch<N>& s, RgnSearch* out) {
    out->lower = srchLower(s);
    out->best = s.best;
    out->r = s.bestR;
    out->s = s.bestS;
    out->proven = s.proven;
    out->limited = s.limited;
    out->cuts = s.cuts;
}

// When a search may end, besides its bound and its best value agreeing.
enum RgnStop {
    kRgnSettle,   // only then
    kRgnValid,    // also once the bound is above zero
};

// Best-first search for the least value of sign det J (sign 1 or -1) with the node at the
// scaled point (qx, qy), by the search of element/certify/search.h as the bounds search det J:
// the piece of the parent element holding the lowest bound is cut in two until that bound and
// the best value met agree within gap (or within twice the rounding of the piece), or as stop
// says; or a limit on the cuts or the work budget of the call (out->limited). Returns 0 when
// the degree of det J exceeds kBezMaxDegree. The pieces keep their storage per thread from one
// call to the next.
int rgnSearch(const BezNodeDetJ& det, double qx, double qy, double sign, double gap,
              RgnStop stop, RgnSearch* out);

// Decides whether det J with the node at the scaled point (qx, qy) stays above floor over the
// whole element, on a partition of the parent element kept from the last call (the places
// asked for one after the other are near each other, and so are the pieces they need): each
// piece holds det J as an affine function of the node's position (the three arrays of
// BezNodeDetJ, each with its own bound on the rounding), evaluated at q; the pieces whose bound
// is not above floor are cut, lowest first, until none is left (returns 1, out->lower the
// certified bound), or a value below zero beyond its rounding is met, or the lowest bound and
// the best value agree within gap, or a limit on the cuts or the work budget (returns 0, and
// out->limited 1 for the last two). out->r, out->s: where
// the least value met lies. rgnCoverReset starts the partition afresh, as it must be for every
// expansion. The partition is kept per thread.
int rgnCertify(const BezNodeDetJ& det, double qx, double qy, double floor, double gap,
               RgnSearch* out);
void rgnCoverReset();
