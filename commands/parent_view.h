// The parent view's canvas events: the layout's optional canvas `parent` binds them.
#pragma once

#include "gui/gui.h"

// ACTION (repaint): draws the parent view.
int drvParentRedisplay(gui::Handle, float, float);
// RESIZE_CB: fits the view to its canvas's new size and redraws it.
int drvParentResize(gui::Handle, int w, int h);
// MOTION_CB: the pointer over the view shows its point of the parent element on the drawing
// canvas (a cross at x(r, s)) and in the readout; nothing while a node is being dragged.
int drvParentMotion(gui::Handle, int x, int y, const char* status);
// LEAVEWINDOW_CB: the pointer has left the view; the cross is erased and the readout shows the
// element's line again.
int drvParentLeave(gui::Handle);

// The on/off item "Elemento pai ao lado" (the layout's optional parentBesideItem): on, the
// parent view and the element canvas share the width the two have, the parent view a square no
// taller than the element canvas; off, the parent view's size at start-up (its canvas's
// RASTERSIZE). The choice is kept in the user's configuration.
int drvParentBeside(gui::Handle item);
// At start-up, after the views are open: "Elemento pai ao lado" as the user's configuration
// kept it; nothing without the item or a kept choice.
void cmdRestoreParentView();
