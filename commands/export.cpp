// The export commands: a file dialog in front of expWriteFile, or of another writer of the
// same results.
#include "commands/export.h"

#include <string>
#include <vector>

#include "display/export.h"
#include "display/message.h"
#include "display/readout.h"
#include "display/workload.h"
#include "element/element.h"
#include "element/safefile.h"

namespace {

const char* const kMsgNothing = "\n Não existe elemento para exportar! \n";
const char* const kMsgUnknownFormat =
    "\n Formato de imagem desconhecido: use um nome terminado em .png, .svg ou .pdf! \n";
const char* const kMsgFailed = "\n Não foi possível exportar a imagem! \n";
// This and kMsgWritten are passed to sflMessage as parts of its message, unlike the texts above,
// which go to the message box as they stand.
const char* const kMsgDidNotWrite = "Não foi possível exportar a imagem";
const char* const kMsgWritten = "A imagem foi exportada";

// Every command that goes through cmdExportWith offers these three formats. kMsgUnknownFormat
// names the same endings, so the two lists have to change together.
const std::vector<std::string> kFilters = {
    "Imagem PNG (*.png)", "Imagem SVG (*.svg)", "Documento PDF (*.pdf)"};

// The file exported last, proposed again by the next export. Owned here.
std::string expFileName;

}  // namespace

// lastFile belongs to the caller and is changed in place, which lets each command keep its own
// proposal. write must answer with the kExp codes, since the switch below knows no others.
void cmdExportWith(const std::string& title, std::string& lastFile,
                   int (*write)(const std::string&)) {
    if (elmNumNodes == 0) {
        gui::message(kMsgErrorTitle, kMsgNothing);
        return;
    }
    const gui::FileChoice choice = gui::fileDialog(true, title, kFilters, lastFile);
    // A negative status leaves before lastFile is assigned, so the earlier proposal survives.
    if (choice.status < 0) return;
    // Remembered before the write, so after a failure the next dialog proposes the same path for
    // another try.
    lastFile = choice.path;
    switch (write(choice.path)) {
        case kExpUnknownFormat: gui::message(kMsgErrorTitle, kMsgUnknownFormat); break;
        case kExpNotMade: gui::message(kMsgErrorTitle, kMsgFailed); break;
        // Both results share one call: sflMessage receives the sentence for a file not written and
        // the one for a file written, so this switch need not choose between them.
        case kExpFailed:
        case kExpNotSynced:
            gui::message(kMsgErrorTitle, sflMessage(kMsgDidNotWrite, kMsgWritten));
            break;
        case kExpTooLarge: gui::message(kMsgErrorTitle, kWklMsgPictureTooLarge); break;
        // Success opens no box; the path is handed to the readout instead.
        case kExpWritten: rdoNoteSaved(choice.path); break;
        // A code without a case above passes silently, so a new failure code needs its own case to
        // reach the user.
        default: break;
    }
}

int drvExport(gui::Handle) {
    cmdExportWith("Zemlo: Exportar imagem", expFileName, expWriteFile);
    return gui::kDefault;
}
