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
// With the layout's optional split `parentSplit` between the two, the toggle also puts its
// handle where both have that size.
int drvParentBeside(gui::Handle item);
// MOVE_CB of the split `parentSplit`: the user has dragged the handle between the element
// canvas and the parent view. The parent view becomes a square as wide as its pane, from its
// size at start-up up to the size "Elemento pai ao lado" gives it, where the handle stops;
// "Elemento pai ao lado" goes off, and the side is kept in the user's configuration.
int drvParentSplit(gui::Handle split, int first, int second);
// RESIZE_CB of that split: in a new size of the window the handle's stop follows, and a parent
// view larger than it comes down to it.
int drvParentSplitResize(gui::Handle split, int first, int second);
// At start-up, after the views are open: "Elemento pai ao lado", or else the side the parent
// view was dragged to, as the user's configuration kept them; nothing without the item (the
// split) or a kept choice.
void cmdRestoreParentView();
