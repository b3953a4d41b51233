// The Jacobian determinant of an element written exactly as a polynomial in Bernstein (Bézier)
// form on the parent element. The determinant of every element type is a polynomial in (r, s);
// in this form its coefficients bound it from below and above, and the coefficients at the
// corners of the parent element are its values there.
//
// Coefficient layout, d the degree, k = d - i - j for triangles:
// - quadrilaterals, tensor form on the square: coefs[i * (d + 1) + j] multiplies
//   B_i(u) B_j(v), B_i(u) = C(d, i) u^i (1 - u)^(d - i), with u = (r + 1) / 2, v = (s + 1) / 2;
// - triangles, on the parent triangle: coefs[i * (d + 1) + j] multiplies
//   d! / (i! j! k!) r^i s^j t^k, t = 1 - r - s; entries with i + j > d are not used.
#pragma once

#include "element/shape.h"

struct Node;

// The highest degree of a determinant the expansion holds (maps of degree 4 per direction).
constexpr int kBezMaxDegree = 7;
constexpr int kBezMaxCoefs = (kBezMaxDegree + 1) * (kBezMaxDegree + 1);

// The degree of det J for an element type: 2p - 1 in each of r and s for quadrilaterals whose
// map has degree p in each, 2 (p - 1) in total for triangles of total degree p.
int bezDetDegree(const ElementType* type);

// Expands det J of the element of that type with those nodes into coefs and its degree into
// *degree. The map is found from its values on the parent element's lattice of the type's
// degree (type->position), so any row of shpTypes is expanded the same way. Returns 0, and
// leaves coefs undefined, when the type is null or its degree is beyond kBezMaxDegree.
int bezExpandDetJ(const ElementType* type, const Node* nodes, double* coefs, int* degree);

// The value of an expansion at the parent point (r, s), by de Casteljau's algorithm.
double bezEvaluate(int family, int degree, const double* coefs, double r, double s);
