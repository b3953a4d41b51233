// The pieces of the parent element that the inverse map searches. A piece is a square or a
// triangle of the parent element, written as the parent point o + u e1 + v e2 of local
// coordinates (u, v) in the unit square or the unit triangle (u, v >= 0, u + v <= 1). Each
// piece carries two facts about the map on it:
// - two enclosures of its whole image: on the piece, x(u, v) and y(u, v) are polynomials whose
//   Bernstein control points enclose them (convex-hull property). The box of those points,
//   widened by a margin, encloses the image, and so does the parallelogram of the same points
//   seen through a matrix A: the bounds of A (c - F(centre)) over the control points c. With A
//   the inverse of the local Jacobian, the parallelogram follows the piece's image where the
//   box does not (a thin slanted image, as where the element folds or is squeezed);
// - a certificate of how close the map is to linear there: with A the inverse of the local
//   Jacobian at the piece's centre, q bounds ||I - A J(u, v)|| over the whole piece, taken
//   from the Bernstein control points of the Jacobian's columns. The norm is the weighted
//   maximum norm |(u, v)| = max(|u|, |v| / w), with the weight w of each piece chosen to make
//   q least: a map that stretches one direction much more than the other (a squeezed element)
//   is then certified on pieces as large as one that does not. When q < 1 the map is
//   one-to-one on the piece, and the simplified Newton step u - A (F(u) - X) lands within q
//   times the distance from u of any root (see invmap.cpp).
// Inside the model: the probe of invmap.h is their only user.
#pragma once

#include "element/shape.h"

struct Node;

// The map of an element with its coordinates taken relative to node 1, in scaled units: times
// an exact power of two, 2^-shift, that brings the larger extent of the nodes into [0.5, 1), as
// the certified bounds do (element/certify/bezier.h). Near node 1 the differences are exact,
// so an element far from the origin keeps the digits of its own size, and in scaled units
// nothing of an element of any size underflows or overflows: a world point (x, y) is
// ((x - refX) 2^-shift, (y - refY) 2^-shift) there, and det J in true units is det J in scaled
// units times 2^(2 shift).
struct InvMap {
    const ElementType* type;
    int triangular;               // 1 for the triangle family, 0 for quadrilaterals
    double refX, refY;            // node 1, subtracted from everything
    int shift;                    // the power of two above
    double x[kShpMaxNodes];       // node coordinates less the reference, scaled
    double y[kShpMaxNodes];
    double size;                  // the larger extent of the nodes, scaled
    double margin;                // how far every box is widened
};

// Loads the map of the element of that type with those nodes, every box to be widened by
// margin times the element's size. Returns 0 when the relative coordinates or the size are
// not finite numbers.
int invMapLoad(const ElementType* type, const Node* nodes, double margin, InvMap* map);

// The map at the parent point (r, s), relative to the reference and scaled, into fx, fy; with
// jac not null also the Jacobian, jac = {dx/dr, dx/ds, dy/dr, dy/ds}, scaled.
void invMapEval(const InvMap& map, double r, double s, double* fx, double* fy, double* jac);

// A piece counts as nearly linear below this certificate.
constexpr double kInvCertified = 0.5;

struct InvPiece {
    double o[2], e1[2], e2[2];    // the parent point of local (u, v) is o + u e1 + v e2
    double box[4];                // xmin, xmax, ymin, ymax of the image, relative, widened
    double a[4];                  // A, row-major: inverse of the local Jacobian at the centre
    double fc[2];                 // the map at the centre, relative
    double frame[4];              // bounds of A (image - fc), widened: the parallelogram
    double w;                     // the weight of the norm
    double q;                     // the certificate; HUGE_VAL when A does not exist
    double anorm;                 // ||A|| from the maximum norm of the world to the weighted
    int depth;                    // splits from the whole parent element
    int certified;                // q < kInvCertified
};

// Whether the world point (x, y), relative to the reference, lies in both enclosures.
bool invPieceHolds(const InvPiece& p, double x, double y);

// The whole parent element as one piece, made. Returns 0 when a value is not finite.
int invPieceRoot(const InvMap& map, InvPiece* piece);

// Cuts the piece into four of half its size (midpoints of its sides) into children, made.
// Returns 0 when a value is not finite.
int invPieceSplit(const InvMap& map, const InvPiece& piece, InvPiece* children);

// The local centre of a piece of the family.
void invPieceCentre(int triangular, double* u, double* v);

// The parent point of the piece's local point (u, v).
inline void invPieceParent(const InvPiece& p, double u, double v, double* r, double* s) {
    *r = p.o[0] + u * p.e1[0] + v * p.e2[0];
    *s = p.o[1] + u * p.e1[1] + v * p.e2[1];
}
