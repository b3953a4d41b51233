// Start-up and shutdown: the layout, the handles the program keeps, the actions, the canvas.
#include "app/startup.h"

#include <filesystem>
#include <system_error>

#include "app/driver.h"
#include "commands/parent_view.h"
#include "display/legend.h"
#include "display/parent.h"
#include "display/readout.h"
#include "display/refresh.h"
#include "display/title.h"
#include "display/view.h"
#include "draw/draw.h"
#include "element/history.h"
#include "element/grid/subdiv.h"
#include "element/actions/element_actions.h"
#include "element/actions/mesh_actions.h"
#include "element/actions/subdiv_actions.h"
#include "element/actions/unsaved_actions.h"
#include "mesh/mesh.h"

gui::Handle drvMainDialog = nullptr;

namespace {

// The alarm of a layout that cannot be used, titled with the layout file's name without its
// folder ("Erro no arquivo zemlo.led!"; the reason names the whole path): the reason framed by
// empty lines, one button.
void reportLayoutError(const char* layoutFile, const std::string& reason) {
    const std::string path(layoutFile);
    const std::string name = path.substr(path.find_last_of('/') + 1);
    gui::alarm("Erro no arquivo " + name + "!", "\n" + reason + "\n", " OK ");
}

// What an action that ran out of memory leaves: its message, and every view brought in step
// with the element, which stays as it was (the grid may have fallen back to fewer
// subdivisions to make room).
void reportOutOfMemory() {
    gui::message(kMsgErrorTitle,
                 "\n Não há memória suficiente para concluir esta operação: ela foi interrompida."
                 "\n O elemento e o histórico de edição continuam como estavam. \n");
    sdvAskValue = sdvNumDiv;
    rfsViewsChanged(kRfsRedisplay);
}

// An element the program needs, with the kind it must have.
struct Required {
    const char* name;
    const char* kind;
    gui::Handle* handle;
};

// An element the program uses when the layout has it: null when it is absent or not of the
// kind it must be, and the feature is off.
gui::Handle optional(const char* name, const char* kind) {
    gui::Handle h = gui::getHandle(name);
    return h != nullptr && h->kind == kind ? h : nullptr;
}

// The program's icon: the installed one beside the program
// (../share/icons/hicolor/scalable/apps/zemlo.svg from the executable's folder), else the copy
// the build keeps beside the executable; "" when there is neither.
std::string shippedIcon() {
    namespace fs = std::filesystem;
    const std::string folder = gui::programFolder();
    if (folder.empty()) return "";
    std::error_code ec;
    const fs::path installed =
        fs::path(folder) / ".." / "share" / "icons" / "hicolor" / "scalable" / "apps" / "zemlo.svg";
    if (fs::exists(installed, ec)) return installed.lexically_normal().string();
    const fs::path built = fs::path(folder) / "zemlo.svg";
    return fs::exists(built, ec) ? built.string() : "";
}

}  // namespace

std::string drvStartUp(const char* layoutFile) {
    std::string error = gui::load(layoutFile);
    if (!error.empty()) return error;

    gui::Handle dialog = nullptr;
    const Required required[] = {
        {"main", "dialog", &dialog},
        {"topmsg", "label", &drvTopMsg},
        {"datascreen", "canvas", &drvDataScreen},
    };
    for (const Required& r : required) {
        gui::Handle h = gui::getHandle(r.name);
        if (h == nullptr || h->kind != r.kind) {
            drvShutDown();
            return std::string(layoutFile) +
                   (h == nullptr ? ": missing element '" + std::string(r.name) + "'"
                                 : ": element '" + std::string(r.name) + "' is a " + h->kind +
                                       ", not a " + r.kind);
        }
        *r.handle = h;
    }
    drvMainDialog = dialog;
    gui::Handle legend = optional("legend", "canvas");
    gui::Handle readout = optional("readout", "label");
    gui::Handle parent = optional("parent", "canvas");

    // Mapping comes before registration, so the size notices raised while the canvas is
    // created find no action and nothing is drawn before the screen canvas exists.
    gui::map(dialog);
    drvRegisterActions();
    // The window's close box quits as "Sair" does, unsaved changes first.
    gui::setAttribute(dialog, "CLOSE_CB", "drvExit");
    const std::string icon = shippedIcon();
    if (!icon.empty()) gui::setAttribute(dialog, "ICON", icon);
    gui::keepDialogFolder("zemlo");
    gui::setOutOfMemoryHandler(reportOutOfMemory);
    vwInit();
    hstClear();
    ttlOpen(dialog);
    lgdOpen(legend);
    rdoOpen(readout, optional("readoutDetail", "label"));
    prnOpen(parent);
    cmdRestoreParentView();
    return "";
}

void drvShutDown() {
    gui::setOutOfMemoryHandler({});
    lgdClose();
    prnClose();
    rdoClose();
    ttlClose();
    drvMainDialog = nullptr;
    drvTopMsg = nullptr;
    drvDataScreen = nullptr;
}

std::string drvLayoutFile() {
    namespace fs = std::filesystem;
    const char* const here = "zemlo.led";
    std::error_code ec;
    if (fs::exists(fs::symlink_status(here, ec))) return here;
    const std::string folder = gui::programFolder();
    if (folder.empty()) return here;
    const fs::path installed = fs::path(folder) / ".." / "share" / "zemlo" / "zemlo.led";
    if (fs::exists(installed, ec)) return installed.lexically_normal().string();
    return here;
}

int drvRun(int& argc, char** argv, const char* layoutFile, const char* elementFile) {
    gui::open(argc, argv);
    const std::string error = drvStartUp(layoutFile);
    if (!error.empty()) {
        reportLayoutError(layoutFile, error);
        gui::close();
        return 1;
    }
    gui::showCentered(drvMainDialog);
    if (elementFile != nullptr) {
        // The canvas takes its size on the screen first, so that the element is fitted into it.
        gui::processEvents();
        if (mshIsMeshPath(elementFile)) mshaOpenPath(elementFile);
        else elmLoadPath(elementFile);
    }
    gui::mainLoop();
    gui::close();
    // The elements are gone with the layout; keep no handle pointing at them.
    drvShutDown();
    return 0;
}

// After this, events still queued before the loop ends find no active canvas and draw nothing.
// Unsaved changes of the element are first offered for saving; a cancel keeps the program.
int drvExit(gui::Handle) {
    if (!unsMayDiscard("sair")) return gui::kDefault;
    lgdClose();
    prnClose();
    draw::killCanvas(dspCanvas);
    dspCanvas = nullptr;
    return gui::kClose;
}
