// The program's actions, its key map and its message line.
#pragma once

#include "gui/gui.h"

// The message line and the drawing canvas of the layout, looked up at start-up.
extern gui::Handle drvTopMsg;
extern gui::Handle drvDataScreen;
// 1 while the help screen was the last thing drvHelp drew.
extern int drvHelpShown;

// The message line texts.
extern const char* const kMsgHelp;      // " Os comandos abaixo podem ser ... indicadas. "
extern const char* const kMsgMoveNode;  // " Movimente um nó do elemento com o mouse."
extern const char* const kMsgDragNode;  // " Arraste o nó selecionado. "
extern const char* const kMsgNoNode;    // " Nenhum nó foi encontrado nesta posicao."
extern const char* const kMsgBlank;     // " "
// The title of every error box, " Mensagem de Erro ".
extern const char* const kMsgErrorTitle;
// Writes a text into the message line.
void drvSetMessage(const char* text);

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
// The canvas's K_ANY: runs the command of a key; kClose after "q".
int drvKeyCrtl(gui::Handle, int code);

// The on/off item "Linhas da grade": shows or hides the grid lines as the item's VALUE says.
int drvGridLines(gui::Handle item);
// The canvas's WHEEL_CB: zooms about the point under the pointer, one notch by the factor of
// a zoom key; nothing while a node is being dragged.
int drvWheelZoom(gui::Handle, float delta, int x, int y, const char* status);

// Registers the twenty actions under their own names, drvHelp first, drvKeyCrtl last, then
// the actions beyond them.
void drvRegisterActions();
