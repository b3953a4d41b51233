// Hatching over every part of the element where det J < 0, on request (picOptions
// .hatchNegative): diagonal pairs of a black and a white line, which show on every band colour
// and in grey. The negative part is found in the grid's cells as the zero level is (linear
// along the cells' sides, the mean of the corners deciding a cell whose corners alternate in
// sign), so the hatch ends where the zero level runs; where the element folds over itself,
// every point covered by a negative part is hatched, whatever covers it too.
#pragma once

// Where a grid sample (row i, sample j) is drawn: its world point on the active canvas.
using HchPosition = void (*)(int i, int j, double* x, double* y);

// Draws the hatch of the grid's negative part (det J of sdvGrid) on the active canvas, whose
// world units per pixel are ux across and uy up (as vwScreenPixel gives them), the samples
// placed by `position`; lines are clipped to the canvas's window. Nothing without a grid, for a
// size that is not positive and finite, for a window more than 10^15 pixels from the origin,
// or when no sample is negative. Draws in replace mode
// and leaves the foreground black.
void hchDrawGrid(HchPosition position, double ux, double uy);
// The hatch over the element's negative part on the active canvas, when the option is on;
// nothing without an element or a grid, or while the option is off.
void hchDrawElement();
