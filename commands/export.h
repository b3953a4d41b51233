// The export command: the picture to a PNG, SVG or PDF file chosen in a dialog.
#pragma once

#include <string>

#include "gui/gui.h"

// The action "Exportar imagem...": says so when there is no element, else asks for the file
// (proposing the one exported last) and writes it with expWriteFile, reporting an unknown
// format, a picture too large for the memory or a failed write in a message box.
int drvExport(gui::Handle);

// What the export commands share: says so when there is no element, else asks for the file
// with the export's file dialog under the given title (proposing lastFile, the file this
// command exported last, which it then remembers) and writes it with write, which answers
// with the results of expWriteFile (display/export.h), reporting an unknown format, a picture
// too large for the memory or a failed write in a message box.
void cmdExportWith(const std::string& title, std::string& lastFile,
                   int (*write)(const std::string&));
