// The colour scale's commands, the items of the submenu "Vista → Escala de cores": the
// element's own levels, levels centred on zero, and levels locked at typed limits
// (display/scale.h). Each redraws the picture (not during a drag, whose release redraws it)
// and refreshes the legend and the readout. The layout's optional items scaleElementItem,
// scaleCentredItem and scaleFixedItem, on/off items, show which scale is in use.
#pragma once

#include "gui/gui.h"

// "do elemento": the bands from the grid's smallest to its largest det J, as at start-up.
int drvScaleElement(gui::Handle);
// "centrada em zero": the bands symmetric about 0, the middle one holding it.
int drvScaleCentred(gui::Handle);
// "fixa...": a form with the minimum and the maximum, filled with the limits of the levels in
// use; OK without typing locks those very levels, typed limits lock ten levels from the
// minimum to the maximum. A limit that is not a finite number written with a point, a
// minimum not below the maximum, or limits too close for ten distinct levels are refused with
// a message box, and nothing changes; Cancel changes nothing.
int drvScaleFixed(gui::Handle);
