// The figure commands: the figure for slides to a file, and how to read it.
#pragma once

#include "gui/gui.h"

// The action "Exportar figura...": as "Exportar imagem..." (the same dialog, proposal and
// messages), writing the figure of display/figure.h with figWriteFile.
int drvExportFigure(gui::Handle);
// The action "Copiar figura" (Ctrl+Shift+C): the figure on the clipboard as SVG and PNG, as
// "c" puts the canvas there (display/figure.h, figCopy); nothing without an element, and the
// message of the export when the picture is too large for the memory of pictures or cannot
// be made.
int drvCopyFigure(gui::Handle);
// The action "Como ler a figura": a box that explains the bands and the legend, the zero
// mark, the readout's figures and the verdicts.
int drvHowToRead(gui::Handle);
