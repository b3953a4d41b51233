// The action registry and the events that call actions: controls, menu items and canvases.
// Callback attributes are resolved at the moment of the event, so an action registered after
// the layout was loaded and mapped is found, and a name with nothing (or the wrong kind of
// action) registered under it does nothing.
#include <algorithm>
#include <new>

#include <QAction>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include "gui/canvas_surface.h"
#include "gui/canvas_widget.h"
#include "gui/internal.h"
#include "gui/split_widget.h"

namespace gui {
namespace detail {
namespace {

// The action of kind F named by the element's attribute, or null.
template <class F>
F resolve(Handle element, const char* attribute) {
    // Two lookups in a row: the attribute gives a name, and the name gives the registered action.
    // With BUTTON_CB set to "press", the entry under "press" is looked up and must hold a
    // ButtonAction. A null element, an unset attribute, an unknown name and a different kind all
    // end in null, so callers need a single test.
    if (!element) return nullptr;
    auto a = element->attrs.find(attribute);
    if (a == element->attrs.end()) return nullptr;
    const auto& actions = state().actions;
    auto it = actions.find(a->second);
    if (it == actions.end()) return nullptr;
    const F* fn = std::get_if<F>(&it->second);
    // The action is returned by value, so one that registers something else under its own name
    // while it runs does not change the call in progress.
    return fn ? *fn : nullptr;
}

// Runs one action call. A failed allocation ends the action here, at its boundary: the
// program goes on with whatever the action had finished, and the handler tells the user.
template <class Call>
int guarded(Call call) {
    // Only a failed allocation is caught; other exceptions pass through to the caller.
    try {
        return call();
    } catch (const std::bad_alloc&) {
        // The handler may itself need memory to show its message, so it gets a try of its own; a
        // second failure must not leave the catch block.
        try {
            if (state().outOfMemory) state().outOfMemory();
        } catch (const std::bad_alloc&) {
            // Not even the message could be shown; the program still goes on.
        }
        // The caller gets the same result as when no action is registered, so it carries on as
        // after an ordinary event.
        return kDefault;
    }
}

template <class F>
void registerAction(const std::string& name, F fn) {
    // All kinds share one map, so a name holds one action at a time. Registering a ButtonAction
    // under a name that held a KeyAction replaces it, and a K_ANY attribute with that name then
    // resolves to null.
    state().actions[name] = fn;
}

}  // namespace

// Builds a status of seven characters in which each position has a fixed meaning and a blank means
// "not held". Shift with the left button gives "S  1   ", and a double click puts D in the last
// place. The modifiers and buttons are those Qt reports at the time of the call.
std::string mouseStatus(bool doubleClick) {
    Qt::KeyboardModifiers mods = QGuiApplication::keyboardModifiers();
    Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    std::string s = "SCA123D";
    if (!(mods & Qt::ShiftModifier)) s[0] = ' ';
    if (!(mods & Qt::ControlModifier)) s[1] = ' ';
    if (!(mods & Qt::AltModifier)) s[2] = ' ';
    if (!(buttons & Qt::LeftButton)) s[3] = ' ';
    if (!(buttons & Qt::MiddleButton)) s[4] = ' ';
    if (!(buttons & Qt::RightButton)) s[5] = ' ';
    if (!doubleClick) s[6] = ' ';
    return s;
}

}  // namespace detail

using namespace detail;

// The type of the function passed selects the overload, and with it the kind that resolve later
// demands for an event.
void setFunction(const std::string& name, CommandAction fn) { registerAction(name, fn); }
void setFunction(const std::string& name, RepaintAction fn) { registerAction(name, fn); }
void setFunction(const std::string& name, ResizeAction fn) { registerAction(name, fn); }
void setFunction(const std::string& name, ButtonAction fn) { registerAction(name, fn); }
void setFunction(const std::string& name, MotionAction fn) { registerAction(name, fn); }
void setFunction(const std::string& name, KeyAction fn) { registerAction(name, fn); }
void setFunction(const std::string& name, WheelAction fn) { registerAction(name, fn); }

void setAttribute(Handle element, const std::string& name, const std::string& value) {
    if (!element) return;
    // Stored before the native object is looked at, so a value set before the dialog is built is
    // kept and read by the builder. With no native object the casts below give null and nothing
    // more happens.
    element->attrs[name] = value;
    QObject* native = nativeOf(element);
    // Any value other than NO enables, as in the builder's applyActive.
    if (name == "ACTIVE") {
        if (auto* action = qobject_cast<QAction*>(native)) action->setEnabled(value != "NO");
        else if (auto* widget = qobject_cast<QWidget*>(native)) widget->setEnabled(value != "NO");
        return;
    }
    if (name == "FGCOLOR") {
        if (auto* label = qobject_cast<QLabel*>(native)) applyForeground(label, value);
        return;
    }
    if (name == "VALUE") {
        // setChecked does not emit triggered, the signal the menu items are connected to, so
        // setting VALUE from the program does not run the item's action.
        if (auto* action = qobject_cast<QAction*>(native); action && action->isCheckable())
            action->setChecked(value == "ON");
        return;
    }
    if (name == "ICON") {
        // A window's icon from an image file (SVG or raster); a file that gives no image
        // leaves the window without one.
        if (auto* widget = qobject_cast<QWidget*>(native); widget && widget->isWindow())
            widget->setWindowIcon(QIcon(QString::fromStdString(value)));
        return;
    }
    if (name != "TITLE") return;
    QString text = QString::fromStdString(value);
    // The general widget case has to come last: labels, buttons and menus are widgets too, and a
    // QMenu counts as a window, so it would get a window title instead of its menu title.
    if (auto* label = qobject_cast<QLabel*>(native)) label->setText(text);
    else if (auto* button = qobject_cast<QPushButton*>(native)) button->setText(text);
    else if (auto* action = qobject_cast<QAction*>(native)) action->setText(text);
    else if (auto* menu = qobject_cast<QMenu*>(native)) menu->setTitle(text);
    else if (auto* widget = qobject_cast<QWidget*>(native); widget && widget->isWindow())
        widget->setWindowTitle(text);
}

std::string getAttribute(Handle element, const std::string& name) {
    if (!element) return "";
    auto it = element->attrs.find(name);
    // An attribute never set and one set to an empty string look the same to the caller.
    return it == element->attrs.end() ? "" : it->second;
}

int canvasRepaint(Handle canvas) {
    int result = kDefault;
    if (auto fn = resolve<RepaintAction>(canvas, "ACTION"))
        result = guarded([&] { return fn(canvas, 0.0f, 0.0f); });
    // Asked for after the action has drawn, and also when there is no action, so the window shows
    // the image's latest state.
    canvasFlush(canvas);
    return finish(result);
}

int canvasResize(Handle canvas, int w, int h) {
    // Negative sizes become 0, and the image and the action both get the clamped values: -5 by 40
    // is handled as 0 by 40.
    w = std::max(0, w);
    h = std::max(0, h);
    // The image is resized before RESIZE_CB runs, so the action already finds the new one. A
    // pointer from canvasImage taken earlier is no longer valid here.
    if (CanvasWidget* widget = canvasOf(canvas)) widget->resizeImage(w, h);
    int result = kDefault;
    if (auto fn = resolve<ResizeAction>(canvas, "RESIZE_CB"))
        result = guarded([&] { return fn(canvas, w, h); });
    // A close result skips the repaint; otherwise the repaint's result is the one returned, and
    // that of RESIZE_CB goes no further.
    if (finish(result) == kClose) return kClose;
    return canvasRepaint(canvas);
}

namespace {

int buttonEvent(Handle canvas, int button, int pressed, int x, int y, bool doubleClick) {
    int result = kDefault;
    if (auto fn = resolve<ButtonAction>(canvas, "BUTTON_CB")) {
        std::string status = mouseStatus(doubleClick);
        // The status text belongs to this call, so an action that needs it later must copy it.
        result = guarded([&] { return fn(canvas, button, pressed, x, y, status.c_str()); });
    }
    return finish(result);
}

}  // namespace

int canvasButton(Handle canvas, int button, int pressed, int x, int y) {
    return buttonEvent(canvas, button, pressed, x, y, false);
}

int canvasDoubleClick(Handle canvas, int button, int x, int y) {
    // Reported as a press (1) through the same BUTTON_CB; only the D in the status tells it from a
    // single click.
    return buttonEvent(canvas, button, 1, x, y, true);
}

int canvasMotion(Handle canvas, int x, int y) {
    int result = kDefault;
    if (auto fn = resolve<MotionAction>(canvas, "MOTION_CB")) {
        std::string status = mouseStatus();
        result = guarded([&] { return fn(canvas, x, y, status.c_str()); });
    }
    return finish(result);
}

int canvasKey(Handle canvas, int code) {
    int result = kDefault;
    if (auto fn = resolve<KeyAction>(canvas, "K_ANY"))
        result = guarded([&] { return fn(canvas, code); });
    return finish(result);
}

int canvasWheel(Handle canvas, float delta, int x, int y) {
    int result = kDefault;
    if (auto fn = resolve<WheelAction>(canvas, "WHEEL_CB")) {
        std::string status = mouseStatus();
        result = guarded([&] { return fn(canvas, delta, x, y, status.c_str()); });
    }
    return finish(result);
}

int canvasLeave(Handle canvas) {
    int result = kDefault;
    if (auto fn = resolve<CommandAction>(canvas, "LEAVEWINDOW_CB"))
        result = guarded([&] { return fn(canvas); });
    return finish(result);
}

// The caller chooses the attribute, but the action under it must be a CommandAction, or nothing
// runs.
int canvasCommand(Handle canvas, const std::string& attribute) {
    int result = kDefault;
    if (auto fn = resolve<CommandAction>(canvas, attribute.c_str()))
        result = guarded([&] { return fn(canvas); });
    return finish(result);
}

// Pane sizes travel through the ResizeAction kind: its two numbers are the first and second pane,
// not a width and height.
int detail::splitMoved(Handle split, int first, int second) {
    int result = kDefault;
    if (auto fn = resolve<ResizeAction>(split, "MOVE_CB"))
        result = guarded([&] { return fn(split, first, second); });
    return finish(result);
}

int detail::splitResized(Handle split, int first, int second) {
    int result = kDefault;
    if (auto fn = resolve<ResizeAction>(split, "RESIZE_CB"))
        result = guarded([&] { return fn(split, first, second); });
    return finish(result);
}

namespace {

SplitWidget* splitOf(Handle split) {
    // The handle is tested first, and an element that is no split gives null, so the functions
    // below ignore wrong handles.
    return split ? dynamic_cast<SplitWidget*>(nativeOf(split)) : nullptr;
}

}  // namespace

// Both pointers must be valid, since they are set to 0 before the split is looked up; that leaves
// 0 and 0 for a handle that is no split.
void getSplitSizes(Handle split, int* first, int* second) {
    *first = 0;
    *second = 0;
    if (SplitWidget* w = splitOf(split)) w->paneSizes(first, second);
}

void setSplitPosition(Handle split, int first) {
    if (SplitWidget* w = splitOf(split)) w->moveHandle(first, false);
}

void setSplitLimit(Handle split, int most) {
    if (SplitWidget* w = splitOf(split)) w->setSecondMost(most);
}

int splitDrag(Handle split, int first) {
    SplitWidget* w = splitOf(split);
    if (w == nullptr) return kDefault;
    w->moveHandle(first, false);
    int a = 0, b = 0;
    // Read back after the move, so MOVE_CB gets the sizes the panes really have, which can differ
    // from the position asked for.
    w->paneSizes(&a, &b);
    return splitMoved(split, a, b);
}

// Also run by the builder's button clicks and menu choices; an on/off item has its new VALUE
// stored before this is called.
int activate(Handle control) {
    int result = kDefault;
    if (auto fn = resolve<CommandAction>(control, "ACTION"))
        result = guarded([&] { return fn(control); });
    return finish(result);
}

QImage* canvasImage(Handle canvas) {
    CanvasWidget* widget = canvasOf(canvas);
    return widget ? widget->image() : nullptr;
}

void setOutOfMemoryHandler(std::function<void()> handler) {
    // Replaces the earlier handler; an empty function turns the message off, as guarded tests for
    // one before calling.
    detail::state().outOfMemory = std::move(handler);
}

void setCanvasDetach(Handle canvas, std::function<void()> detach) {
    if (CanvasWidget* widget = canvasOf(canvas)) widget->setDetach(std::move(detach));
}

void setCanvasAfterPaint(Handle canvas, std::function<void()> after) {
    if (CanvasWidget* widget = canvasOf(canvas)) widget->setAfterPaint(std::move(after));
}

void canvasFlush(Handle canvas) {
    // update only queues a paint for the event loop, so several requests in a row can end in one
    // paint.
    if (CanvasWidget* widget = canvasOf(canvas)) widget->update();
}

}  // namespace gui
