// The help screen drawn on the canvas, and the information box.
#pragma once

// Draws the help screen on the active canvas and writes the help text into the message line.
void hlpShowHelp();
// Shows the information box; returns when the user closes it.
void hlpShowInfo();
