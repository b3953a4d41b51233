// Drawing of the loaded element on the active canvas: bands, grid lines, node marks; the XOR
// preview of a drag; the repaint entry.
#pragma once

// The screen canvas's attributes, once at start-up; builds the band palette.
void dspSetupCanvas();
// Full drawing in replace mode: clear, colour bands, grid lines, the zero level of det J
// when that view option is on (display/zerolevel.h), node marks.
void dspRedraw();
// The help screen when no element is loaded, else the full drawing and the default message.
void dspRedisplay();
// Grid lines and node marks in XOR mode; drawing it twice restores the canvas.
void dspXorPreview();
// The grid lines as open polylines: black, or white in XOR mode.
void dspDrawGridLines();
// One mark per node: red, or white in XOR mode.
void dspDrawNodes();
