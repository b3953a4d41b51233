// The isoparametric map of the loaded element: world position and Jacobian determinant at a
// parametric point (r, s). Triangles use area coordinates r, s of nodes 1 and 2 (t = 1 - r - s
// belongs to node 3); quadrilaterals the square -1..1 in r and s.
//
// Every element type the program knows is one row of shpTypes: its node count, family,
// parametric node positions and its two routines, the shape functions and their derivatives,
// written once in shape_impl.h for one point and for the vector paths alike. The row is the
// one place of the node order: the Bernstein form (element/certify/bezier.cpp) places each
// node on its lattice by its parametric position, and the opposite numbering
// (element/renumber.cpp) reflects the positions. Adding a type of degree 3 or less is one row
// and two routines (docs/developing.md tells the rest: its tests, sample and manual).
#pragma once

struct Node;

// One point of the grid: its world position and the Jacobian determinant there.
struct Sample {
    double x;
    double y;
    double detJ;
};

// The largest node count of any element type: the capacity of every per-node array.
constexpr int kShpMaxNodes = 10;

// The code paths of the sample routines: one point at a time, or 2, 4 or 8 points side by side
// in the vector registers of SSE2, AVX2 or AVX-512. All give the same bits.
enum ShpPath { kShpScalar, kShpSse2, kShpAvx2, kShpAvx512, kShpNumPaths };

// Position and determinant of the element with these nodes at the len points (r[k], s[k]),
// into out[k]; lo and hi are widened to the smallest and largest determinant with strict
// comparisons, as a scan in point order would, except that of a +0 and a -0 that are both
// the extreme either may be kept. Null for a path this build does not have.
using ShpSampleFn = void (*)(const Node* nodes, int len, const double* r, const double* s,
                             Sample* out, double* lo, double* hi);

// One element type.
struct ElementType {
    const char* name;                   // "T3", "Q4", ...
    int count;                          // node count, as in the element file
    int family;                         // 1 triangular, 0 quadrilateral (as elmFamily)
    int degree;                         // polynomial degree of the map: in each of r and s
                                        // for quadrilaterals, in total for triangles
    double nodes[kShpMaxNodes][2];      // parametric (r, s) of each node, in node order
    // The shape functions at (r, s) into n, and their derivatives dN/dr, dN/ds into dn.
    void (*functions)(double r, double s, double* n);
    void (*derivatives)(double r, double s, double (*dn)[2]);
    // The map of the element with these nodes at (r, s), and its Jacobian determinant; both
    // use the scratch arrays shpN and shpDN.
    void (*position)(const Node* nodes, double r, double s, double* x, double* y);
    double (*detJ)(const Node* nodes, double r, double s);
    // The samples of many points, one routine per code path (index ShpPath).
    ShpSampleFn samples[kShpNumPaths];
};

extern const ElementType shpTypes[];
extern const int shpNumTypes;
// The type with that node count, or null when there is none.
const ElementType* shpTypeOf(int count);
// Whether this build and this processor run the code path (1) or not (0).
int shpPathAvailable(int path);
const char* shpPathName(int path);

// Scratch arrays of the last evaluation: shape function values, and dN/dr, dN/ds per node.
extern double shpN[kShpMaxNodes];
extern double shpDN[kShpMaxNodes][2];

// World position of (r, s). Returns 0 and leaves x and y untouched when no element is loaded.
int shpPosition(double r, double s, double* x, double* y);
// Jacobian determinant at (r, s). Returns 0 and leaves det untouched when no element is loaded.
int shpDetJ(double r, double s, double* det);

// Per element type: the shape functions into shpN, their derivatives into shpDN.
void shpFuncT3(double r, double s);
void shpFuncQ4(double r, double s);
void shpFuncT6(double r, double s);
void shpFuncQ8(double r, double s);
void shpFuncQ9(double r, double s);
void shpFuncT10(double r, double s);
void shpDerivT3(double r, double s);
void shpDerivQ4(double r, double s);
void shpDerivT6(double r, double s);
void shpDerivQ8(double r, double s);
void shpDerivQ9(double r, double s);
void shpDerivT10(double r, double s);

// Fills jac with J11 = dx/dr, J12 = dy/dr, J21 = dx/ds, J22 = dy/ds from the first count
// nodes and derivative pairs, and returns J11 * J22 - J12 * J21.
double shpJacobianDet(int count, const Node* nodes, const double (*dn)[2], double jac[4]);
