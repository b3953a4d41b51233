// The help screen drawn on the canvas, and the information box.
#include "app/help.h"

#include "display/message.h"
#include "display/view.h"
#include "draw/draw.h"
#include "gui/gui.h"

namespace {

struct HelpLine {
    double y;
    const char* text;
};

// Drawn at x = 0 in a box 0..11 by 0..11. The blanks line up the "==>" column in the fixed-
// width font; "|" over "v" and "^" over "|" draw the down and up arrow keys.
const HelpLine kHelpLines[] = {
    {10.0, "Tecle:"},
    {9.0, "h (de Help)  ==> exibe este help ou sai do help"},
    {8.5, "q (de Quit)  ==> sai do programa"},
    {8.0, "i (de Info)  ==> informacoes sobre o programa"},
    {7.5, "o (de Open)  ==> carrega um arquivo de elemento finito"},
    {7.0, "w (de Write) ==> salva um arquivo de elemento finito"},
    {6.5, "p (de Print) ==> imprime desenho da janela"},
    {6.0, "c (de Copy)  ==> copia para a area de transferencia (clipboard)"},
    {5.5, "f (de Fit)   ==> ajusta desenho na janela"},
    {5.0, "s            ==> define numero de Subdivisoes"},
    {4.5, "+            ==> Zoom +"},
    {4.0, "-            ==> Zoom -"},
    {3.5, "<-           ==> Translada imagem para esquerda"},
    {3.0, "->           ==> Translada imagem para direita"},
    {2.7, "|"},
    {2.5, "v            ==> Translada imagem para baixo"},
    {2.1, "^"},
    {2.0, "|            ==> Translada imagem para cima"},
};

const char* const kInfoTitle = "  Informacoes do Projeto  ";
const char* const kInfoText =
    "\n"
    "\n"
    "                   DMP-6093  -- 2006.2               \n"
    "\n"
    "      Orvelantica     \n"
    "\n"
    "           Tessaurine          \n"
    "                        Vandora                      \n"
    "\n"
    "            Quorvane                          \n"
    "            Aluno:       \n"
    "            Data:        \n"
    "\n";

}  // namespace

// Draws in a window of its own around the help box, then gives the canvas the element's
// window back, so that later drawing, picking and dragging work in element coordinates.
void hlpShowHelp() {
    drvSetMessage(kMsgHelp);
    draw::clear();
    WorldWindow box{0.0, 11.0, 0.0, 11.0};
    vwFitWindow(1.1, box);
    draw::setForeground(draw::kBlack);
    for (const HelpLine& line : kHelpLines) draw::text(0.0, line.y, line.text);
    vwFitWindow(1.0, vwWindow);
}

void hlpShowInfo() {
    gui::message(kInfoTitle, kInfoText, true);
}
