// The inverse of the loaded element's map: the parametric point (r, s) whose image is a given
// world point, found by Newton's method from the grid's samples.
#pragma once

// How far outside the parent element a point found may lie and still count as inside.
constexpr double kInvInside = 1e-9;

// Looks for (r, s) in the parent element (within kInvInside) that the map takes to (x, y):
// Newton's method with the Jacobian of the shape functions, started from the grid sample
// nearest to (x, y) and, should that fail, from the next nearest ones. Returns 1 with r, s and
// det J at that point; returns 0, leaving them untouched, without an element or a grid, or when
// no start led to such a point (the world point lies outside the element).
int invLocate(double x, double y, double* r, double* s, double* det);
