// Certified bounds of the Jacobian determinant over the whole parent element, not only at the
// grid's samples. det J is expanded in Bernstein form with a bound on the rounding of its
// coefficients (element/certify/bezier.h); the smallest and largest coefficients, widened by that
// bound, enclose the exact det J of the stored node coordinates, and the coefficients at the
// corners of a piece of the parent element are its values there up to the same bound. The
// piece that holds the current lower (or upper) bound is cut in two by de Casteljau's
// algorithm until the sign of the extreme is known and the bound and the best value found
// agree within 1e-9 of max |det J|, or the gap is within half the degenerate tolerance, or a
// limit on the cuts is reached.
//
// Everything is decided in scaled units (coordinates relative to the element, times a power of two
// that makes their extent about 1), where nothing overflows or underflows; the figures are
// carried back to the true units of det J exactly, by a power of two, as long as they fit a
// double.
#pragma once

struct Node;
struct ElementType;

struct DetBounds {
    int ok;              // 1 when the bounds belong to an element; 0 without one
    int verdict;         // the BdsVerdict on the element, decided in scaled units
    // The figures in true units; see inRange.
    double lower;        // det J >= lower over the whole element
    double upper;        // det J <= upper over the whole element
    double minValue;     // the smallest value of det J found (up to errorBound), at (minR, minS)
    double minR, minS;
    double maxValue;     // the largest value found (up to errorBound), at (maxR, maxS)
    double maxR, maxS;
    double tolerance;    // the degenerate tolerance: 1e-12 (diagonal of the nodes' bounding
                         // box)^2; may overflow or underflow
    double errorBound;   // the bound on the rounding of the coefficients by which the range
                         // was widened; may underflow to 0
    double ratio;        // lower / upper, taken in scaled units; NaN when upper <= 0
    int inRange;         // 1 when lower, upper, minValue and maxValue are normal doubles or
                         // exactly zero in true units; 0 when one of them overflowed or
                         // underflowed there (the scaled figures below still hold)
    // The same enclosure in scaled units: det J = scaled figure x 2^exponent exactly.
    int exponent;
    double scaledLower, scaledUpper;
    int converged;       // 1: both searches met their end; 0: the limit on the cuts ended one
    int cuts;            // pieces cut in the search
};

// What the bounds say of the element.
enum BdsVerdict {
    kBdsNone,            // no element
    kBdsValid,           // det J > 0 everywhere: the certified lower bound is above 0
    kBdsInvalid,         // det J < 0 somewhere: a value below 0 beyond its rounding was found
                         // (and not everywhere)
    kBdsDegenerate,      // no sign proven, and the smallest det J is 0 within the tolerance
                         // widened by four times the rounding bound the search carried (e the
                         // largest err of its pieces): lower >= -(tolerance + 4e) and
                         // minValue <= tolerance + 4e
    kBdsUndecided,       // no sign proven and none of the above: the limit on the cuts or the
                         // work budget came first (converged is then 0)
    kBdsClockwise,       // det J < 0 everywhere: the certified upper bound is below 0 (the
                         // nodes go clockwise, or the element is a mirror image)
};

// The bounds of the loaded element. Owned by this module: written only by bdsRebuild, which the
// grid's rebuild (sdvRebuild, sdvSetNumDiv) calls; read by the views.
extern DetBounds bdsBounds;

// Recomputes bdsBounds for the loaded element. Without an element bdsBounds.ok is 0. Returns
// bdsBounds.ok.
int bdsRebuild();

// The bounds of the element of that type with those nodes, into *out. Returns 0 (out->ok 0)
// for a null type, one that is not a row of shpTypes, or a node coordinate that is not finite.
// The verdict holds for every finite coordinates, however large, small or far from the origin.
int bdsCompute(const ElementType* type, const Node* nodes, DetBounds* out);

// The verdict alone on the element of that type with those nodes: the one bdsCompute gives,
// found with less work. The control net decides it when its coefficients are all positive
// beyond their rounding, or one at a corner is negative beyond it; else the search of the
// smallest det J runs only until its sign is known (or until the gap that bdsCompute's
// degenerate verdict rests on is reached, or its limit). kBdsNone for a null type, one that is
// not a row of shpTypes, or a node coordinate that is not finite.
BdsVerdict bdsDecide(const ElementType* type, const Node* nodes);

// 1 when the element of that type with those nodes is one the program can evaluate
// everywhere in doubles: every coordinate and the extent are finite, the map's derivatives
// and their products stay finite wherever the shape functions are evaluated (a margin on
// the largest coordinate and the extent), and the certified bounds of det J are finite in
// true units. 0 otherwise, and for a null type. What the reader, the form and the drag accept.
int bdsFiniteElement(const ElementType* type, const Node* nodes);

// The verdict on bounds; kBdsNone when they belong to no element.
BdsVerdict bdsVerdict(const DetBounds& bounds);

// The Jacobian ratio min det J / max det J, from the bounds: lower / upper (bounds.ratio).
// Returns 0 when the largest det J is not positive, where the ratio means nothing; else 1 with
// the ratio in *ratio.
int bdsRatio(const DetBounds& bounds, double* ratio);
