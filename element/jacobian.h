// The Jacobian matrix of the isoparametric map at one parametric point: J = [x_r x_s; y_r y_s],
// its determinant, its inverse and its condition number, and the tangent vectors dx/dr and
// dx/ds (the columns of J).
#pragma once

struct Node;
struct ElementType;

struct JacMatrix {
    double xr, xs;       // first row: dx/dr, dx/ds
    double yr, ys;       // second row: dy/dr, dy/ds
    double det;          // xr ys - xs yr
    int invertible;      // 1 when det is not 0 and the inverse is finite
    double inv[2][2];    // J^-1 = [r_x r_y; s_x s_y] when invertible, else 0
    double cond;         // the condition number in the 2-norm, sigma_max / sigma_min: 1 for a
                         // rotation times a scale, infinite when J is singular
};

// J of the element of that type with those nodes at (r, s), into *out. Returns 0 (out
// untouched) for a null type or a point or nodes that are not finite.
int jacAt(const ElementType* type, const Node* nodes, double r, double s, JacMatrix* out);
