// The message line and its texts.
#include "display/message.h"

// Holds the shared handles and fixed prompts, and shows a text by setting it as the message line's
// TITLE attribute.
gui::Handle drvTopMsg = nullptr;
gui::Handle drvDataScreen = nullptr;
int drvHelpShown = 0;

const char* const kMsgHelp =
    " Os comandos abaixo podem ser acionados de acordo com as teclas indicadas. ";
const char* const kMsgMoveNode = " Movimente um nó do elemento com o mouse.";
const char* const kMsgDragNode = " Arraste o nó selecionado. ";
const char* const kMsgNoNode = " Nenhum nó foi encontrado nesta posicao.";
const char* const kMsgBlank = " ";
const char* const kMsgErrorTitle = " Mensagem de Erro ";

// A text that arrives while the handle is null is dropped, not kept for later.
void drvSetMessage(const char* text) {
    if (drvTopMsg != nullptr) gui::setAttribute(drvTopMsg, "TITLE", text);
}
