// Start-up and shutdown of the program.
#pragma once

#include "gui/gui.h"

// Runs the whole program with the layout file of that name (the program uses "zemlo.led" in
// the current directory). Returns the exit status: 0 after a normal end, 1 when the layout
// cannot be loaded or lacks one of the elements the program needs.
int drvRun(int& argc, char** argv, const char* layoutFile);

// Quit action: releases the screen canvas and returns kClose.
int drvExit(gui::Handle);
