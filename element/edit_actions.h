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

// Where every change of the element made by undo, redo, a typed coordinate or "Restaurar"
// ends: rebuilds the grid, redraws the element in the current view (the help screen when no
// element is left), writes the idle prompt and updates the title and the controls.
void edtElementChanged();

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
