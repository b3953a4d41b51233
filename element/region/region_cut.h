// Cutting a piece of the parent element in two by de Casteljau's algorithm at 1/2, as
// element/certify/bounds.cpp cuts its pieces, for the region of a node (element/region/region.h): the choice
// of the cut, the halves of each array of Bernstein coefficients (layout as BezDetJ) and the
// corners of the halves.
//
// A piece is a square [v[0][0], v[1][0]] x [v[0][1], v[1][1]] in (r, s), or a triangle with
// vertices V0, V1, V2 at v[0], v[1], v[2], to which the Bernstein powers i, j and k belong.
// A triangle is always cut across its edge V0-V1, after relabelling its vertices so that the
// edge chosen becomes V0-V1.
#pragma once

// The largest degree of det J the pieces hold: that of the cubic triangle.
constexpr int kRgnMaxDegree = 4;
constexpr int kRgnMaxCoefs = (kRgnMaxDegree + 1) * (kRgnMaxDegree + 1);

// Relabels a triangle so that edge e becomes V0-V1: one array of coefficients, in place, and
// the vertices.
void rgnRotateArray(int d, int e, double* c);
void rgnRotateVertices(int e, double (*v)[2]);

// The halves of one array of coefficients: a square's across direction dir, a triangle's
// across its edge V0-V1 (dir ignored).
void rgnHalveArray(int family, int d, int dir, const double* from, double* a, double* b);

// The corners of the halves a and b from those of the piece, and the parent points of the
// corners new to them, each with the index of its coefficient in a. Returns their count: 2 for
// a square, 1 for a triangle.
int rgnHalveVertices(int family, int d, int dir, const double (*v)[2], double (*a)[2],
                     double (*b)[2], double (*fresh)[2], int* index);

// The whole parent element: its corners into v, as above.
void rgnRootVertices(int family, double (*v)[2]);

// The corners of a piece with the indices of their coefficients: count, parent points, index.
int rgnCorners(int family, int d, const double (*v)[2], double (*at)[2], int* index);
