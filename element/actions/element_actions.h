// The load and save actions and the file selection they share.
#pragma once

#include <cstdio>
#include <string>

#include "gui/gui.h"

// Asks the user for a file with the file dialog and opens it in mode "r" or "w" as a text
// stream; for reading only a regular file, without waiting (elmOpenForReading). Returns null
// when the user cancelled (silently) or the file cannot be opened (after a message box).
std::FILE* elmOpenFile(const char* mode);

// Loads the element file at path as "o" does once the file is chosen: the load is a step of
// the edit history and the element is fitted into the window. A file that cannot be opened
// (elmOpenForReading) or whose data are wrong is reported in a message box, and the canvas
// shows the help screen when no element is left. Returns 1 when the element was loaded.
int elmLoadPath(const std::string& path);

// Saves the element through the save dialog, as "w" does, telling the user of any failure.
// When the chosen file is the element's own (opened from or saved to last) and another
// program changed it since, asks first (kElmChangedTitle, kElmChangedText, "Sobrescrever" or
// "Cancelar"). Returns 1 when the element was written, 0 when the dialog or the question was
// cancelled or the save failed.
int elmSaveWithDialog();
// The save dialog proposes path while it is the history's file (hstFilePath), the element not
// yet saved anywhere else: the element file of an element taken from a mesh. Otherwise the
// dialog starts from the bare filter, as always.
void elmProposeSaveName(const std::string& path);
// The question before saving over a file that another program changed.
extern const char* const kElmChangedTitle;
extern const char* const kElmChangedText;

// Actions: load an element file (clears the help flag first; with unsaved changes, after the
// user has agreed, see unsaved_actions.h) and save the element.
int drvRead(gui::Handle);
int drvWrite(gui::Handle);
