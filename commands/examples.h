// Arquivo → Exemplos: the element files shipped with the program, listed by name, the chosen
// one opened as "o" opens a file.
#pragma once

#include <string>
#include <vector>

#include "gui/gui.h"

// The folder of the shipped examples for a program in programFolder: the installed one
// beside it (../share/zemlo/examples), else examples/ beside the build folder (../examples);
// "" when neither is a folder.
std::string exmFolder(const std::string& programFolder);

// The example files (*.dat) of that folder, by name; empty when it has none or cannot be read.
std::vector<std::string> exmFiles(const std::string& folder);

// With unsaved changes, first asks as "o" does (unsaved_actions.h); then lists the examples
// of folder in a choice box and loads the chosen one (elmLoadPath). Without any example there,
// a message box says so and nothing changes; a cancelled box changes nothing.
void exmOpenFrom(const std::string& folder);

// Action: exmOpenFrom the examples of the running program (gui::programFolder).
int drvExamples(gui::Handle);
