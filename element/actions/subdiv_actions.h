// The subdivision-count action.
#pragma once

#include "gui/gui.h"

// The value shown in the subdivision dialog: 10 at start-up, and the value last typed.
// Owned by drvNumSdv.
extern int sdvAskValue;

// Asks for the number of subdivisions, rebuilds and redraws.
int drvNumSdv(gui::Handle);
