// The program's actions and its key map. The message line they write is display/message.h.
#pragma once

#include "display/message.h"
#include "gui/gui.h"

int drvHelp(gui::Handle);
int drvInfo(gui::Handle);
int drvResize(gui::Handle, int w, int h);
int drvRedisplay(gui::Handle, float, float);
int drvPrint(gui::Handle);
int drvClipboard(gui::Handle);
int drvFit(gui::Handle);
int drvZoomIn(gui::Handle);
int drvZoomOut(gui::Handle);
int drvPanLeft(gui::Handle);
int drvPanRight(gui::Handle);
int drvPanDown(gui::Handle);
int drvPanUp(gui::Handle);
// The canvas's K_ANY: runs the command of a key; kClose after "q", unless the user keeps the
// program at the question about unsaved changes.
int drvKeyCrtl(gui::Handle, int code);

// Registers the twenty actions under their own names, drvHelp first, drvKeyCrtl last, then
// the actions beyond them.
void drvRegisterActions();
