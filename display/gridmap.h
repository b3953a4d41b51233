// The grid's samples mapped once onto the active canvas, for the figures drawn through them:
// the band fill's cells and the grid lines. Each drawing maps the grid anew, since the grid,
// the window and the canvas may all have changed since the last one.
#pragma once

#include "draw/draw.h"

// Maps every sample of sdvGrid onto the active canvas. Returns 0, mapping nothing, when there
// is no grid or the active canvas does not draw through mapped points (a hard-copy target);
// the caller then draws through the general calls. Else 1.
int gmpMap();
// The mapped samples of the grid last mapped, row after row.
const draw::MappedPoint* gmpPoints();
// Where sample j of row i lies in gmpPoints: its index is gmpRowStart(i) + j.
int gmpRowStart(int i);
