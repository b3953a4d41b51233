// Two measures of the quality of the map at a point, beyond the sign of det J: the scaled
// Jacobian and the inverse condition number. Both are taken of M = J W^-1, where J is the
// Jacobian of the map (columns the tangents t_r = (x_r, y_r) and t_s = (x_s, y_s)) and W the
// Jacobian of the ideal element of the family (the square for quadrilaterals, the equilateral
// triangle for triangles), so that the ideal shape scores 1 whatever its size, place and
// rotation, a degenerate point 0 and an inverted one less than 0; both lie in [-1, 1].
//
// - The scaled Jacobian SJ = det M / (|m1| |m2|), m1 and m2 the columns of M: the sine of the
//   angle between them. With N = det M and P = m1 . m2, SJ = N / sqrt(N^2 + P^2). For a
//   quadrilateral M is J itself (up to a factor that cancels): SJ = det J / (|t_r| |t_s|). For
//   a triangle SJ depends on which side of the element W lays along the first axis; the
//   measure is the smallest of the three values. With W along the side of direction e1 out of
//   a corner whose other side is e2, m1 = e1 and m2 = (2 e2 - e1) / sqrt(3), the side and its
//   median, so that SJ = 2 det J / sqrt(4 det J^2 + Q^2) with, per side,
//     Q = 2 t_r . t_s - |t_r|^2   (side from node 3 to node 1),
//     Q = |t_r|^2 - |t_s|^2       (side from node 1 to node 2),
//     Q = |t_s|^2 - 2 t_r . t_s   (side from node 2 to node 3).
// - The inverse condition number ICN = 2 det M / |M|_F^2, 1 / kappa of the Frobenius condition
//   number: for a quadrilateral 2 det J / (|t_r|^2 + |t_s|^2), for a triangle
//   sqrt(3) det J / (|t_r|^2 + |t_s|^2 - t_r . t_s) (the same for every side W lays along).
//
// Where a tangent vanishes (SJ) or both do (ICN) the measure is 0, its limit from the valid side.
#pragma once

struct Node;
struct ElementType;

// The measures from the tangents of the map at a point, for the family (1 triangular, 0
// quadrilateral). Finite for every finite tangents: they are scaled by a power of two first.
// NaN when a tangent component is not finite.
double msrScaledJacobian(int family, double xr, double yr, double xs, double ys);
double msrInverseCondition(int family, double xr, double yr, double xs, double ys);

// Both measures of the element of that type with those nodes at the parent point (r, s).
// Returns 0, and leaves *sj and *icn untouched, for a null type.
int msrAt(const ElementType* type, const Node* nodes, double r, double s, double* sj,
          double* icn);

// The smallest values engineers accept for each measure: SJ 0.3 for quadrilaterals and 0.5 for
// triangles, ICN 0.25 (a condition number of 4) and 1 / 1.3 (about 0.769).
double msrScaledJacobianAcceptable(int family);
double msrInverseConditionAcceptable(int family);
