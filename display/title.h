// The title bar and the state of the controls: views of the element's history. The title
// names the file the element was last loaded from or saved to (or, for an element taken from
// the open mesh, "malha.msh: elemento 193"), with "*" while it has unsaved changes; the layout's optional controls undoItem, undoButton, redoItem, redoButton,
// editNodeItem and restoreItem are greyed out while they have nothing to do.
#pragma once

#include "gui/gui.h"

// Takes the main dialog (null for none): its title as the layout gives it is kept as the
// program's name for the title bar; then shows the title and the controls' state.
void ttlOpen(gui::Handle dialog);
// Forgets the dialog; the title is not written again until the next ttlOpen.
void ttlClose();
// The title bar and the greyed-out state of the controls, from the history and the element.
void ttlUpdate();
