// Start-up and shutdown: the layout, the handles the program keeps, the actions, the canvas.
#include "app/startup.h"

#include <string>

#include "app/driver.h"
#include "display/view.h"
#include "draw/draw.h"

namespace {

const char* const kLayoutAlarmTitle = "Erro no arquivo zemlo.led!";

// The alarm of a layout that cannot be used: the reason framed by empty lines, one button.
void reportLayoutError(const std::string& reason) {
    gui::alarm(kLayoutAlarmTitle, "\n" + reason + "\n", " OK ");
}

}  // namespace

int drvRun(int& argc, char** argv, const char* layoutFile) {
    gui::open(argc, argv);
    std::string error = gui::load(layoutFile);
    if (!error.empty()) {
        reportLayoutError(error);
        gui::close();
        return 1;
    }

    gui::Handle dialog = gui::getHandle("main");
    drvTopMsg = gui::getHandle("topmsg");
    drvDataScreen = gui::getHandle("datascreen");
    const char* missing = dialog == nullptr           ? "main"
                          : drvTopMsg == nullptr      ? "topmsg"
                          : drvDataScreen == nullptr  ? "datascreen"
                                                      : nullptr;
    if (missing != nullptr) {
        reportLayoutError(std::string(layoutFile) + ": missing element '" + missing + "'");
        drvTopMsg = nullptr;
        drvDataScreen = nullptr;
        gui::close();
        return 1;
    }

    // Mapping comes before registration, so the size notices raised while the canvas is
    // created find no action and nothing is drawn before the screen canvas exists.
    gui::map(dialog);
    drvRegisterActions();
    vwInit();
    gui::showCentered(dialog);
    gui::mainLoop();
    gui::close();
    // The elements are gone with the layout; keep no handle pointing at them.
    drvTopMsg = nullptr;
    drvDataScreen = nullptr;
    return 0;
}

// After this, events still queued before the loop ends find no active canvas and draw nothing.
int drvExit(gui::Handle) {
    draw::killCanvas(dspCanvas);
    dspCanvas = nullptr;
    return gui::kClose;
}
