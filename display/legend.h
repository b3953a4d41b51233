// The legend beside the drawing canvas: the band colours of the scale in use as a vertical
// bar, the lowest band at the bottom, each boundary labelled with its level value, and a
// marked tick where det J is 0.
// It lives on a canvas of its own, the optional `legend` of the layout.
#pragma once

#include "gui/gui.h"

namespace draw {
struct Canvas;
}

// The legend's canvas; null when the layout has no legend. Owned here: lgdOpen and lgdClose.
extern draw::Canvas* lgdCanvas;

// Opens the legend's canvas on a canvas element of the layout and draws the legend. Does
// nothing for a null handle, or when no canvas can be opened on it.
void lgdOpen(gui::Handle legend);
// Releases the legend's canvas; the legend is not drawn again until the next lgdOpen.
void lgdClose();
// Draws the legend of the colour scale's levels for the loaded element (display/scale.h; a
// blank canvas without an element), then makes the screen canvas active again. Does nothing
// without a legend canvas or with no screen canvas (after the quit action), so the screen
// canvas always stays the active one.
void lgdDraw();
// Gives the active canvas, w x h pixels, what the legend is drawn with: its pixel mapping, the
// white background and the labels' font. The legend's own canvas gets it from lgdOpen; a
// picture that shows the legend elsewhere (an exported figure) calls it on its own canvas.
void lgdSetup(int w, int h);
// The same with every size of the legend (its columns, margins and font) multiplied by scale
// (at least 1; any other value counts as 1), for a figure whose texts grow with it. The scale
// holds until the next lgdSetup or lgdSetupScaled.
void lgdSetupScaled(int w, int h, double scale);
// Draws the legend, as lgdDraw does, on the active canvas given lgdSetup: cleared, then the
// bands and levels of the loaded element (nothing more without an element). Needs no window.
void lgdPaint();
// Fits the legend's pixel mapping to a new size of its canvas, w x h pixels. Nothing without
// a legend canvas or a screen canvas.
void lgdResize(int w, int h);
