// The inverse of the loaded element's map: every parametric point (r, s) of the parent element
// whose image is a given world point. The answer does not depend on the grid: the search runs
// over a fixed partition of the parent element into pieces, built once for each element.
#pragma once

enum InvAnswer { kInvOutside = 0, kInvInside = 1, kInvUndecided = 2 };

// The most parametric points one answer lists.
constexpr int kInvMaxPoints = 4;

// The work budget of one probe (element/certify/search.h), in its units: some two
// milliseconds on a desktop machine.
constexpr long kInvBudget = 20000;

struct InvPoint {
    double r, s, det;   // a parametric point and det J there, in true units
    int detInRange = 1;  // 1 when det is a normal double or exactly zero; 0 when det J there
                        // underflowed or overflowed in true units (det is then no figure)
};

struct InvResult {
    InvAnswer answer;
    int count;                      // points found (<= kInvMaxPoints), 0 unless inside
    InvPoint points[kInvMaxPoints];
    int more;                       // 1 when more than kInvMaxPoints distinct points map there
    int limited;                    // 1 when the work budget ended before every piece of the
                                    // parent element that may map there was settled
    long work;                      // the units of work the probe charged, <= kInvBudget
};

// Which points of the parent element the loaded element's map takes to the world point
// (x, y); size below is the larger extent of the element's nodes.
// - kInvInside: count >= 1 points (r, s) of the parent element (r and s exactly within it)
//   whose images lie within 1e-9 * size of (x, y), ordered by r, then s, each with det J
//   there; points closer than 1e-7 in r and in s count as one. A point outside the element by
//   less than that, as a node's position evaluated the other way round, is found on the
//   element's side. Where the element folds over itself every point that maps there is
//   listed; more is 1 when there are more than kInvMaxPoints (along a side squeezed into one
//   point, say), and the list is then a sample. Only a piece of the parent element where the
//   search reached its limit (det J vanishing on it) may hold a point that is not listed, or,
//   with limited 1, a piece the work budget left unsettled.
// - kInvOutside: proven: no point of the parent element maps within 1e-12 * size of (x, y).
//   Also the answer without an element or a grid, and for (x, y) not a number.
// - kInvUndecided: no point was found, yet pieces of the parent element where det J vanishes
//   could not be ruled out, or (limited 1) the work budget ended before every piece that may
//   map there was settled; also an element whose map is not finite (coordinates near the
//   limit of doubles). Never said of a point that is found, nor of one proven outside.
// The search works in the element's scaled units (invmap_piece.h), so that the answers do not
// depend on the element's size: a valid element of coordinates near 1e-300 answers as one near 1.
// The answer does not depend on the grid's n. The first call after the element changes (its
// type or any node) builds the search's index, of a size bounded independently of the grid;
// a call then takes a few microseconds on a valid element. Every call is bounded by its work
// budget of kInvBudget units, drawn, when a budget is active on the thread, from that one too
// (nested, element/certify/search.h), so that no element, however folded or squeezed, makes
// a call take more than a few milliseconds; out->work says what it took. Not reentrant (the
// index and the search's queue are the module's own). out is filled in every case; returns
// out->answer.
InvAnswer invProbe(double x, double y, InvResult* out);

// The first point of invProbe: returns 1 with its r, s and det J when the answer is inside;
// 0, leaving them untouched, otherwise.
int invLocate(double x, double y, double* r, double* s, double* det);
