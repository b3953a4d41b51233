// The busy cursor, shown over every window of the program while long work runs.
#include <QCursor>
#include <QGuiApplication>

#include "gui/gui.h"

namespace gui {
namespace {

int depth = 0;   // busy cursors alive that show
std::function<void(bool)> observer;

}  // namespace

// Qt sends a changed cursor to the window system straight away (on X it flushes the request),
// so the cursor shows although the program handles no events until the work is done.
BusyCursor::BusyCursor(bool show) : shown_(show && QGuiApplication::instance() != nullptr) {
    if (!shown_) return;
    if (depth++ > 0) return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    if (observer) observer(true);
}

BusyCursor::~BusyCursor() {
    if (!shown_) return;
    if (--depth > 0) return;
    QGuiApplication::restoreOverrideCursor();
    if (observer) observer(false);
}

void setBusyObserver(std::function<void(bool)> fn) { observer = std::move(fn); }

}  // namespace gui
