// The message line above the canvas and the layout's two elements the program draws into,
// looked up at start-up: what every part of the program writes its prompts and errors with.
#pragma once

#include "gui/gui.h"

// The message line and the drawing canvas of the layout; null before start-up and after
// shutdown. Owned by the start-up (drvStartUp sets them, drvShutDown clears them).
extern gui::Handle drvTopMsg;
extern gui::Handle drvDataScreen;
// 1 while the help screen was the last thing drvHelp drew. Owned by drvHelp; the load clears it.
extern int drvHelpShown;

// The message line texts.
extern const char* const kMsgHelp;      // " Os comandos abaixo podem ser ... indicadas. "
extern const char* const kMsgMoveNode;  // " Movimente um nó do elemento com o mouse."
extern const char* const kMsgDragNode;  // " Arraste o nó selecionado. "
extern const char* const kMsgNoNode;    // " Nenhum nó foi encontrado nesta posicao."
extern const char* const kMsgBlank;     // " "
// The title of every error box, " Mensagem de Erro ".
extern const char* const kMsgErrorTitle;
// Writes a text into the message line; nothing without one.
void drvSetMessage(const char* text);
