// The view's options and pointer commands beyond the key map: the grid lines, the zero level,
// the minimum's marker, the node numbers, the colours during a drag, the wheel's zoom, the
// legend canvas's events and the probe's end. The options redraw the parent view too
// (display/parent.h), which shows them as well.
#pragma once

#include "gui/gui.h"

// The on/off item "Linhas da grade": shows or hides the grid lines as the item's VALUE says,
// and turns the layout's optional item gridAutoItem off.
int drvGridLines(gui::Handle item);
// The on/off item "Linhas da grade automáticas": on, the lines are drawn only while a cell is
// at least kDspGridAutoPixels across on the canvas drawn on, the outline always; off, as the
// layout's optional item gridLinesItem says (shown without it).
int drvGridAuto(gui::Handle item);
// The on/off item of the zero level: takes the option from the item's VALUE ("ON" or "OFF"; a
// null handle or another value flips it) and redraws the element, if one is loaded.
int drvZeroLevel(gui::Handle item);
// The on/off item "Marcar det J < 0": takes the option of the hatch (display/hatch.h) from the
// item's VALUE as drvZeroLevel does and redraws the element (unless a drag is in progress,
// whose release redraws it) and the parent view.
int drvHatchNegative(gui::Handle item);
// The on/off item "Marcar o mínimo de det J": takes the option from the item's VALUE as
// drvZeroLevel does and redraws the element and the parent view, if an element is loaded.
int drvMinMark(gui::Handle item);
// The on/off item "Números dos nós": takes the option from the item's VALUE as drvZeroLevel
// does and redraws the element, if one is loaded and no drag is in progress.
int drvNodeNumbers(gui::Handle item);
// The on/off item "Cores durante o arraste": takes the option from the item's VALUE as
// drvZeroLevel does; the drags begun from then on redraw the picture at each motion
// (interact/pick.h).
int drvDragColours(gui::Handle item);
// The canvas's WHEEL_CB: zooms about the point under the pointer, one notch by the factor of
// a zoom key; nothing while a node is being dragged.
int drvWheelZoom(gui::Handle, float delta, int x, int y, const char* status);
// Canvas actions of the legend: ACTION (repaint) draws it; RESIZE_CB fits its pixel mapping
// to the new size.
int drvLegendRedisplay(gui::Handle, float, float);
int drvLegendResize(gui::Handle, int w, int h);
// The drawing canvas's LEAVEWINDOW_CB: the pointer has left, the readout shows the element's
// line again, and the linked pointer's crosses and the Jacobian's arrows are erased.
int drvProbeLeave(gui::Handle);
