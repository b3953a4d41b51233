// Start-up and shutdown of the program.
#pragma once

#include <string>

#include "gui/gui.h"

// The dialog `main` of the layout, kept for what the program shows in its title bar; null
// before start-up and after shutdown.
extern gui::Handle drvMainDialog;

// Everything between opening the window system and showing the window: loads the layout file,
// looks up the elements the program works with (main, topmsg and datascreen, each of its
// kind, and the optional ones), maps main, registers the actions and opens the screen canvas.
// Returns "" on success, else the reason the layout cannot be used (the window layer's error
// text, or one naming the missing or wrong element); nothing is kept then.
std::string drvStartUp(const char* layoutFile);
// Forgets the handles that drvStartUp looked up; the window layer closes the elements.
void drvShutDown();

// The layout file the window starts with when none is named: "zemlo.led" of the current
// folder when it exists (as anything: what it is, the start-up judges); else the installed
// one beside the program, ../share/zemlo/zemlo.led from the executable's folder
// (gui::programFolder), when it exists; else "zemlo.led", whose absence the start-up reports.
std::string drvLayoutFile();

// Runs the whole program with the layout file of that name. With an element file, the window
// opens with that element loaded as "o" would load it (a file that cannot be read: its
// message box, then the help screen); with a mesh (.msh, .inp), with the list of the mesh's
// elements as "Abrir malha..." shows it. Returns the exit status: 0 after a normal end, 1 when
// the layout cannot be loaded or lacks one of the elements the program needs.
int drvRun(int& argc, char** argv, const char* layoutFile, const char* elementFile = nullptr);

// Quit action, also the main window's close box: with unsaved changes of the element, first
// asks whether to save them (element/actions/unsaved_actions.h) and returns kDefault when the user
// cancels; else releases the screen canvas and returns kClose.
int drvExit(gui::Handle);
