// The parent element beside the element: the square -1 <= r, s <= 1 or the triangle of the
// area coordinates (r of node 1 along x, s of node 2 along y) on a canvas of its own, the
// optional `parent` of the layout. It shows the same n x n grid painted in the same bands by
// det J at each (r, s), the grid lines, the zero level and the minimum's marker when those
// options are on, and the nodes at their parametric positions with their numbers. Where the
// element folds, the inverted part lies beside the valid part here, never under it.
//
// Linked pointers: the probe on the drawing canvas shows a cross in this view at every (r, s)
// that maps under the pointer; the pointer over this view shows a cross on the drawing canvas
// at x(r, s) and the point in the readout. Both crosses are drawn in XOR, so drawing one again
// erases it and leaves each picture exactly as it was.
#pragma once

#include <string>

#include "gui/gui.h"

namespace draw {
struct Canvas;
}

// The parent view's canvas; null when the layout has none. Owned here: prnOpen and prnClose.
extern draw::Canvas* prnCanvas;

// Opens the view's canvas on a canvas element of the layout and draws it. Does nothing for a
// null handle, without a screen canvas, or when no canvas can be opened on it.
void prnOpen(gui::Handle canvas);
// Releases the view's canvas; the view is not drawn again until the next prnOpen.
void prnClose();
// Draws the view anew (a blank canvas without an element), then makes the screen canvas active
// again; the crosses of the linked pointers are gone with the old picture. Nothing without the
// view's canvas or without a screen canvas.
void prnDraw();
// The view's canvas now measures w x h pixels: its mapping is fitted anew and it is redrawn.
void prnResize(int w, int h);
// The active canvas's attributes for the parent view: white background, box marks of seven
// pixels (as the nodes on the drawing canvas), the numbers' font.
void prnSetupCanvas();
// The same with the marks, the numbers (their size and their distance from the nodes) and the
// margin multiplied by scale (at least 1; any other value counts as 1), for a figure whose
// texts grow with it. The scale holds until the next prnSetupCanvas or prnSetupCanvasScaled.
void prnSetupCanvasScaled(double scale);
// Draws the parent element's picture on the active canvas, whichever it is: clear, then the
// window fitted to the canvas (the parent element centred with a margin, one scale on both
// axes), bands, grid lines (or the outline while they are hidden), zero level, nodes and their
// numbers, the points of a rule (display/points.h), minimum's marker.
void prnRedraw();

// The probe on the drawing canvas is at the world point (x, y): the crosses in the view move to
// every parametric point that maps there (none outside the element). Nothing without the view.
void prnShowElementPoint(double x, double y);
// The pointer is over the view at the window-layer pixel (x, y) (rows from the top): the cross
// on the drawing canvas moves to x(r, s) (none outside the parent element) and the readout
// shows the point. Nothing without the view or the screen canvas.
void prnShowParentPixel(int x, int y);
// The pointer has left the drawing canvas or the view: every cross is erased.
void prnPointerLeft();
// The drawing canvas has been drawn anew: its cross is gone with the old picture and must not
// be erased. Called by the full drawing (dspRedraw); does nothing unless the screen canvas is
// the active one (a hard copy leaves the screen as it was). While the help screen covers the
// picture (drvHelpShown) no cross is drawn or erased there either.
void prnElementRedrawn();
// The view has been drawn anew: its crosses are gone with the old picture (prnDraw).
void prnParentRedrawn();
// Forgets every cross without drawing, as when the canvases close.
void prnForgetPointers();

// The parametric point under the view's window-layer pixel (x, y). Returns 0 without the view.
int prnPixelToParam(int x, int y, double* r, double* s);
// The readout's line for the parametric point (r, s): "(r, s) = (0.375, -0.45) · (x, y) = (6.5,
// 3.2) · det J = 16", or "(r, s) = (1.2, 0) · fora do elemento pai"; "" without an element.
std::string prnProbeText(double r, double s);
