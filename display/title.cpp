// The title bar and the greyed-out controls, from the history and the element.
#include "display/title.h"

#include <string>

#include "element/element.h"
#include "element/history.h"
#include "mesh/meshsession.h"

namespace {

// The main dialog, and its title as the layout gives it: the whole title before any file,
// and the program's name before the file's afterwards. Owned here, set by ttlOpen.
gui::Handle ttlDialog = nullptr;
std::string ttlLayoutTitle;

// A control of the layout, and whether its command can do something now.
struct Control {
    const char* name;
    bool active;
};

}  // namespace

void ttlOpen(gui::Handle dialog) {
    ttlDialog = dialog;
    ttlLayoutTitle = dialog != nullptr ? gui::getAttribute(dialog, "TITLE") : std::string();
    ttlUpdate();
}

void ttlClose() {
    ttlDialog = nullptr;
    ttlLayoutTitle.clear();
}

void ttlUpdate() {
    const bool loaded = elmNumNodes != 0;
    const Control controls[] = {
        {"undoItem", hstUndoCount() > 0},   {"undoButton", hstUndoCount() > 0},
        {"redoItem", hstRedoCount() > 0},   {"redoButton", hstRedoCount() > 0},
        {"editNodeItem", loaded},           {"restoreItem", hstModified() != 0},
        {"reverseItem", loaded},
    };
    for (const Control& c : controls)
        if (gui::Handle h = gui::getHandle(c.name))
            gui::setAttribute(h, "ACTIVE", c.active ? "YES" : "NO");
    if (ttlDialog == nullptr) return;
    const std::string program = ttlLayoutTitle.empty() ? "zemlo" : ttlLayoutTitle;
    // An element of the open mesh is named by the mesh and its number while the history's file
    // is still the element file proposed for it.
    const std::string title = hstFilePath().empty() || !loaded ? ttlLayoutTitle
                              : mssShowing(hstFilePath())
                                  ? (hstModified() ? "*" : "") + program + " — " + mssElementName()
                                  : hstTitle(program);
    gui::setAttribute(ttlDialog, "TITLE", title);
}
