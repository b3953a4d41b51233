// The load and save actions and the file selection they share.
#include "element/actions/element_actions.h"

#include <cstring>
#include <string>

#include "display/message.h"
#include "display/readout.h"
#include "display/refresh.h"
#include "draw/draw.h"
#include "element/element.h"
#include "element/history.h"
#include "element/safefile.h"
#include "element/grid/subdiv.h"
#include "element/actions/unsaved_actions.h"

namespace {

const char* const kMsgCannotOpen = "\n Nao foi possivel abrir arquivo! \n";

// The file chosen last; the dialog always starts from the bare filter, never from it.
std::string elmFileName;
// The name a save proposes for an element that came from no element file (elmProposeSaveName).
std::string elmSaveProposal;

// Shows the file dialog for loading (mode "r") or saving. Returns 0 when the user cancelled,
// else 1 with the chosen path in elmFileName.
int elmChooseFile(const char* mode) {
    const bool save = std::strcmp(mode, "r") != 0;
    elmFileName = save && !elmSaveProposal.empty() && hstFilePath() == elmSaveProposal
                      ? elmSaveProposal
                      : std::string("*.dat");
    gui::FileChoice choice =
        gui::fileDialog(save, "Zemlo: Dialogo para selecionar arquivo", "*.dat", elmFileName);
    if (choice.status < 0) return 0;
    elmFileName = choice.path;
    return 1;
}

// Whether path is the element's own file, the one it was opened from or saved to last: the
// same name, or the same file on the disk under another name.
bool isOwnFile(const std::string& path, const SflStamp& now) {
    const SflStamp& own = hstFileStamp();
    if (hstFilePath().empty()) return false;
    return path == hstFilePath() ||
           (own.known && now.known && own.device == now.device && own.inode == now.inode);
}

// Saving over the element's own file asks first when another program changed the file
// since it was opened or saved (its inode, size or modification time differ): 1 to save.
int mayOverwrite(const std::string& path) {
    const SflStamp now = sflStampOf(path);
    if (!isOwnFile(path, now) || sflSameStamp(hstFileStamp(), now)) return 1;
    return gui::alarm(kElmChangedTitle, kElmChangedText, "Sobrescrever", "Cancelar") == 1;
}

}  // namespace

const char* const kElmChangedTitle = "Zemlo: arquivo alterado";
const char* const kElmChangedText =
    "O arquivo foi alterado por outro programa desde que foi aberto. Sobrescrever?";

std::FILE* elmOpenFile(const char* mode) {
    if (!elmChooseFile(mode)) return nullptr;
    std::FILE* f = std::strcmp(mode, "r") == 0 ? elmOpenForReading(elmFileName)
                                                : std::fopen(elmFileName.c_str(), mode);
    if (!f) gui::message(kMsgErrorTitle, kMsgCannotOpen);
    return f;
}

void elmProposeSaveName(const std::string& path) { elmSaveProposal = path; }

int elmLoadPath(const std::string& path) {
    elmFileName = path;
    std::FILE* in = elmOpenForReading(elmFileName);
    if (!in) {
        gui::message(kMsgErrorTitle, kMsgCannotOpen);
        return 0;
    }

    // A load is a step of the history, and so is a failed one that lost the element.
    const ElementState before = hstSnapshot();
    const int ok = elmRead(in);
    std::fclose(in);
    if (ok) {
        hstRecordLoad(before, elmFileName);
        rfsElementChanged(kRfsFit);
        drvSetMessage(kMsgMoveNode);
    } else if (before.numNodes != 0 && elmNumNodes == 0) {
        // A read that failed in the coordinates has lost the element: the canvas must not go
        // on showing it, so the help screen takes its place, on the screen before the
        // message shows.
        hstRecord(before);
        rfsElementChanged(kRfsRedisplay);
        draw::flush();
    } else {
        hstRecord(before);
        rfsElementChanged(kRfsKeepPicture);
    }
    if (!ok) gui::message(kMsgErrorTitle, "\n Erro nos dados do arquivo de elemento!\n");
    return ok;
}

int drvRead(gui::Handle) {
    if (!unsMayDiscard("abrir outro arquivo")) return gui::kDefault;
    drvHelpShown = 0;
    if (elmChooseFile("r")) elmLoadPath(elmFileName);
    return gui::kDefault;
}

// Asks for the file before looking at the element, so that saving with nothing loaded still
// shows the dialog; the chosen file is only touched when there is something to save.
int elmSaveWithDialog() {
    if (!elmChooseFile("w")) return 0;
    if (!mayOverwrite(elmFileName)) return 0;
    switch (elmSaveFile(elmFileName)) {
        case kElmNothingToSave:
            gui::message(kMsgErrorTitle, "\n Nao existe dados de elemento para salvar!\n");
            break;
        case kElmCannotOpen:
            gui::message(kMsgErrorTitle, kMsgCannotOpen);
            break;
        case kElmSaveFailed:
            gui::message(kMsgErrorTitle,
                         sflMessage("Não foi possível salvar o arquivo", "O arquivo foi salvo"));
            break;
        case kElmNotSynced:
            gui::message(kMsgErrorTitle,
                         sflMessage("Não foi possível salvar o arquivo", "O arquivo foi salvo"));
            hstMarkSaved(elmFileName);
            rfsViewsChanged(kRfsKeepPicture);
            return 1;
        case kElmSaved:
            hstMarkSaved(elmFileName);
            rfsViewsChanged(kRfsKeepPicture);
            rdoNoteSaved(elmFileName);
            return 1;
        default:
            break;
    }
    return 0;
}

int drvWrite(gui::Handle) {
    elmSaveWithDialog();
    return gui::kDefault;
}
