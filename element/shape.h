// The isoparametric map of the loaded element: world position and Jacobian determinant at a
// parametric point (r, s). Triangles use area coordinates r, s of nodes 1 and 2 (t = 1 - r - s
// belongs to node 3); quadrilaterals the square -1..1 in r and s.
#pragma once

// Scratch arrays of the last evaluation: shape function values, and dN/dr, dN/ds per node.
extern double shpN[8];
extern double shpDN[8][2];

// World position of (r, s). Returns 0 and leaves x and y untouched when no element is loaded.
int shpPosition(double r, double s, double* x, double* y);
// Jacobian determinant at (r, s). Returns 0 and leaves det untouched when no element is loaded.
int shpDetJ(double r, double s, double* det);

// Per element type: the shape functions into shpN, their derivatives into shpDN.
void shpFuncT3(double r, double s);
void shpFuncQ4(double r, double s);
void shpFuncT6(double r, double s);
void shpFuncQ8(double r, double s);
void shpDerivT3(double r, double s);
void shpDerivQ4(double r, double s);
void shpDerivT6(double r, double s);
void shpDerivQ8(double r, double s);

// Fills jac with J11 = dx/dr, J12 = dy/dr, J21 = dx/ds, J22 = dy/ds from the first count
// nodes and derivative pairs, and returns J11 * J22 - J12 * J21.
struct Node;
double shpJacobianDet(int count, const Node* nodes, const double (*dn)[2], double jac[4]);
