// The subdivision grid: the parent element cut into n parts per side, every grid point mapped
// into the world with its Jacobian determinant; the determinant range and the ten band levels.
#pragma once

#include "element/shape.h"

// The grid of the loaded element, owned by this module: written only by sdvSetNumDiv,
// sdvRebuild and sdvRelease; read by the views, the probe's users and the tests.
// n, the subdivisions per side: 10 at start-up, never below 2.
extern int sdvNumDiv;
// n + 1 rows, sdvGrid[i][j]; triangular rows hold i + 1 samples, quadrilateral rows n + 1.
// Null when no grid exists.
extern Sample** sdvGrid;
extern double sdvDetMin;
extern double sdvDetMax;
// Band boundaries: sdvDetMin, eight accumulated steps of (max - min) / 9, then sdvDetMax.
extern double sdvLevels[10];
// Changes whenever the grid's samples may change (each build of the grid and each release):
// what was made from the samples while it had one value still holds while it has that value.
extern unsigned long sdvGeneration;

// Rebuilds everything for n subdivisions, the certified bounds of det J (bdsBounds) and the
// certified quality (qlyBounds) included.
// Ignores n < 2 (returns 0). Returns 0 and changes nothing when the grid for n cannot be held
// in memory (the new grid of the larger family and the old one, held together while the new
// one is made, above the memory limit); else 1.
int sdvSetNumDiv(int n);
// The memory limit of sdvSetNumDiv, in bytes: half of the physical memory within what the
// process may still take (memAvailable in base/memory.h), or the given
// number of bytes when it is above 0 (tests try the limit with small grids).
void sdvSetMemoryLimit(double bytes);
// Rebuilds the grid, the determinant range, the levels, the certified bounds of det J
// (bdsBounds) and the certified quality (qlyBounds) for the current element and n. Without an
// element the grid is released (sdvGrid null), the range is 0 to 0 and the bounds and the
// quality belong to no element.
void sdvRebuild();
// Frees the grid.
void sdvRelease();
// The extremes of the samples' x and y. Returns 0 (places untouched) when no element is loaded.
int sdvBoundingBox(double* xmin, double* xmax, double* ymin, double* ymax);
