// Editing the element safely: undo and redo, node coordinates typed into a form, going back
// to the file. Each change ends in rfsElementChanged (display/refresh.h), which brings the
// picture, the figures, the title and the controls in step.
#pragma once

#include <string>

#include "gui/gui.h"

// Opens the coordinates form for the node of that index (0-based; out of range means node 1),
// focused on x when focusX is 1, else on the node number. A changed node number with the
// coordinates left as they were opens the form again for that node. OK applies the typed
// coordinates exactly (numReadTyped: a point, or one comma alone, as the decimal mark); a
// node number or a coordinate that cannot be used is refused with a message box naming it,
// and the form comes back with the texts as typed until they are usable or it is cancelled;
// nothing changes before. Does nothing without an element or during a drag.
void edtEditNode(int index, int focusX);

// A typed node number from 1 to elmNumNodes into *index, 0-based, and 1; or a message box that
// says why the text does not serve, and 0 with *index untouched.
int edtReadNodeNumber(const std::string& text, int* index);

// Actions: undo, redo, the coordinates form for the node picked last, and back to the element
// as last loaded or saved. Each does nothing during a drag or when it has nothing to do.
int drvUndo(gui::Handle);
int drvRedo(gui::Handle);
int drvEditNode(gui::Handle);
int drvRestore(gui::Handle);
// The drawing canvas's DOUBLECLICK_CB, a double click on a node without moving it: the form of
// the node picked by that click, focused on x.
int drvEditClickedNode(gui::Handle);
// "Inverter a numeração": the nodes numbered in the opposite sense (element/renumber.h) as one
// step of the history, so that a clockwise element becomes the valid one it mirrors and undo
// brings the old numbering back. Nothing without an element or during a drag.
int drvReverseNumbering(gui::Handle);
