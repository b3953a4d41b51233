// The export command: the picture to a PNG, SVG or PDF file chosen in a dialog.
#pragma once

#include "gui/gui.h"

// The action "Exportar imagem...": says so when there is no element, else asks for the file
// (proposing the one exported last) and writes it with expWriteFile, reporting an unknown
// format, a picture too large for the memory or a failed write in a message box.
int drvExport(gui::Handle);
