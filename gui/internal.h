// State shared by the window layer's own files; nothing outside gui/ includes this.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "gui/gui.h"

class QApplication;
class QTranslator;

namespace gui {
namespace detail {

class CanvasWidget;

using ActionFn = std::variant<CommandAction, RepaintAction, ResizeAction, ButtonAction,
                              MotionAction, KeyAction, WheelAction>;

// The loaded layout and the Qt objects built for its elements.
struct State {
    std::unique_ptr<QApplication> ownApp;          // only when open() had to create it
    std::unique_ptr<QTranslator> translator;       // Qt's own texts in Portuguese, when found
    std::unique_ptr<Layout> layout;
    std::vector<std::unique_ptr<QWidget>> dialogs;  // top-level windows; own their widgets
    std::map<const Element*, QPointer<QObject>> natives;
    std::map<std::string, ActionFn> actions;
    ModalAnswerer answerer;
    std::function<void()> outOfMemory;              // see setOutOfMemoryHandler
    bool loopRunning = false;
    bool closePending = false;   // a close result came while no loop ran: the next one ends at once
    std::string dialogFolder;                       // see keepDialogFolder
    std::string folderFile;                         // where the folder is kept; "" for none
    ~State();
};
State& state();

// The Qt object built for an element (widget, action or menu), or null.
QObject* nativeOf(Handle element);
void setNative(Handle element, QObject* object);
CanvasWidget* canvasOf(Handle element);

// MOVE_CB of a split whose handle has moved, with the sizes the panes took.
int splitMoved(Handle split, int first, int second);
// RESIZE_CB of a split laid out anew in a new size, with the sizes the panes took.
int splitResized(Handle split, int first, int second);

// Builds the top-level window of a dialog element, sized and laid out but hidden.
std::unique_ptr<QWidget> buildDialog(Handle dialog);
// Destroys every window built so far.
void destroyWindows();

// After an action: shows what it drew in the canvases, and ends a running main loop when
// the action asked for it.
int finish(int result);

// The status text handed to mouse actions: seven characters "SCA123D", each replaced by a
// blank when that modifier (Shift, Ctrl, Alt) or button is not held, and 'D' only for the
// second press of a double click.
std::string mouseStatus(bool doubleClick = false);

// The K_ANY code of a key press, or -1 for a press that gives no call (a modifier alone).
int keyCode(int qtKey, unsigned modifiers, const QString& text);

// "WxH" -> width and height; a missing or bad part gives -1.
void parseSize(const std::string& text, int* w, int* h);

// FGCOLOR of a label: "R G B" bytes as its text colour; anything else restores the default.
void applyForeground(QWidget* label, const std::string& value);

}  // namespace detail
}  // namespace gui
