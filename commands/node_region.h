// The valid region of a node: showing it, and moving the node to its best position.
#pragma once

#include "gui/gui.h"

// The on/off item "Região válida do nó": takes the option from the item's VALUE ("ON" or
// "OFF"; a null handle or another value flips it), computes the region of the node picked
// last, and redraws the element (unless a drag is in progress: its release redraws) and the
// readout.
int drvNodeRegion(gui::Handle item);

// "Melhor posição do nó": moves the node picked last to the position in its region where the
// certified ratio min det J / max det J is greatest, as one step of the edit history, and
// the readout shows the ratio before and after. A message box says why nothing moved: no
// element, no node picked yet, or no position of that node makes the element valid. Nothing
// while a drag is in progress.
int drvBestPosition(gui::Handle item);
