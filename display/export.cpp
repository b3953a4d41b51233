// Export of the picture to a file: the hard-copy drawing routine onto a file target of the
// screen canvas's size.
#include "display/export.h"

#include <vector>

#include "app/driver.h"
#include "display/display.h"
#include "display/view.h"
#include "display/workload.h"
#include "draw/draw.h"
#include "element/element.h"
#include "element/safefile.h"
#include "element/subdiv.h"

namespace {

const char* const kMsgNothing = "\n Não existe elemento para exportar! \n";
const char* const kMsgUnknownFormat =
    "\n Formato de imagem desconhecido: use um nome terminado em .png, .svg ou .pdf! \n";
const char* const kMsgFailed = "\n Não foi possível exportar a imagem! \n";

const std::vector<std::string> kFilters = {
    "Imagem PNG (*.png)", "Imagem SVG (*.svg)", "Documento PDF (*.pdf)"};

// The file exported last, proposed again by the next export.
std::string expFileName;

}  // namespace

int expWriteFile(const std::string& path) {
    if (elmNumNodes == 0) return kExpNothing;
    const draw::FileFormat format = draw::fileFormatOf(path);
    if (format == draw::FileFormat::None) return kExpUnknownFormat;
    if (format != draw::FileFormat::Png && !wklPictureFits(sdvNumDiv)) return kExpTooLarge;
    draw::activate(dspCanvas);   // measures the canvas anew
    std::string bytes;
    if (!draw::hardcopyFile(path, dspCanvas, dspRedraw, &bytes)) return kExpFailed;
    return sflWrite(path, bytes) == kSflWritten ? kExpWritten : kExpFailed;
}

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
