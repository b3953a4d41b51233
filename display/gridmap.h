// The grid's samples mapped once onto the active canvas, for the figures drawn through them:
// the band fill's cells and the grid lines. Each redraw maps the grid anew, since the grid,
// the window and the canvas may all have changed since the last one, and draws both through
// that one mapping; the drag's preview, drawn twice over one grid (to draw and to erase it),
// maps it once.
#pragma once

#include "draw/draw.h"

// Maps every sample of sdvGrid onto the active canvas, unless the points hold that mapping of
// that grid already (the last mapping was gmpMap's, and neither the grid nor the mapping onto
// the active canvas has changed since). Returns 0, mapping nothing, when there is no grid or
// the active canvas does not draw through mapped points (a hard-copy target); the caller then
// draws through the general calls. Else 1.
int gmpMap();
// gmpMap in steps: gmpBegin readies the mapping and returns as gmpMap does, mapping no row;
// after a 1, gmpMapRow(i) maps row i (0..sdvNumDiv). The grid is mapped once every row is.
int gmpBegin();
void gmpMapRow(int i);
// The mapped samples of the grid last mapped, row after row.
const draw::MappedPoint* gmpPoints();
// Where each row of the grid last mapped begins in gmpPoints (grdRowStart's values).
extern const int* gmpRowStarts;
// Where sample j of row i lies in gmpPoints: its index is gmpRowStart(i) + j.
inline int gmpRowStart(int i) { return gmpRowStarts[i]; }
