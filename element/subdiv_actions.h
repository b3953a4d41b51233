// The subdivision-count action.
#pragma once

#include "gui/gui.h"

// Asks for the number of subdivisions, rebuilds and redraws.
int drvNumSdv(gui::Handle);
