// The export command: a file dialog in front of expWriteFile.
#include "commands/export.h"

#include <string>
#include <vector>

#include "display/export.h"
#include "display/message.h"
#include "display/workload.h"
#include "element/element.h"

namespace {

const char* const kMsgNothing = "\n Não existe elemento para exportar! \n";
const char* const kMsgUnknownFormat =
    "\n Formato de imagem desconhecido: use um nome terminado em .png, .svg ou .pdf! \n";
const char* const kMsgFailed = "\n Não foi possível exportar a imagem! \n";

const std::vector<std::string> kFilters = {
    "Imagem PNG (*.png)", "Imagem SVG (*.svg)", "Documento PDF (*.pdf)"};

// The file exported last, proposed again by the next export. Owned here.
std::string expFileName;

}  // namespace

int drvExport(gui::Handle) {
    if (elmNumNodes == 0) {
        gui::message(kMsgErrorTitle, kMsgNothing);
        return gui::kDefault;
    }
    const gui::FileChoice choice =
        gui::fileDialog(true, "Zemlo: Exportar imagem", kFilters, expFileName);
    if (choice.status < 0) return gui::kDefault;
    expFileName = choice.path;
    switch (expWriteFile(choice.path)) {
        case kExpUnknownFormat: gui::message(kMsgErrorTitle, kMsgUnknownFormat); break;
        case kExpFailed: gui::message(kMsgErrorTitle, kMsgFailed); break;
        case kExpTooLarge: gui::message(kMsgErrorTitle, kWklMsgPictureTooLarge); break;
        default: break;
    }
    return gui::kDefault;
}
