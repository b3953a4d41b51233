// The certified minimum of det J marked on the picture, on request: a ring that shows on every
// band colour at the image of the parametric point where the smallest det J was found
// (bdsBounds.minR, minS), with the value beside it; while the bands paint the scaled Jacobian
// or the inverse condition number, the certified minimum of that measure instead.
#pragma once

#include <string>

#include "draw/draw.h"

// The view option: 1 while the minimum is marked; 0 at start-up. Written by its menu command
// (drvMinMark), read by mmkDraw and by the parent view.
extern int mmkShown;

// The parametric point of the certified minimum marked: det J's (bdsBounds.minR, minS), or
// that of the scaled Jacobian or the inverse condition number while the bands paint one of them
// (cbyMinimum). Returns 0, leaving r and s untouched, without an element or without bounds.
int mmkParamPoint(double* r, double* s);
// The world point of mmkParamPoint. Returns 0, leaving x and y untouched, without an element
// or without bounds.
int mmkWorldPoint(double* x, double* y);
// The text beside the marker: the smallest det J found, four significant digits with a point;
// "" without bounds or when the value does not fit a double in true units. While a measure of
// the quality is painted, the value found at its minimum, three significant digits.
std::string mmkLabel();
// Draws the marker centred on the world point (x, y) of the active canvas, whatever the
// option: a black square 11 pixels wide holding a white ring and a black centre of 3 x 3
// pixels, and the label in black with a white halo right of it (left of it where the right
// side would leave the window). The write mode is left as it was.
void mmkDrawMarker(double x, double y, const std::string& label);
// A marker of that make without a label, in any size: a black square of 2 outer + 1 pixels,
// a white one of 2 ring + 1 inside it and a centre of 2 centre + 1 pixels in the colour
// centreColor, about the pixel nearest to the world point (x, y). The write mode is left as
// it was.
void mmkDrawSquareMark(double x, double y, int outer, int ring, int centre, draw::Color centreColor);
// The marker of the loaded element's minimum on the active canvas when the option is on (drawn
// by the full drawing, so print, clipboard and export show it too). Nothing without an element,
// without bounds or while the option is off.
void mmkDraw();
