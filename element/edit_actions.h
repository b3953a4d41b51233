// Editing the element safely: undo and redo, node coordinates typed into a form, going back
// to the file, and the window title that names the file and shows unsaved changes.
//
// The layout may name the controls of these commands so that they are greyed out while they
// have nothing to do: undoItem, undoButton, redoItem, redoButton, editNodeItem, restoreItem.
// Each is optional.
#pragma once

#include "element/history.h"
#include "gui/gui.h"

// Once at start-up, when the main dialog is known: forgets the history, keeps the dialog's
// title as the program's name for the title bar, and greys out what cannot run yet.
void edtInit();

// How the picture follows a change: redrawn as it stands (dspRedraw), redisplayed with the
// idle prompt or the help screen when no element is left (dspRedisplay), fitted into the
// window (vwFit), or left as it is (a change that changed nothing to see).
enum EdtPicture { kEdtRedraw, kEdtRedisplay, kEdtFit, kEdtKeepPicture };

// Where every change of the element ends, whatever made it (a load, failed or not, a new n,
// the end of a drag, undo, redo, a typed coordinate, "Restaurar"): rebuilds the grid, the
// certified bounds and the probe's search for the element now loaded (releasing them when
// none is), then brings every view in step with it (edtViewsChanged). Nothing shown can go
// on belonging to an element that is gone. Shows the busy cursor on large grids.
void edtElementChanged(EdtPicture picture = kEdtRedisplay);
// The second half of edtElementChanged, for a change that has rebuilt the grid already (a new
// n): the picture as asked, the readout and legend, the title and the controls.
void edtViewsChanged(EdtPicture picture);

// The title bar and the greyed-out state of the controls, from the history and the element.
// Call after anything that changes the element or its file.
void edtUpdateControls();

// Opens the coordinates form for the node of that index (0-based; out of range means node 1),
// focused on x when focusX is 1, else on the node number. A changed node number with the
// coordinates left as they were opens the form again for that node. OK applies the typed
// coordinates exactly; a node number or a coordinate that cannot be used is refused with a
// message box and nothing changes. Does nothing without an element or during a drag.
void edtEditNode(int index, int focusX);

// Actions: undo, redo, the coordinates form for the node picked last, and back to the element
// as last loaded or saved. Each does nothing during a drag or when it has nothing to do.
int drvUndo(gui::Handle);
int drvRedo(gui::Handle);
int drvEditNode(gui::Handle);
int drvRestore(gui::Handle);
