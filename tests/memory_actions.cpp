// One copy of the picture made in the program's window, for memory_caps_test.py, which runs
// this program under address-space caps: `memory_actions ACTION N FOLDER`, ACTION one of
// copy, print, svg, pdf, png and figure. The window is the program's own on Qt's offscreen
// platform, with a distorted Q8 loaded, one edit made and N subdivisions; the action runs as
// a click on its menu item runs it, behind the window layer's guard. Prints one line:
//   grid=0|1 messages=<the boxes' texts joined by " | "> kept=0|1 written=<bytes>
// where grid=0 means that N itself did not fit (the action was not tried), kept that the
// element and its history are as they were before the action, and written the size of the
// file the action wrote, or of the SVG picture it put on the clipboard (0 when none). The exit status is 0 whenever the program went on.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "app/cli.h"
#include "app/driver.h"
#include "display/view.h"
#include "element/element.h"
#include "element/history.h"
#include "element/grid/subdiv.h"
#include "gui/gui.h"
#include "test_shell.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

struct Action {
    const char* name;
    const char* function;   // the layout's action
    const char* file;       // the file its dialog is answered with, or none
};

const Action kActions[] = {
    {"copy", "drvClipboard", nullptr},        {"print", "drvPrint", nullptr},
    {"svg", "drvExport", "e.svg"},            {"pdf", "drvExport", "e.pdf"},
    {"png", "drvExport", "e.png"},            {"figure", "drvExportFigure", "f.pdf"},
};

std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\n') c = ' ';
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: memory_actions ACTION N FOLDER\n");
        return 2;
    }
    const std::string name = argv[1];
    const int n = std::atoi(argv[2]);
    const fs::path folder = argv[3];
    const Action* action = nullptr;
    for (const Action& a : kActions)
        if (name == a.name) action = &a;
    if (action == nullptr || n < 2) return 2;

    if (!openTestShell(std::string(ZEMLO_SOURCE_DIR) + "/res/zemlo.led", 800, 600)) return 3;
    std::vector<std::string> messages;
    gui::setModalAnswerer([&](const gui::ModalRequest& r) {
        gui::ModalAnswer a;
        if (r.kind == gui::ModalRequest::Kind::FileSave && action->file) {
            a.status = 1;
            a.path = (folder / action->file).string();
        }
        if (r.kind == gui::ModalRequest::Kind::Message || r.kind == gui::ModalRequest::Kind::Alarm)
            messages.push_back(oneLine(r.text));
        return a;
    });
    draw::setPrintFile((folder / "print.pdf").string());

    // The element as a user leaves it: opened from a file, then one edit not yet saved.
    const ElementState empty = hstSnapshot();
    if (cliLoadElement(example("q8-distorted.dat")) != "") return 3;
    hstRecordLoad(empty, example("q8-distorted.dat"));
    const ElementState loaded = hstSnapshot();
    elmNodes[4].x += 0.05;
    hstRecord(loaded);
    int grid = 1;
    try {
        grid = sdvSetNumDiv(n) ? 1 : 0;
        if (grid) {
            sdvRebuild();
            vwFit();
        }
    } catch (const std::bad_alloc&) {
        grid = 0;
    }
    const ElementState before = hstSnapshot();
    const int undo = hstUndoCount();

    if (grid) {
        gui::Handle item = gui::getHandle("undoItem");
        if (item == nullptr) return 3;
        gui::setAttribute(item, "ACTION", action->function);
        gui::activate(item);
    }
    const bool kept = hstSame(before, hstSnapshot()) && hstUndoCount() == undo &&
                      hstModified() == 1;
    std::uintmax_t written = 0;
    std::error_code error;
    for (const char* file : {action->file, "print.pdf"})
        if (file != nullptr && fs::exists(folder / file, error))
            written += fs::file_size(folder / file, error);
    const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
    if (clip != nullptr) written += static_cast<std::uintmax_t>(clip->data("image/svg+xml").size());
    std::string joined;
    for (const std::string& m : messages) joined += (joined.empty() ? "" : " | ") + m;
    std::printf("grid=%d messages=%s kept=%d written=%ju\n", grid, joined.c_str(), kept ? 1 : 0,
                written);
    std::fflush(stdout);
    closeTestShell();
    return 0;
}
