// The load and save actions and the file selection they share.
#pragma once

#include <cstdio>

#include "gui/gui.h"

// Asks the user for a file with the file dialog and opens it in mode "r" or "w" as a text
// stream; for reading only a regular file, without waiting (elmOpenForReading). Returns null
// when the user cancelled (silently) or the file cannot be opened (after a message box).
std::FILE* elmOpenFile(const char* mode);

// Actions: load an element file (clears the help flag first) and save the element.
int drvRead(gui::Handle);
int drvWrite(gui::Handle);
