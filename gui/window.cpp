// Life of the window system: the application object, the loaded layout, mapping and showing
// dialogs, and the main loop.
#include <clocale>
#include <filesystem>
#include <system_error>

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QScreen>
#include <QTranslator>

#include "gui/canvas_widget.h"
#include "gui/internal.h"

namespace gui {
namespace detail {

State::~State() {
    // At process exit without close(): widgets cannot outlive the application object, and
    // the process is ending anyway.
    if (!QCoreApplication::instance())
        for (auto& d : dialogs) static_cast<void>(d.release());
}

State& state() {
    static State s;
    return s;
}

QObject* nativeOf(Handle element) {
    auto& natives = state().natives;
    auto it = natives.find(element);
    return it == natives.end() ? nullptr : it->second.data();
}

void setNative(Handle element, QObject* object) {
    state().natives[element] = object;
    element->native = object;
}

CanvasWidget* canvasOf(Handle element) {
    return element ? dynamic_cast<CanvasWidget*>(nativeOf(element)) : nullptr;
}

void destroyWindows() {
    State& s = state();
    s.dialogs.clear();
    s.natives.clear();
    if (s.layout)
        for (auto& e : s.layout->elements) e->native = nullptr;
}

int finish(int result) {
    // Whatever the action drew into a canvas's image reaches the window with the next paint;
    // Qt merges these requests, so a burst of motion events costs one copy per frame.
    for (auto& entry : state().natives)
        if (auto* canvas = dynamic_cast<CanvasWidget*>(entry.second.data())) canvas->update();
    // exit() lets the event being handled run to its end; exec() returns afterwards. A close
    // asked for before the loop runs (a key handled while the first file loads) is kept for it.
    if (result == kClose) {
        if (state().loopRunning) QCoreApplication::exit(0);
        else state().closePending = true;
    }
    return result;
}

namespace {

QWidget* dialogWidget(Handle dialog) {
    if (!dialog || dialog->kind != "dialog") return nullptr;
    return qobject_cast<QWidget*>(nativeOf(dialog));
}

// Hands the close requests of a dialog's window to closeRequest, and keeps the window open
// when the program says so.
class CloseFilter : public QObject {
public:
    CloseFilter(Handle dialog, QObject* window) : QObject(window), dialog_(dialog) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Close || watched != parent()) return false;
        if (closeRequest(dialog_) == kClose) return false;
        event->ignore();
        return true;
    }

private:
    Handle dialog_;
};

bool anyDialogVisible() {
    for (auto& d : state().dialogs)
        if (d->isVisible()) return true;
    return false;
}

// Qt's own texts, the buttons and labels of the file dialog and the message boxes, in the
// program's language. Where Qt's translations are not installed they stay as built in.
void loadTranslations() {
    State& s = state();
    if (s.translator) return;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load("qtbase_pt_BR", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return;
    QCoreApplication::installTranslator(translator.get());
    s.translator = std::move(translator);
}

}  // namespace
}  // namespace detail

using namespace detail;

int open(int& argc, char** argv) {
    if (!QApplication::instance()) state().ownApp = std::make_unique<QApplication>(argc, argv);
    // Qt sets the C library's locale from the user's environment when the application object
    // is made; numbers the program reads and writes keep the point as their decimal mark.
    std::setlocale(LC_NUMERIC, "C");
    loadTranslations();
    return 1;
}

void close() {
    State& s = state();
    destroyWindows();
    s.closePending = false;
    s.layout.reset();
    s.actions.clear();
    s.translator.reset();   // removes itself from the application
    s.dialogFolder.clear();
    s.folderFile.clear();
    s.ownApp.reset();
}

std::string programFolder() {
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : program.parent_path().string();
}

std::string load(const std::string& fileName) {
    auto layout = std::make_unique<Layout>();
    std::string error = parseLedFile(fileName, *layout);
    if (!error.empty()) return error;
    // Windows of the previous layout point at its elements, so they go with it.
    destroyWindows();
    state().layout = std::move(layout);
    return "";
}

Handle getHandle(const std::string& name) {
    const auto& layout = state().layout;
    if (!layout) return nullptr;
    auto it = layout->names.find(name);
    return it == layout->names.end() ? nullptr : it->second;
}

void map(Handle dialog) {
    if (!dialog || dialog->kind != "dialog" || dialogWidget(dialog)) return;
    state().dialogs.push_back(buildDialog(dialog));
    QWidget* window = state().dialogs.back().get();
    window->installEventFilter(new CloseFilter(dialog, window));
}

int closeRequest(Handle dialog) {
    const std::string name = getAttribute(dialog, "CLOSE_CB");
    const auto& actions = state().actions;
    const auto it = actions.find(name);
    if (name.empty() || it == actions.end() || !std::get_if<CommandAction>(&it->second))
        return kClose;
    return canvasCommand(dialog, "CLOSE_CB");
}

void showCentered(Handle dialog) {
    map(dialog);
    QWidget* w = dialogWidget(dialog);
    if (!w) return;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = w->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        w->move(frame.topLeft());
    }
    w->show();
    w->raise();
    w->activateWindow();
    // CanvasWidget has no meta-object of its own, so findChild<CanvasWidget*> would match any
    // widget: look for it by its real type. A canvas that takes no focus is passed over.
    for (QWidget* child : w->findChildren<QWidget*>()) {
        auto* canvas = dynamic_cast<CanvasWidget*>(child);
        if (canvas && canvas->focusPolicy() != Qt::NoFocus) {
            canvas->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
}

int mainLoop() {
    State& s = state();
    if (!QApplication::instance() || !anyDialogVisible()) return 0;
    if (s.closePending) {
        s.closePending = false;
        return 0;
    }
    QGuiApplication::setQuitOnLastWindowClosed(true);
    s.loopRunning = true;
    QApplication::exec();
    s.loopRunning = false;
    return 0;
}

void processEvents() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace gui
