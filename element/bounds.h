// Certified bounds of the Jacobian determinant over the whole parent element, not only at the
// grid's samples. det J is expanded exactly in Bernstein form (element/bezier.h); the smallest
// and largest coefficients bound it, and the coefficients at the corners of a piece of the
// parent element are values it takes. The piece that holds the current lower (or upper) bound
// is cut in two by de Casteljau's algorithm until the bound and the best value found agree
// within 1e-9 of max |det J|, or a limit on the cuts is reached. The bounds are those of the
// exact polynomial up to the rounding of its coefficients, far below that tolerance.
#pragma once

struct Node;
struct ElementType;

struct DetBounds {
    int ok;              // 1 when the bounds belong to an element; 0 without one
    double lower;        // det J >= lower over the whole element
    double upper;        // det J <= upper over the whole element
    double minValue;     // the smallest value of det J found, taken at (minR, minS)
    double minR, minS;
    double maxValue;     // the largest value found, taken at (maxR, maxS)
    double maxR, maxS;
    double tolerance;    // 1e-9 of max |det J|
    int converged;       // 1: both gaps met the tolerance; 0: the limit on the cuts ended it
    int cuts;            // pieces cut in the search
};

// What the bounds say of the element.
enum BdsVerdict {
    kBdsNone,            // no element
    kBdsValid,           // det J > 0 everywhere (the lower bound above the tolerance)
    kBdsInvalid,         // det J < 0 somewhere (a value below minus the tolerance was found)
    kBdsDegenerate,      // the smallest det J is 0 within the tolerance
    kBdsUndecided,       // the limit on the cuts came before the sign of the minimum was known
};

// The bounds of the loaded element, rebuilt with the grid.
extern DetBounds bdsBounds;

// Recomputes bdsBounds for the loaded element. Without an element, or when det J is not
// finite (coordinates beyond the range of doubles), bdsBounds.ok is 0. Returns bdsBounds.ok.
int bdsRebuild();

// The bounds of the element of that type with those nodes, into *out. Returns 0 (out->ok 0)
// for a null type, a degree beyond the expansion's reach, or a determinant that is not finite.
int bdsCompute(const ElementType* type, const Node* nodes, DetBounds* out);

// The verdict on bounds; kBdsNone when they belong to no element.
BdsVerdict bdsVerdict(const DetBounds& bounds);

// min / max of det J (the scaled Jacobian) from the bounds. Returns 0 when the largest det J
// is not positive, where the ratio means nothing; else 1 with the ratio in *ratio.
int bdsRatio(const DetBounds& bounds, double* ratio);
