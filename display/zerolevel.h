// The zero level of det J drawn over the bands, on request: where the element turns inside out.
#pragma once

// The view option: 1 while the zero level is drawn; 0 at start-up. Written by its menu command
// (drvZeroLevel), read by zlvDraw.
extern int zlvShown;

// Draws the zero level of det J on the active canvas when the option is on: in every cell of
// the grid the level is found by linear interpolation along the cell's edges, as the band
// boundaries are, and drawn as a black line five pixels wide with a white core, which shows
// on every band colour. Nothing without an element or a grid, or while the option is off.
void zlvDraw();
