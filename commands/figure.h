// The figure commands: the figure for slides to a file, and how to read it.
#pragma once

#include "gui/gui.h"

// The action "Exportar figura...": as "Exportar imagem..." (the same dialog, proposal and
// messages), writing the figure of display/figure.h with figWriteFile.
int drvExportFigure(gui::Handle);
// The action "Como ler a figura": a box that explains the bands and the legend, the zero
// mark, the readout's figures and the verdicts.
int drvHowToRead(gui::Handle);
