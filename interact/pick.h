// Picking a node with the left mouse button and dragging it with an XOR preview.
#pragma once

#include "gui/gui.h"

// The drag's state, owned by this module: written by the press, the motions and the release
// (and pckLastPicked by every pick), read by the commands that must wait for a drag to end.
extern int pckDragging;      // a drag is in progress
extern int pckSelected;      // index of the dragged node, -1 for none
extern int pckFirstMove;     // no preview is on the screen yet
extern double pckTolerance;  // half the side of the pick box, world units
extern int pckLastPicked;    // the node the last successful pick selected, -1 before any
// The view option "Cores durante o arraste": 1 while each motion of a drag redraws the whole
// picture of the moved element (bands, grid, nodes), 0 (the start) for the XOR rubber band
// over the old picture. Written by its menu command, read at the first motion of each drag.
extern int pckColoursFollow;

// Canvas actions: BUTTON_CB and MOTION_CB. A left press and release on the same pixel with
// no motion between them moves nothing and redraws nothing; when that press was the second
// of a double click on a node, the node's coordinates form opens. Every drag that moved the
// element is one step of the edit history.
int drvMouseBt(gui::Handle canvas, int button, int pressed, int x, int y, const char* status);
int drvMouseMv(gui::Handle canvas, int x, int y, const char* status);

// 2 % of the shorter side of the active canvas's window.
void pckUpdateTolerance();
// Rounds both to the nearest multiple of 0.01; exact halves go toward zero.
void pckRoundPoint(double* x, double* y);
// Selects the first node (in index order) whose box of half-side tolerance holds (x, y).
// Returns 1 when one was selected.
int pckPick(double x, double y, double tolerance);
// One step of the drag: erase the old preview, move the node, rebuild, draw the new preview;
// or, while the colours follow the drag, move the node, rebuild and redraw the picture.
void pckDragMove(double x, double y);
// Ends the drag: the node at (x, y) as one step of the history (from the element as it was
// at the press), then everything rebuilt and the picture fully redrawn.
void pckDragEnd(double x, double y);
