// Drawing of the loaded element on the active canvas: bands, grid lines, node marks; the XOR
// preview of a drag; the repaint entry.
#pragma once

// The grid lines of full drawings: shown (the start), hidden, or automatic (shown only while
// a cell of the grid is at least kDspGridAutoPixels across on the canvas drawn on; the outline
// otherwise). Written by its menu commands (drvGridLines, drvGridAuto) and the command line,
// read by the drawing of the element and of the parent view.
constexpr int kDspGridOff = 0;
constexpr int kDspGridOn = 1;
constexpr int kDspGridAuto = 2;
constexpr double kDspGridAutoPixels = 4.0;
extern int dspGridLines;
// Whether a full drawing on the active canvas draws the grid lines now: as dspGridLines says,
// and under the automatic lines whether a cell is at least kDspGridAutoPixels across there
// (the geometric mean of its sides, from the nodes' bounding box over n).
bool dspGridLinesDrawn();
// The width of a grid's inner lines on a canvas whose lines are `width` pixels wide (a figure's
// grow with it), for cells `cell` pixels across: that width where a cell is at least
// kDspGridAutoPixels times as wide, else the width the cells leave room for, at least 1; so
// that a fine grid is not painted over by its lines. The outline drawn alone keeps the
// canvas's width.
int dspGridLineWidth(int width, double cell);

// The screen canvas's attributes, once at start-up; builds the band palette.
void dspSetupCanvas();
// The active canvas's marks and font (those of dspSetupCanvas) and the node numbers' sizes
// (nnrScale) times scale (at least 1; any other value counts as 1), for a figure whose texts
// grow with it; dspSetTextScale(1) puts the screen's sizes back.
void dspSetTextScale(double scale);
// Full drawing in replace mode: clear, colour bands (in the colour scale of display/scale.h),
// the hatch of the negative part when it is asked for (display/hatch.h), grid lines (unless
// hidden; the outline while the automatic lines leave them out), the zero level of det J,
// node marks, and when those view options are on the points of a rule (display/points.h), the
// minimum's marker (display/minmark.h) and the node numbers (display/nodenumbers.h).
void dspRedraw();
// The help screen when no element is loaded, else the full drawing and the default message.
void dspRedisplay();
// Grid lines (the outline while they are hidden) and node marks in XOR mode; drawing it twice
// restores the canvas.
void dspXorPreview();
// The grid lines as open polylines: black, or white in XOR mode.
void dspDrawGridLines();
// The element's sides only, drawn as dspDrawGridLines draws them.
void dspDrawOutline();
// One mark per node: red, or white in XOR mode.
void dspDrawNodes();
