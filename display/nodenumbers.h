// The nodes' numbers on the picture, on request: each node's number (1 to the node count, as
// the element file and the node form count them) beside its mark.
#pragma once

// The view option: 1 while the numbers are drawn; 0 at start-up. Written by its menu command
// (drvNodeNumbers), read by nnrDraw.
extern int nnrShown;
// The numbers' font and boxes are this many times their screen sizes: 1 but while a figure
// whose texts grow with it is drawn (dspSetTextScale).
extern double nnrScale;

// Draws, when the option is on, each node's number up and right of its mark on the active
// canvas (left or below it where the window ends there): black text in the screen canvas's
// face on a small white box, so that it reads on every band colour and on the grid lines. The box is sized in pixels of the screen canvas,
// so a printed page, whose pixels are finer, gets it at the picture's scale. dspRedraw calls
// it last, so the numbers are on the screen and in every copy of the picture. Nothing without
// an element or while the option is off.
void nnrDraw();
