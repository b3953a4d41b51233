// Certified minima of the scaled Jacobian and of the inverse condition number (the measures of
// element/certify/measure.h) over the whole parent element, side and inner nodes included.
//
// Both measures are fractions of quadratic forms of the map's tangents, expanded in Bernstein
// form with a bound on their rounding (bezExpandForms): SJ = N / sqrt(N^2 + P^2), increasing in
// N and, where N > 0, decreasing in |P / N|; ICN = c N / D with D > 0. On a piece of the
// parent element where every coefficient of N (or D) has one sign beyond its error, N / D (or
// P / N) is a weighted mean of the ratios of the coefficients, so that the smallest and largest
// ratios bound it; elsewhere the extreme coefficients of the numerator and the denominator
// bound it. Square roots and quotients are rounded outwards. The corners of a piece are points
// of the element where the coefficients are the forms' values within their error, which bounds
// the measure there from above. The one certified search (element/certify/search.h) cuts the
// piece that holds the lower bound until the bound and the smallest value found agree within
// 1e-6, or its budget ends.
#pragma once

struct Node;
struct ElementType;

// The certified minimum of one measure over the element.
struct QlyMinimum {
    double lower;     // the measure is >= lower everywhere in the element
    double value;     // the measure at (r, s) is <= value: a value attained, within its rounding
    double r, s;      // the parent point of value
    int converged;    // 1: value - lower <= 1e-6; 0: the budget ended the search first
    int cuts;         // pieces cut
};

struct QualityBounds {
    int ok;           // 1 when the minima belong to an element; 0 without one
    int family;       // 1 triangular, 0 quadrilateral
    QlyMinimum sj;    // the scaled Jacobian
    QlyMinimum icn;   // the inverse condition number
};

// The quality of the loaded element. Owned by this module: written only by qlyRebuild, which
// the grid's rebuild calls after the det J bounds; read by the views and the command line.
extern QualityBounds qlyBounds;

// Recomputes qlyBounds for the loaded element. Without an element qlyBounds.ok is 0. Returns
// qlyBounds.ok.
int qlyRebuild();

// The minima of the element of that type with those nodes, into *out. Returns 0 (out->ok 0)
// for a null type, one that is not a row of shpTypes, or a node coordinate that is not finite.
// Every call ends within its budget of cuts, converged or not.
int qlyCompute(const ElementType* type, const Node* nodes, QualityBounds* out);

// How a minimum stands against the smallest value engineers accept (msr...Acceptable).
enum QlyJudgement {
    kQlyAcceptable,   // lower >= the acceptable value: proven everywhere
    kQlyOutside,      // value < the acceptable value: proven at (r, s)
    kQlyUndecided,    // neither: the minimum lies within its gap of the acceptable value
};
QlyJudgement qlyJudge(const QlyMinimum& m, double acceptable);
