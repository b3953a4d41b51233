// The Jacobian determinant of an element written as a polynomial in Bernstein (Bézier) form on
// the parent element, with a rigorous bound on the rounding of its coefficients. The
// determinant of every element type is a polynomial in (r, s); in this form its coefficients
// bound it from below and above, and the coefficients at the corners of the parent element are
// its values there.
//
// The expansion works in scaled units: the node coordinates are taken relative to the centre of
// their bounding box and multiplied by an exact power of two, 2^-shift, that brings their
// largest magnitude into [0.5, 1). det J of the element is then the polynomial times
// 2^(2 shift) exactly, so that the expansion neither overflows nor underflows wherever the
// element lies and whatever its size.
//
// Coefficient layout, d the degree, k = d - i - j for triangles:
// - quadrilaterals, tensor form on the square: coefs[i * (d + 1) + j] multiplies
//   B_i(u) B_j(v), B_i(u) = C(d, i) u^i (1 - u)^(d - i), with u = (r + 1) / 2, v = (s + 1) / 2;
// - triangles, on the parent triangle: coefs[i * (d + 1) + j] multiplies
//   d! / (i! j! k!) r^i s^j t^k, t = 1 - r - s; entries with i + j > d are not used.
#pragma once

#include "element/shape.h"

struct Node;

// The highest degree of a determinant the expansion holds: the cubic triangle's, the largest
// of the types of shpTypes (the capacity of every array of coefficients and of the pieces of
// the search, element/certify/search.h).
constexpr int kBezMaxDegree = 4;
constexpr int kBezMaxCoefs = (kBezMaxDegree + 1) * (kBezMaxDegree + 1);

// det J of one element in Bernstein form, in scaled units.
struct BezDetJ {
    int family;                   // 1 triangular, 0 quadrilateral (as ElementType::family)
    int degree;                   // the degree d of the layout above
    int shift;                    // coordinates were multiplied by 2^-shift: det J in true
                                  // units is the polynomial times 2^(2 shift)
    double coefs[kBezMaxCoefs];   // the computed coefficients; unused entries are 0
    double error;                 // every coefficient of the exact det J of the stored node
                                  // doubles lies within error of coefs[i] (scaled units)
    double diagonal2;             // the squared diagonal of the nodes' bounding box (scaled)
};

// The degree of det J for an element type: 2p - 1 in each of r and s for quadrilaterals whose
// map has degree p in each, 2 (p - 1) in total for triangles of total degree p; -1 for null.
int bezDetDegree(const ElementType* type);

// Expands det J of the element of that type (a row of shpTypes) with those nodes into *out.
// The control points come from the row alone: each node's parametric position is its point of
// the Bernstein lattice of the map's degree, and a point of the lattice without a node takes
// the map's value there from the row's shape functions. Returns 0, and leaves *out undefined,
// when the type is null, is not one the expansion holds (a degree above 3, a node off the
// lattice or on another's point, a point without a node whose weights are not exact dyadic
// fractions), or a node coordinate is not a finite number.
int bezExpandDetJ(const ElementType* type, const Node* nodes, BezDetJ* out);

// det J of an element as an affine function of the position of one of its nodes, k. With
// node k at the world point (centreX + qx 2^shift, centreY + qy 2^shift), every coefficient of
// det J in scaled units (layout and units as BezDetJ) is
//   base[i] + slopeX[i] qx + slopeY[i] qy:
// the node enters one column of J through its x and the other through its y, so that the
// product of its two coordinates cancels in the determinant. The centre and the power of two
// are those of the bounding box of the other nodes (of all nodes when the others coincide),
// so that neither depends on where node k is.
struct BezNodeDetJ {
    int family;                   // as BezDetJ
    int degree;
    int shift;
    double centreX, centreY;      // the world point of q = 0 (rounded; exact as stored)
    double base[kBezMaxCoefs];    // det J with node k at the centre
    double slopeX[kBezMaxCoefs];  // the change of each coefficient per unit of qx
    double slopeY[kBezMaxCoefs];  // the same per unit of qy
    // Each coefficient of the exact affine map of the stored node doubles lies within these
    // of the computed one (scaled units), array by array.
    double baseError, slopeXError, slopeYError;
    double diagonal2;             // the squared diagonal of the bounding box above (scaled)
};

// Expands det J of the element of that type with those nodes as an affine function of the
// position of node k (0-based) into *out. Returns 0, and leaves *out undefined, when the type
// is null or not one bezExpandDetJ holds, k is out of range, or a node coordinate is not
// finite.
int bezExpandNodeDetJ(const ElementType* type, const Node* nodes, int k, BezNodeDetJ* out);

// Quadratic forms of the map's tangents t_r = (x_r, y_r) and t_s = (x_s, y_s) in Bernstein
// form, all of one degree and in the scaled units of BezDetJ: form k is
//   w[k][0] det J + w[k][1] |t_r|^2 + w[k][2] t_r . t_s + w[k][3] |t_s|^2,
// w small integers. The degree is that of the largest product: 2p in each of r and s for
// quadrilaterals whose map has degree p (det J and t_r . t_s raised from 2p - 1), 2 (p - 1)
// for triangles of degree p, so that any two forms are fractions of one degree.
constexpr int kBezMaxForms = 5;
struct BezForms {
    int family;                                 // as BezDetJ
    int degree;                                 // bezFormDegree
    int shift;                                  // as BezDetJ: each form in true units is the
                                                // polynomial times 2^(2 shift)
    int count;                                  // the forms held
    double coefs[kBezMaxForms][kBezMaxCoefs];   // layout as BezDetJ; unused entries 0
    double error[kBezMaxForms];                 // every coefficient of the exact form of the
                                                // stored node doubles lies within error[k]
};

// The degree of the forms for an element type (see BezForms); -1 for null.
int bezFormDegree(const ElementType* type);

// Expands count (1 to kBezMaxForms) forms with those weights of the element of that type with
// those nodes into *out. Returns 0, and leaves *out undefined, when the type is null or not
// one bezExpandDetJ holds, count is out of range, or a node coordinate is not a finite number.
int bezExpandForms(const ElementType* type, const Node* nodes, int count,
                   const double (*weights)[4], BezForms* out);

// The value of an expansion at the parent point (r, s), by de Casteljau's algorithm, in the
// units of its coefficients.
double bezEvaluate(int family, int degree, const double* coefs, double r, double s);
