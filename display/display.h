// Drawing of the loaded element on the active canvas: bands, grid lines, node marks; the XOR
// preview of a drag; the repaint entry.
#pragma once

// 1 while full drawings show the grid lines (the start), 0 while they are hidden. Written by
// its menu command (drvGridLines), read by the drawing.
extern int dspGridLines;

// The screen canvas's attributes, once at start-up; builds the band palette.
void dspSetupCanvas();
// Full drawing in replace mode: clear, colour bands (in the colour scale of display/scale.h),
// grid lines (unless hidden), the zero level of det J, node marks, and when those view options
// are on the points of a rule (display/points.h), the minimum's marker (display/minmark.h) and
// the node numbers (display/nodenumbers.h).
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
