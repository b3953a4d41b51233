// The colour scale's commands, the items of the submenus "Vista → Escala de cores" and
// "Vista → Paleta". The scale: the
// element's own levels, levels centred on zero, and levels locked at typed limits
// (display/scale.h). Each redraws the picture (not during a drag, whose release redraws it)
// and refreshes the legend and the readout. The layout's optional items scaleElementItem,
// scaleCentredItem and scaleFixedItem, on/off items, show which scale is in use.
#pragma once

#include "gui/gui.h"

// "do elemento": the bands from the grid's smallest to its largest det J, as at start-up.
int drvScaleElement(gui::Handle);
// "centrada em zero": the bands symmetric about 0, five on each side of it; the palette
// becomes the diverging one unless the user has chosen a palette (display/options.h).
int drvScaleCentred(gui::Handle);
// "fixa...": a form with the minimum and the maximum, filled with the limits of the levels in
// use; OK without typing locks those very levels, typed limits lock ten levels from the
// minimum to the maximum. A limit that is not a finite number written with a point, a
// minimum not below the maximum, or limits too close for ten distinct levels are refused with
// a message box, and nothing changes; Cancel changes nothing.
int drvScaleFixed(gui::Handle);
// The palette items "arco-íris", "sequencial" and "divergente": the bands in that palette
// from now on, whatever the scale; the picture, the legend and the parent view are redrawn as
// for a new scale. The layout's optional on/off items paletteRainbowItem,
// paletteSequentialItem and paletteDivergingItem show the palette in use.
int drvPaletteRainbow(gui::Handle);
int drvPaletteSequential(gui::Handle);
int drvPaletteDiverging(gui::Handle);
