// The window layer: the program's layout file, actions resolved at event time, the canvas
// element's events and image, the main loop, and every modal box answered without a person.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>

#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QPushButton>
#include <QSplitter>
#include <QWheelEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "gui/canvas_surface.h"
#include "gui/gui.h"

namespace {

std::vector<std::string> gCalls;   // what the test actions saw, in order

int onCommand(gui::Handle) { gCalls.push_back("command"); return gui::kDefault; }
int onRepaint(gui::Handle, float, float) { gCalls.push_back("repaint"); return gui::kDefault; }
int onResize(gui::Handle, int w, int h) {
    gCalls.push_back("resize " + std::to_string(w) + "x" + std::to_string(h));
    return gui::kDefault;
}
int onButton(gui::Handle, int b, int pressed, int x, int y, const char* status) {
    gCalls.push_back("button " + std::string(1, char(b)) + " " + std::to_string(pressed) + " " +
                     std::to_string(x) + " " + std::to_string(y) + " [" + status + "]");
    return gui::kDefault;
}
int onMotion(gui::Handle, int x, int y, const char*) {
    gCalls.push_back("motion " + std::to_string(x) + " " + std::to_string(y));
    return gui::kDefault;
}
int onKey(gui::Handle, int code) {
    gCalls.push_back("key " + std::to_string(code));
    return gui::kDefault;
}
int onKeyClose(gui::Handle, int code) { return code == 'q' ? gui::kClose : gui::kDefault; }

const char* kSmallLayout = R"(
c = canvas[RASTERSIZE=120x80, K_ANY=key, BUTTON_CB=button, MOTION_CB=motion, RESIZE_CB=resize](paint)
b = button("Go", go)
d = dialog[TITLE="Small"](vbox(label("msg"), b, c))
)";

class Gui : public ::testing::Test {
protected:
    void SetUp() override {
        int argc = 1;
        char name[] = "gui_test";
        char* argv[] = {name, nullptr};
        ASSERT_EQ(gui::open(argc, argv), 1);
        gCalls.clear();
    }
    void TearDown() override {
        gui::setModalAnswerer({});
        gui::close();
    }
    // Loads LED text through a file, as the program does.
    std::string loadText(const std::string& text) {
        std::string path = dir_.filePath("t.led").toStdString();
        std::ofstream(path) << text;
        return gui::load(path);
    }
    gui::Handle mapSmall() {
        EXPECT_EQ(loadText(kSmallLayout), "");
        gui::map(gui::getHandle("d"));
        return gui::getHandle("c");
    }
    QTemporaryDir dir_;
};

TEST_F(Gui, ProgramLayoutDefinesAndBindsEverything) {
    ASSERT_EQ(gui::load(std::string(ZEMLO_SOURCE_DIR) + "/res/zemlo.led"), "");
    gui::Handle main = gui::getHandle("main");
    gui::Handle topmsg = gui::getHandle("topmsg");
    gui::Handle canvas = gui::getHandle("datascreen");
    ASSERT_TRUE(main && topmsg && canvas);
    EXPECT_EQ(main->kind, "dialog");
    EXPECT_EQ(topmsg->kind, "label");
    EXPECT_EQ(canvas->kind, "canvas");
    EXPECT_EQ(gui::getAttribute(main, "TITLE"), "zemlo");
    const std::pair<const char*, const char*> callbacks[] = {
        {"ACTION", "drvRedisplay"}, {"RESIZE_CB", "drvResize"}, {"BUTTON_CB", "drvMouseBt"},
        {"MOTION_CB", "drvMouseMv"}, {"K_ANY", "drvKeyCrtl"}};
    for (auto [attr, action] : callbacks) EXPECT_EQ(gui::getAttribute(canvas, attr), action);

    // Every command is bound both to a button and to a menu item.
    std::set<std::string> buttons, items;
    std::vector<gui::Handle> todo = {main, gui::getHandle(gui::getAttribute(main, "MENU"))};
    while (!todo.empty()) {
        gui::Handle e = todo.back();
        todo.pop_back();
        ASSERT_TRUE(e);
        if (e->kind == "button") buttons.insert(gui::getAttribute(e, "ACTION"));
        if (e->kind == "item") items.insert(gui::getAttribute(e, "ACTION"));
        todo.insert(todo.end(), e->children.begin(), e->children.end());
    }
    for (const char* command : {"drvHelp", "drvExit", "drvInfo", "drvRead", "drvWrite", "drvNumSdv",
                                "drvPrint", "drvClipboard", "drvFit", "drvZoomIn", "drvZoomOut",
                                "drvPanLeft", "drvPanRight", "drvPanDown", "drvPanUp"}) {
        EXPECT_TRUE(buttons.count(command)) << command;
        EXPECT_TRUE(items.count(command)) << command;
    }
    // The edit commands: undo and redo on buttons and items with accelerators, the others
    // on named menu items.
    for (const char* command : {"drvUndo", "drvRedo"}) EXPECT_TRUE(buttons.count(command)) << command;
    const std::pair<const char*, const char*> edits[] = {
        {"undoItem", "drvUndo"}, {"redoItem", "drvRedo"}, {"editNodeItem", "drvEditNode"},
        {"restoreItem", "drvRestore"}, {"undoButton", "drvUndo"}, {"redoButton", "drvRedo"}};
    for (auto [name, action] : edits) {
        ASSERT_TRUE(gui::getHandle(name)) << name;
        EXPECT_EQ(gui::getAttribute(gui::getHandle(name), "ACTION"), action);
    }
    EXPECT_EQ(gui::getAttribute(gui::getHandle("undoItem"), "ACCEL"), "Ctrl+Z");
    EXPECT_EQ(gui::getAttribute(gui::getHandle("redoItem"), "ACCEL"), "Ctrl+Shift+Z; Ctrl+Y");

    // Mapped but not shown: the canvas already has its real size and an image of that size.
    gui::map(main);
    auto* widget = static_cast<QWidget*>(canvas->native);
    ASSERT_TRUE(widget);
    EXPECT_FALSE(widget->isVisible());
    QImage* image = gui::canvasImage(canvas);
    ASSERT_TRUE(image);
    EXPECT_GE(image->width(), 600);
    EXPECT_GE(image->height(), 450);
    EXPECT_EQ(image->size(), widget->size());
    EXPECT_EQ(image->format(), QImage::Format_RGB32);
    EXPECT_EQ(image->pixel(5, 5), qRgb(255, 255, 255));

    auto* label = static_cast<QLabel*>(topmsg->native);
    std::string longest = " Os comandos abaixo podem ser acionados de acordo com as teclas indicadas. ";
    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(QString::fromStdString(longest)));
    gui::setAttribute(topmsg, "TITLE", " Movimente um nó do elemento com o mouse.");
    EXPECT_EQ(label->text(), QString::fromUtf8(" Movimente um nó do elemento com o mouse."));
}

// Qt takes the C library's locale from the environment; the numeric part goes back to "C",
// so that a decimal-comma locale does not change the numbers the program reads and writes.
TEST_F(Gui, OpenKeepsNumbersWithAPoint) {
    if (std::setlocale(LC_NUMERIC, "pt_BR.UTF-8") == nullptr) {
        GTEST_SKIP() << "the locale pt_BR.UTF-8 is not installed";
    }
    int argc = 1;
    char name[] = "gui_test";
    char* argv[] = {name, nullptr};
    ASSERT_EQ(gui::open(argc, argv), 1);
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    char text[16];
    std::snprintf(text, sizeof text, "%g", 9.5);
    EXPECT_STREQ(text, "9.5");
}

TEST_F(Gui, LoadFailureKeepsThePreviousLayout) {
    ASSERT_EQ(loadText(kSmallLayout), "");
    std::string error = gui::load("missing.led");
    EXPECT_EQ(error, "missing.led: cannot open file");
    EXPECT_NE(loadText("x = label(a)\ny = vbox(x, zz)"), "");
    EXPECT_TRUE(gui::getHandle("c"));
    EXPECT_FALSE(gui::getHandle("x"));
}

TEST_F(Gui, ActionsAreResolvedWhenTheEventHappens) {
    gui::Handle c = mapSmall();
    ASSERT_TRUE(c);
    EXPECT_EQ(gui::canvasKey(c, 'a'), gui::kDefault);   // nothing registered yet
    gui::setFunction("key", onCommand);                  // wrong kind for K_ANY
    gui::canvasKey(c, 'a');
    EXPECT_TRUE(gCalls.empty());
    gui::setFunction("key", onKey);                      // the same name, now fitting
    gui::setFunction("button", onButton);
    gui::setFunction("motion", onMotion);
    gui::setFunction("go", onCommand);
    gui::canvasKey(c, 'a');
    gui::canvasButton(c, gui::kButtonLeft, 1, 10, 20);
    gui::canvasMotion(c, -4, 700);
    gui::canvasButton(c, gui::kButtonRight, 0, 3, 4);
    // A click on the button runs its ACTION like activate does.
    auto* button = static_cast<QWidget*>(gui::getHandle("b")->native);
    QTest::mouseClick(button, Qt::LeftButton);
    const std::vector<std::string> expected = {
        "key 97", "button 1 1 10 20 [       ]", "motion -4 700", "button 3 0 3 4 [       ]", "command"};
    EXPECT_EQ(gCalls, expected);
    EXPECT_EQ(gui::activate(nullptr), gui::kDefault);
    EXPECT_EQ(gui::canvasKey(nullptr, 'a'), gui::kDefault);
}

TEST_F(Gui, RepaintCallsActionFlushDoesNot) {
    gui::Handle c = mapSmall();
    gui::setFunction("paint", onRepaint);
    gui::canvasFlush(c);
    EXPECT_TRUE(gCalls.empty());
    gui::canvasRepaint(c);
    EXPECT_EQ(gCalls, std::vector<std::string>{"repaint"});
}

TEST_F(Gui, ResizeReplacesTheImageThenNotifiesThenRepaints) {
    gui::Handle c = mapSmall();
    QImage* image = gui::canvasImage(c);
    ASSERT_TRUE(image);
    auto* widget = static_cast<QWidget*>(c->native);
    EXPECT_EQ(image->size(), widget->size());
    EXPECT_GE(image->height(), 80);   // RASTERSIZE
    image->setPixel(2, 3, qRgb(255, 0, 0));
    image->setPixel(100, 70, qRgb(0, 0, 255));
    gui::setCanvasDetach(c, [] { gCalls.push_back("detach"); });
    gui::setFunction("paint", onRepaint);
    gui::setFunction("resize", onResize);
    gui::canvasResize(c, 90, 200);
    const std::vector<std::string> expected = {"detach", "resize 90x200", "repaint"};
    EXPECT_EQ(gCalls, expected);
    image = gui::canvasImage(c);
    EXPECT_EQ(image->size(), QSize(90, 200));
    EXPECT_EQ(image->pixel(2, 3), qRgb(255, 0, 0));            // old content kept at top-left
    EXPECT_EQ(image->pixel(89, 199), qRgb(255, 255, 255));     // new area white
    // Painting the window reads the image, so the drawing layer lets go of it first.
    gui::canvasResize(c, widget->width(), widget->height());
    gCalls.clear();
    widget->grab();
    EXPECT_EQ(gCalls, std::vector<std::string>{"detach"});
}

TEST_F(Gui, CloseResultEndsTheMainLoopRunningOrToCome) {
    gui::Handle c = mapSmall();
    gui::setFunction("key", onKeyClose);
    gui::showCentered(gui::getHandle("d"));
    bool watchdog = false;
    QTimer::singleShot(10000, [&] { watchdog = true; QCoreApplication::exit(1); });
    // A close asked for before the loop runs (a key handled while the first file loads) ends
    // the loop as soon as it starts, once.
    EXPECT_EQ(gui::canvasKey(c, 'q'), gui::kClose);
    EXPECT_EQ(gui::mainLoop(), 0);
    EXPECT_FALSE(watchdog);
    // In a running loop: other keys go on, the close ends it.
    QTimer::singleShot(0, [c] { gui::canvasKey(c, 'x'); gui::canvasKey(c, 'q'); });
    EXPECT_EQ(gui::mainLoop(), 0);
    EXPECT_FALSE(watchdog);
    EXPECT_TRUE(static_cast<QWidget*>(c->native)->isVisible());
}

TEST_F(Gui, ClosingTheLastDialogEndsTheMainLoop) {
    mapSmall();
    gui::Handle d = gui::getHandle("d");
    EXPECT_EQ(gui::mainLoop(), 0);   // nothing visible: returns at once
    gui::showCentered(d);
    bool watchdog = false;
    QTimer::singleShot(0, [d] { static_cast<QWidget*>(d->native)->close(); });
    QTimer::singleShot(10000, [&] { watchdog = true; QCoreApplication::exit(1); });
    EXPECT_EQ(gui::mainLoop(), 0);
    EXPECT_FALSE(watchdog);
}

TEST_F(Gui, RealKeysGiveTheirCodes) {
    gui::Handle c = mapSmall();
    gui::setFunction("key", onKey);
    auto* w = static_cast<QWidget*>(c->native);
    gui::showCentered(gui::getHandle("d"));
    QTest::keyClick(w, Qt::Key_H);
    QTest::keyClick(w, 'H', Qt::ShiftModifier);
    QTest::keyClick(w, '+');
    QTest::keyClick(w, Qt::Key_Plus, Qt::KeypadModifier);
    QTest::keyClick(w, Qt::Key_Minus, Qt::KeypadModifier);
    QTest::keyClick(w, Qt::Key_Up);
    QTest::keyClick(w, Qt::Key_Left);
    QTest::keyClick(w, Qt::Key_Right);
    QTest::keyClick(w, Qt::Key_Down);
    QTest::keyClick(w, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(w, Qt::Key_Up, Qt::ControlModifier);
    QTest::keyClick(w, Qt::Key_Q, Qt::ControlModifier);
    QTest::keyClick(w, Qt::Key_F1);
    QTest::keyPress(w, Qt::Key_Shift);   // a modifier alone: no call
    ASSERT_EQ(gCalls.size(), 13u);
    const int plain[] = {'h', 'H', '+', '+', '-', 328, 331, 333, 336};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(gCalls[i], "key " + std::to_string(plain[i])) << i;
    for (size_t i = 9; i < gCalls.size(); ++i) {
        int code = std::stoi(gCalls[i].substr(4));
        EXPECT_TRUE(code > 255 && code != 328 && code != 331 && code != 333 && code != 336)
            << gCalls[i];
    }
    EXPECT_NE(gCalls[9], gCalls[10]);
}

TEST_F(Gui, RealMouseGivesButtonsAndPixels) {
    gui::Handle c = mapSmall();
    gui::setFunction("button", onButton);
    gui::setFunction("motion", onMotion);
    auto* w = static_cast<QWidget*>(c->native);
    gui::showCentered(gui::getHandle("d"));
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(10, 20));
    QTest::mouseMove(w, QPoint(-5, 30));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(-5, 30));
    QTest::mousePress(w, Qt::MiddleButton, {}, QPoint(1, 2));
    QTest::mouseRelease(w, Qt::MiddleButton, {}, QPoint(1, 2));
    // The window system gives the second press of a double click as a double-click event
    // (press, release, double click, release): it arrives as a press with 'D' in the status.
    QTest::mouseDClick(w, Qt::LeftButton, {}, QPoint(7, 8));
    // The double click of the test library ends on the double-click event and leaves the
    // button down in the application's state; the release a real mouse gives ends it, so
    // that no later test starts with a button held.
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(7, 8));
    ASSERT_GE(gCalls.size(), 6u);
    EXPECT_EQ(gCalls[0].substr(0, 15), "button 1 1 10 2");
    EXPECT_EQ(gCalls[1], "motion -5 30");
    EXPECT_EQ(gCalls[2].substr(0, 15), "button 1 0 -5 3");
    EXPECT_EQ(gCalls[3].substr(0, 13), "button 2 1 1 ");
    EXPECT_EQ(gCalls[3].substr(gCalls[3].size() - 2), " ]");   // no 'D' on a plain press
    EXPECT_EQ(gCalls[5], "button 1 1 7 8 [   1  D]");
    EXPECT_EQ(w->window()->focusWidget(), w);   // keys go to the canvas, not to the buttons
}

TEST_F(Gui, ModalBoxesAskTheAnswerer) {
    std::vector<gui::ModalRequest> seen;
    gui::ModalAnswer next;
    gui::setModalAnswerer([&](const gui::ModalRequest& r) { seen.push_back(r); return next; });

    gui::message("T", "text");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].kind, gui::ModalRequest::Kind::Message);
    EXPECT_EQ(seen[0].text, "text");

    next.button = 2;
    EXPECT_EQ(gui::alarm("A", "t", "um", "dois", "tres"), 2);
    EXPECT_EQ(seen.back().buttons[2], "tres");

    next.status = 0;
    next.path = "/tmp/x.dat";
    gui::FileChoice f = gui::fileDialog(false, "Abrir", "*.dat", "*.dat");
    EXPECT_EQ(seen.back().kind, gui::ModalRequest::Kind::FileOpen);
    EXPECT_EQ(seen.back().filter, "*.dat");
    EXPECT_EQ(f.status, 0);
    EXPECT_EQ(f.path, "/tmp/x.dat");
    next.status = -1;
    EXPECT_EQ(gui::fileDialog(true, "Salvar", "*.dat", "*.dat").status, -1);
    EXPECT_EQ(seen.back().kind, gui::ModalRequest::Kind::FileSave);

    struct Typed { bool cancel; const char* typed; int result; int value; };
    const Typed cases[] = {
        {false, "12", 1, 12},
        {false, "12abc", 1, 12},          // the rest is ignored
        {false, "  -3", 1, -3},           // leading blanks, sign
        {false, "+7", 1, 7},
        {false, "-2147483648", 1, -2147483647 - 1},
        {false, "abc", 0, 5},             // not an integer: value unchanged
        {false, "", 0, 5},
        {false, "-", 0, 5},
        {false, "99999999999", 0, 5},     // does not fit an int
        {false, "2147483648", 0, 5},
        {true, "8", -1, 5},               // cancelled
    };
    for (const Typed& t : cases) {
        SCOPED_TRACE(t.typed);
        next = gui::ModalAnswer{};
        next.cancel = t.cancel;
        next.typed = t.typed;
        int value = 5;
        EXPECT_EQ(gui::askInteger("Cap", "Label = ", 5, 5, value), t.result);
        EXPECT_EQ(value, t.value);
        EXPECT_EQ(seen.back().kind, gui::ModalRequest::Kind::Integer);
        EXPECT_EQ(seen.back().text, "Label = ");
        EXPECT_EQ(seen.back().value, 5);
        EXPECT_EQ(seen.back().maxLength, 5);
    }

    // A form: the answer's texts replace those of the first fields, the others stay.
    std::vector<std::string> texts = {"3", "0.1", "2"};
    next = gui::ModalAnswer{};
    next.texts = {"4", "1.5"};
    EXPECT_EQ(gui::askTexts("Editar", {"Nó:", "x:", "y:"}, texts, 1), 1);
    EXPECT_EQ(seen.back().kind, gui::ModalRequest::Kind::Form);
    EXPECT_EQ(seen.back().title, "Editar");
    EXPECT_EQ(seen.back().labels, (std::vector<std::string>{"Nó:", "x:", "y:"}));
    EXPECT_EQ(seen.back().texts, (std::vector<std::string>{"3", "0.1", "2"}));
    EXPECT_EQ(seen.back().value, 1);
    EXPECT_EQ(texts, (std::vector<std::string>{"4", "1.5", "2"}));
    next.cancel = true;
    EXPECT_EQ(gui::askTexts("Editar", {"Nó:", "x:", "y:"}, texts, 1), -1);
    EXPECT_EQ(texts, (std::vector<std::string>{"4", "1.5", "2"}));
}

// Sends keys to the modal box once it is up; the box is real, no answerer. Polls every
// 10 ms until the box shows.
void typeIntoNextBox(std::function<void(QWidget*)> keys, int delayMs = 0) {
    QTimer::singleShot(delayMs, [keys] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            QWidget* target = box->focusWidget() ? box->focusWidget() : box;
            keys(target);
        } else {
            typeIntoNextBox(keys, 10);
        }
    });
}

TEST_F(Gui, RealBoxesAnswerToEnterAndEsc) {
    int value = 42;
    // The field comes selected with the value, so typing replaces it.
    typeIntoNextBox([](QWidget* w) {
        QTest::keyClicks(w, " 17x");
        QTest::keyClick(w, Qt::Key_Return);
    });
    EXPECT_EQ(gui::askInteger("Cap", "N = ", 5, 5, value), 1);
    EXPECT_EQ(value, 17);
    typeIntoNextBox([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    EXPECT_EQ(gui::askInteger("Cap", "N = ", 5, 5, value), -1);
    typeIntoNextBox([](QWidget* w) {
        QTest::keyClicks(w, "1234567");   // five characters at most
        QTest::keyClick(w, Qt::Key_Return);
    });
    EXPECT_EQ(gui::askInteger("Cap", "N = ", 5, 5, value), 1);
    EXPECT_EQ(value, 12345);

    typeIntoNextBox([](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); });
    EXPECT_EQ(gui::alarm("A", "t", "um", "dois", "tres"), 1);
    typeIntoNextBox([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    EXPECT_EQ(gui::alarm("A", "t", "um", "dois", "tres"), 3);
    typeIntoNextBox([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    EXPECT_EQ(gui::alarm("A", "t", " OK "), 1);

    // The form starts in the field asked for, its text selected; Tab goes to the next one.
    std::vector<std::string> texts = {"2", "0.5", "7"};
    typeIntoNextBox([](QWidget* w) {
        QTest::keyClicks(w, "1.25");
        QTest::keyClick(w, Qt::Key_Tab);
        QWidget* next = QApplication::activeModalWidget()->focusWidget();
        QTest::keyClick(next, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(next, "-3");
        QTest::keyClick(next, Qt::Key_Return);
    });
    EXPECT_EQ(gui::askTexts("Editar", {"Nó:", "x:", "y:"}, texts, 1), 1);
    EXPECT_EQ(texts, (std::vector<std::string>{"2", "1.25", "-3"}));
    typeIntoNextBox([](QWidget* w) {
        QTest::keyClicks(w, "9");
        QTest::keyClick(w, Qt::Key_Escape);
    });
    EXPECT_EQ(gui::askTexts("Editar", {"Nó:", "x:", "y:"}, texts, 0), -1);
    EXPECT_EQ(texts, (std::vector<std::string>{"2", "1.25", "-3"}));
}

TEST_F(Gui, RealFileDialogGivesStatusAndFullPath) {
    std::string existing = dir_.filePath("old.dat").toStdString();
    std::ofstream(existing) << "3\n";
    const QString cwd = QDir::currentPath();
    auto typeName = [](const QString& name) {
        typeIntoNextBox([name](QWidget* w) {
            // Set, not typed, so that no completion pop-up takes the Enter.
            if (auto* field = qobject_cast<QLineEdit*>(w)) field->setText(name);
            QTest::keyClick(w, Qt::Key_Return);
        });
    };
    typeName(dir_.filePath("old.dat"));
    gui::FileChoice open = gui::fileDialog(false, "Abrir", "*.dat", "*.dat");
    EXPECT_EQ(open.status, 0);
    EXPECT_EQ(open.path, existing);
    typeName(dir_.filePath("new.dat"));
    gui::FileChoice save = gui::fileDialog(true, "Salvar", "*.dat", "*.dat");
    EXPECT_EQ(save.status, 1);
    EXPECT_EQ(save.path, dir_.filePath("new.dat").toStdString());
    typeIntoNextBox([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    EXPECT_EQ(gui::fileDialog(false, "Abrir", "*.dat", "*.dat").status, -1);
    EXPECT_EQ(QDir::currentPath(), cwd);
}

// The question's answers: Enter the first, Esc and the box's close button the third; the
// answerer's 0, or a number outside 1..3, stands for the closed box.
TEST_F(Gui, QuestionAnswersAndItsClosedBox) {
    std::vector<gui::ModalRequest> seen;
    gui::ModalAnswer next;
    gui::setModalAnswerer([&](const gui::ModalRequest& r) { seen.push_back(r); return next; });
    for (int button : {1, 2, 3, 0, 4, -1}) {
        next.button = button;
        EXPECT_EQ(gui::question("Q", "Salvar?", "Salvar", "Descartar", "Cancelar"),
                  button >= 1 && button <= 3 ? button : 3);
    }
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[0].kind, gui::ModalRequest::Kind::Question);
    EXPECT_EQ(seen[0].title, "Q");
    EXPECT_EQ(seen[0].text, "Salvar?");
    EXPECT_EQ(seen[0].buttons[1], "Descartar");
    gui::setModalAnswerer({});

    auto ask = [] { return gui::question("Q", "Salvar?", "Salvar", "Descartar", "Cancelar"); };
    typeIntoNextBox([](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); });
    EXPECT_EQ(ask(), 1);
    typeIntoNextBox([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    EXPECT_EQ(ask(), 3);
    typeIntoNextBox([](QWidget* w) {
        for (auto* b : w->window()->findChildren<QPushButton*>())
            if (b->text().remove('&') == "Descartar") b->click();
    });
    EXPECT_EQ(ask(), 2);
    typeIntoNextBox([](QWidget* w) { w->window()->close(); });
    EXPECT_EQ(ask(), 3);
}

int gCloseResult = gui::kDefault;
int onCloseRequest(gui::Handle) {
    gCalls.push_back("close request");
    return gCloseResult;
}

// CLOSE_CB decides whether the window closes; without it, or unregistered, it closes at once.
TEST_F(Gui, CloseRequestKeepsOrClosesTheWindow) {
    mapSmall();
    gui::Handle d = gui::getHandle("d");
    auto* window = static_cast<QWidget*>(d->native);
    gui::showCentered(d);
    EXPECT_EQ(gui::closeRequest(d), gui::kClose);   // no CLOSE_CB
    gui::setAttribute(d, "CLOSE_CB", "closing");
    EXPECT_TRUE(window->close());                   // nothing registered under it
    EXPECT_TRUE(gCalls.empty());

    gui::setFunction("closing", onCloseRequest);
    gui::showCentered(d);
    gCloseResult = gui::kDefault;
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(gCalls, std::vector<std::string>{"close request"});
    gCloseResult = gui::kClose;
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(gCalls.size(), 2u);
}

// Every file dialog starts in the folder of the last file chosen in any of them, while it
// exists; a cancelled dialog changes nothing.
TEST_F(Gui, FileDialogsStartInTheFolderLastUsed) {
    const QString first = dir_.filePath("first"), second = dir_.filePath("second");
    QDir().mkpath(first);
    QDir().mkpath(second);
    std::vector<gui::ModalRequest> seen;
    gui::ModalAnswer next;
    gui::setModalAnswerer([&](const gui::ModalRequest& r) { seen.push_back(r); return next; });
    auto choose = [&](bool save, const QString& path, int status) {
        next.status = status;
        next.path = path.toStdString();
        if (save)
            gui::fileDialog(true, "Exportar", std::vector<std::string>{"Imagem PNG (*.png)"}, "x");
        else
            gui::fileDialog(false, "Abrir", "*.dat", "*.dat");
        return seen.back().folder;
    };
    EXPECT_EQ(choose(false, first + "/a.dat", 0), "");
    EXPECT_EQ(choose(true, second + "/b.png", 1), first.toStdString());
    EXPECT_EQ(choose(false, first + "/c.dat", -1), second.toStdString());
    EXPECT_EQ(gui::dialogFolder(), second.toStdString());
    QDir(second).removeRecursively();
    EXPECT_EQ(choose(false, first + "/a.dat", 0), "");
    EXPECT_EQ(gui::dialogFolder(), first.toStdString());

    // The real dialog opens there, with the proposed name.
    gui::setModalAnswerer({});
    QString shown;
    typeIntoNextBox([&shown](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w->window());
        if (dialog) shown = dialog->directory().absolutePath();
        QTest::keyClick(w, Qt::Key_Escape);
    });
    gui::fileDialog(true, "Exportar", std::vector<std::string>{"Imagem PNG (*.png)"},
                    dir_.filePath("x.png").toStdString());
    EXPECT_EQ(shown, first);
}

// With keepDialogFolder the folder outlasts the run, in the configuration folder; what is
// missing there, unreadable or gone is passed over.
TEST_F(Gui, DialogFolderIsKeptAcrossRuns) {
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    const QString config = dir_.filePath("config");
    qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());
    const QString kept = dir_.filePath("kept folder");
    QDir().mkpath(kept);
    gui::ModalAnswer next;
    gui::setModalAnswerer([&](const gui::ModalRequest&) { return next; });
    auto restart = [] {
        int argc = 1;
        char name[] = "gui_test";
        char* argv[] = {name, nullptr};
        gui::close();
        gui::open(argc, argv);
        gui::keepDialogFolder("zemlo-test");
    };

    restart();   // no file yet
    EXPECT_EQ(gui::dialogFolder(), "");
    next.status = 0;
    next.path = (kept + "/e.dat").toStdString();
    gui::fileDialog(false, "Abrir", "*.dat", "*.dat");
    QFile file(config + "/zemlo-test/last-folder");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), kept + "\n");
    file.close();
    restart();
    EXPECT_EQ(gui::dialogFolder(), kept.toStdString());
    gui::close();
    int argc = 1;
    char name[] = "gui_test";
    char* argv[] = {name, nullptr};
    gui::open(argc, argv);
    EXPECT_EQ(gui::dialogFolder(), "");   // not kept unless asked for

    for (const QByteArray& text : {QByteArray("relative/folder\n"), QByteArray("\n"),
                                   (dir_.filePath("gone") + "\n").toUtf8()}) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        restart();
        EXPECT_EQ(gui::dialogFolder(), "") << text.constData();
    }
    QFile::remove(file.fileName());
    restart();
    EXPECT_EQ(gui::dialogFolder(), "");
    // A folder where the file should be: it cannot be read, nor written after a choice.
    ASSERT_TRUE(QDir().mkpath(file.fileName()));
    restart();
    EXPECT_EQ(gui::dialogFolder(), "");
    gui::fileDialog(false, "Abrir", "*.dat", "*.dat");
    EXPECT_EQ(gui::dialogFolder(), kept.toStdString());
    qputenv("XDG_CONFIG_HOME", oldConfig);
}

}  // namespace

namespace {

int onToggle(gui::Handle item) {
    gCalls.push_back("toggle " + gui::getAttribute(item, "VALUE"));
    return gui::kDefault;
}

}  // namespace

// Menu items that switch an option on and off, items and buttons greyed out, and accelerators
// that the window takes before the canvas sees the key.
TEST_F(Gui, MenuItemsToggleGreyOutAndTakeAccelerators) {
    ASSERT_EQ(loadText(R"(
opt = item[AUTOTOGGLE=YES, VALUE=ON]("Option", toggle)
acc = item[ACCEL="Ctrl+Shift+Z; Ctrl+Y"]("Redo", go)
m = menu(opt, acc)
b = button[ACTIVE=NO]("Go", go)
c = canvas[RASTERSIZE=120x80, K_ANY=key](paint)
d = dialog[TITLE="Small", MENU=m](vbox(b, c))
)"),
              "");
    gui::setFunction("toggle", onToggle);
    gui::setFunction("go", onCommand);
    gui::setFunction("key", onKey);
    gui::Handle dialog = gui::getHandle("d");
    gui::showCentered(dialog);
    auto* window = static_cast<QWidget*>(dialog->native);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    gui::Handle opt = gui::getHandle("opt");
    auto* optAction = static_cast<QAction*>(opt->native);
    ASSERT_TRUE(optAction->isCheckable());
    EXPECT_TRUE(optAction->isChecked());
    EXPECT_EQ(gui::getAttribute(opt, "VALUE"), "ON");
    optAction->trigger();
    optAction->trigger();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"toggle OFF", "toggle ON"}));
    gui::setAttribute(opt, "VALUE", "OFF");
    EXPECT_FALSE(optAction->isChecked());

    auto* button = static_cast<QWidget*>(gui::getHandle("b")->native);
    EXPECT_FALSE(button->isEnabled());
    gui::setAttribute(gui::getHandle("b"), "ACTIVE", "YES");
    EXPECT_TRUE(button->isEnabled());
    gui::setAttribute(gui::getHandle("acc"), "ACTIVE", "NO");
    EXPECT_FALSE(static_cast<QAction*>(gui::getHandle("acc")->native)->isEnabled());
    gui::setAttribute(gui::getHandle("acc"), "ACTIVE", "YES");

    gCalls.clear();
    auto* canvas = static_cast<QWidget*>(gui::getHandle("c")->native);
    canvas->setFocus();
    QTest::keyClick(canvas, Qt::Key_Y, Qt::ControlModifier);
    QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(canvas, Qt::Key_A);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"command", "command", "key 97"}));
}

// Motions wait until the events that came with them are handled, and only the newest reaches
// MOTION_CB; any other event of the canvas first delivers the waiting motion, so that nothing
// is reordered and the positions of presses and releases stay exact. No motion is made up.
TEST_F(Gui, MotionsThatPileUpAreMergedIntoTheNewest) {
    gui::Handle c = mapSmall();
    gui::setFunction("button", onButton);
    gui::setFunction("motion", onMotion);
    gui::setFunction("key", onKey);
    auto* w = static_cast<QWidget*>(c->native);
    gui::showCentered(gui::getHandle("d"));
    gui::processEvents();
    gCalls.clear();

    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(10, 20));
    for (int x = 11; x <= 15; ++x) QTest::mouseMove(w, QPoint(x, 21));
    EXPECT_EQ(gCalls.size(), 1u);   // the press alone: the motions wait
    gui::processEvents();
    ASSERT_EQ(gCalls.size(), 2u);
    EXPECT_EQ(gCalls[1], "motion 15 21");
    gui::processEvents();
    EXPECT_EQ(gCalls.size(), 2u);   // delivered once

    QTest::mouseMove(w, QPoint(30, 40));
    QTest::keyClick(w, Qt::Key_H);
    QTest::mouseMove(w, QPoint(31, 41));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(32, 42));
    ASSERT_EQ(gCalls.size(), 6u);
    EXPECT_EQ(gCalls[2], "motion 30 40");
    EXPECT_EQ(gCalls[3], "key 104");
    EXPECT_EQ(gCalls[4], "motion 31 41");
    EXPECT_EQ(gCalls[5].substr(0, 16), "button 1 0 32 42");
    gui::processEvents();
    EXPECT_EQ(gCalls.size(), 6u);

    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(5, 6));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(5, 6));
    gui::processEvents();
    ASSERT_EQ(gCalls.size(), 8u);   // a click without motion gives no motion
    EXPECT_EQ(gCalls[6].substr(0, 14), "button 1 1 5 6");
    EXPECT_EQ(gCalls[7].substr(0, 14), "button 1 0 5 6");
}

// The busy cursor shows while the outermost of nested indicators lives, and not at all for one
// that is told the work is small.
TEST_F(Gui, BusyCursorNestsAndCanBeDeclined) {
    std::vector<bool> seen;
    gui::setBusyObserver([&](bool shown) { seen.push_back(shown); });
    {
        gui::BusyCursor small(false);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
    {
        gui::BusyCursor outer(true);
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            gui::BusyCursor inner(true);
        }
        EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    gui::setBusyObserver({});
}

namespace {

int onWheel(gui::Handle, float delta, int x, int y, const char*) {
    gCalls.push_back("wheel " + std::to_string(delta) + " " + std::to_string(x) + " " +
                     std::to_string(y));
    return gui::kDefault;
}

// Sends a wheel turn to the widget at pos, as the window system would.
void turnWheel(QWidget* w, QPointF pos, QPoint angle) {
    QWheelEvent event(pos, w->mapToGlobal(pos), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &event);
}

}  // namespace

// The wheel over a canvas gives notches (fractions for fine wheels) and the pointer's pixel;
// turns across give nothing.
TEST_F(Gui, WheelGivesNotchesAndPixels) {
    ASSERT_EQ(loadText("c = canvas[RASTERSIZE=120x80, WHEEL_CB=wheel](paint)\nd = dialog(c)\n"), "");
    gui::setFunction("wheel", onWheel);
    gui::map(gui::getHandle("d"));
    auto* w = static_cast<QWidget*>(gui::getHandle("c")->native);
    turnWheel(w, {10.7, 20.2}, {0, 120});
    turnWheel(w, {0, 79}, {0, -240});
    turnWheel(w, {5, 5}, {0, 60});
    turnWheel(w, {5, 5}, {120, 0});
    EXPECT_EQ(gCalls, (std::vector<std::string>{"wheel 1.000000 10 20", "wheel -2.000000 0 79",
                                                "wheel 0.500000 5 5"}));
}

// The information box shows its text in the fixed-width face; other boxes keep the desktop's.
TEST_F(Gui, MessageBoxTextInTheFixedWidthFaceOnRequest) {
    for (bool fixed : {true, false}) {
        bool seen = false, pitch = !fixed;
        typeIntoNextBox([&](QWidget* w) {
            if (auto* label = w->window()->findChild<QLabel*>("qt_msgbox_label")) {
                seen = true;
                pitch = QFontInfo(label->font()).fixedPitch();
            }
            QTest::keyClick(w, Qt::Key_Return);
        });
        gui::message("T", "  a  b\n  c  d", fixed);
        EXPECT_TRUE(seen);
        EXPECT_EQ(pitch, fixed);
    }
}

// With Qt's Brazilian Portuguese texts installed the file dialog speaks Portuguese. A name
// typed without an extension takes the extension of the filter chosen.
TEST_F(Gui, RealFileDialogSpeaksPortugueseAndAddsTheFilterExtension) {
    QStringList texts;
    typeIntoNextBox([&texts](QWidget* w) {
        QWidget* dialog = w->window();
        for (auto* b : dialog->findChildren<QPushButton*>())
            if (b->isVisible()) texts << b->text().remove('&');
        if (auto* combo = dialog->findChild<QComboBox*>("fileTypeCombo")) {
            combo->setFocus();
            QTest::keyClick(combo, Qt::Key_Down);   // the second filter, as a user picks it
        }
        if (auto* field = dialog->findChild<QLineEdit*>("fileNameEdit")) {
            field->setFocus();
            field->setText("figura");
            QTest::keyClick(field, Qt::Key_Return);
        }
    });
    const gui::FileChoice choice = gui::fileDialog(
        true, "Exportar", std::vector<std::string>{"Imagem PNG (*.png)", "Imagem SVG (*.svg)"},
        dir_.filePath("x").toStdString());
    EXPECT_EQ(choice.status, 1);
    EXPECT_EQ(choice.path, dir_.filePath("figura.svg").toStdString());

    const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFile::exists(translations + "/qtbase_pt_BR.qm"))
        GTEST_SKIP() << "Qt's Portuguese texts (qt6-translations-l10n) are not installed";
    EXPECT_TRUE(texts.contains("Salvar")) << texts.join(", ").toStdString();
    EXPECT_TRUE(texts.contains("Cancelar")) << texts.join(", ").toStdString();
}

// The largest sizes, gaps and margins a layout may give load, and are shrunk to the screen (the
// tests' 1024 x 768): no window and no canvas image grows beyond it, however many gaps the
// boxes hold, and a canvas asks for no more than the screen.
TEST_F(Gui, LargestLayoutSizesStayWithinTheScreen) {
    std::string buttons;
    for (int i = 0; i < 20; ++i) buttons += ", button(b, go)";
    const std::string layouts[] = {
        "c = canvas[RASTERSIZE=16384x16384](paint)\nd = dialog[SIZE=16384x16384](c)\n",
        "c = canvas(paint)\nd = dialog[GAP=1024, MARGIN=1024x1024](vbox[GAP=1024](c" + buttons + "))\n",
        "c = canvas(paint)\nd = dialog[MARGIN=1024x1024](hbox[MARGIN=1024x1024](c))\n",
        // A frame the gaps make taller than the screen, beside the canvas in one box.
        "c = canvas(paint)\nd = dialog(frame(hbox(vbox[GAP=1024](fill()" + buttons + "), c)))\n",
    };
    const QSize screen = QGuiApplication::primaryScreen()->availableVirtualSize();
    ASSERT_EQ(screen, QSize(1024, 768));
    for (const std::string& text : layouts) {
        SCOPED_TRACE(text);
        ASSERT_EQ(loadText(text), "");
        gui::showCentered(gui::getHandle("d"));
        gui::processEvents();
        auto* window = static_cast<QWidget*>(gui::getHandle("d")->native);
        auto* canvas = static_cast<QWidget*>(gui::getHandle("c")->native);
        const QImage* image = gui::canvasImage(gui::getHandle("c"));
        ASSERT_TRUE(window && canvas && image);
        EXPECT_LE(window->width(), screen.width());
        EXPECT_LE(window->height(), screen.height());
        EXPECT_LE(canvas->sizeHint().width(), screen.width());
        EXPECT_LE(canvas->sizeHint().height(), screen.height());
        EXPECT_LE(image->width(), screen.width());
        EXPECT_LE(image->height(), screen.height());
    }
    // The dialog's own SIZE, shrunk to the screen, still gives the window that size.
    ASSERT_EQ(loadText("c = canvas(paint)\nd = dialog[SIZE=16384x16384](c)\n"), "");
    gui::map(gui::getHandle("d"));
    EXPECT_EQ(static_cast<QWidget*>(gui::getHandle("d")->native)->size(), screen);
}

// A split at rest lays its panes out exactly as a box with a gap of BARSIZE lays the same
// children out, mapped and not yet shown, shown, and in a larger and a smaller window; its
// handle then moves the panes, dragged by the program or by the mouse, MOVE_CB telling the
// sizes, and stops at the panes' least sizes.
TEST_F(Gui, SplitAtRestIsABoxAndItsHandleMovesThePanes) {
    const std::string children =
        "a = canvas[RASTERSIZE=300x200](paint)\n"
        "l = canvas[RASTERSIZE=50x200, EXPAND=VERTICAL](paint)\n"
        "p = canvas[RASTERSIZE=80x80, EXPAND=NO](paint)\n"
        "side = vbox(button(\"um\", go), button(\"dois\", go), fill())\n";
    const std::string box = children +
        "d = dialog[MARGIN=6x6, GAP=6](vbox[GAP=6](label(\"topo\"),\n"
        "    hbox[GAP=6](side, a, l, vbox(p, fill())), label(\"baixo\")))\n";
    const std::string split = children +
        "s = split[BARSIZE=6, MOVE_CB=moved](hbox[GAP=6](a, l), vbox(p, fill()))\n"
        "d = dialog[MARGIN=6x6, GAP=6](vbox[GAP=6](label(\"topo\"), hbox[GAP=6](side, s),\n"
        "    label(\"baixo\")))\n";
    // Where the three canvases are in the window and how large their images are, at each
    // stage of the window's life.
    auto geometries = [this](const std::string& text) {
        std::vector<QRect> all;
        EXPECT_EQ(loadText(text), "");
        gui::Handle d = gui::getHandle("d");
        auto record = [&] {
            auto* window = static_cast<QWidget*>(d->native);
            all.push_back(QRect(QPoint(), window->size()));
            for (const char* name : {"a", "l", "p"}) {
                auto* w = static_cast<QWidget*>(gui::getHandle(name)->native);
                all.push_back(QRect(w->mapTo(window, QPoint()), w->size()));
                all.push_back(QRect(QPoint(), gui::canvasImage(gui::getHandle(name))->size()));
            }
        };
        gui::map(d);
        record();
        gui::showCentered(d);
        gui::processEvents();
        record();
        auto* window = static_cast<QWidget*>(d->native);
        const QSize start = window->size();
        window->resize(start + QSize(200, 100));
        gui::processEvents();
        record();
        window->resize(window->minimumSizeHint());
        gui::processEvents();
        record();
        window->resize(start);
        gui::processEvents();
        return all;
    };
    const std::vector<QRect> asBox = geometries(box);
    EXPECT_EQ(geometries(split), asBox);

    gui::setFunction("moved", onResize);
    gui::Handle s = gui::getHandle("s");
    int first = 0, second = 0;
    gui::getSplitSizes(s, &first, &second);
    EXPECT_EQ(second, 80);
    EXPECT_EQ(first, 300 + 6 + 50);
    gui::splitDrag(s, first - 100);
    gui::processEvents();
    EXPECT_EQ(gCalls, std::vector<std::string>{"resize 256x180"});
    auto* a = static_cast<QWidget*>(gui::getHandle("a")->native);
    EXPECT_EQ(a->width(), 200);
    EXPECT_EQ(gui::canvasImage(gui::getHandle("a"))->width(), 200);
    // Neither pane goes below its least size: the canvas beside the legend keeps a pixel.
    gui::splitDrag(s, 0);
    gui::getSplitSizes(s, &first, &second);
    EXPECT_EQ(first, 1 + 6 + 50);
    gui::splitDrag(s, 10000);
    gui::getSplitSizes(s, &first, &second);
    EXPECT_EQ(second, 80);
    // The program's own move calls nothing.
    gCalls.clear();
    gui::setSplitPosition(s, 300);
    gui::getSplitSizes(s, &first, &second);
    EXPECT_EQ(first, 300);
    EXPECT_TRUE(gCalls.empty());
    // The mouse on the handle: 40 pixels to the left.
    auto* splitter = static_cast<QSplitter*>(s->native);
    QWidget* handle = splitter->handle(1);
    ASSERT_EQ(handle->width(), 6);
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(3, 50));
    QTest::mouseMove(handle, QPoint(-37, 50));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(3, 50));   // where the handle is now
    ASSERT_FALSE(gCalls.empty());
    EXPECT_EQ(gCalls.back(), "resize 260x" + std::to_string(first + second - 260));
    EXPECT_EQ(gui::getAttribute(s, "MOVE_CB"), "moved");
}

// The user's settings: a value kept under a key comes back, the other keys stay as they were,
// and a key or value that cannot be kept in a line of the file is refused.
TEST(GuiSettings, KeptValuesComeBack) {
    EXPECT_TRUE(gui::writeSetting("zemlo-settings-test", "a", "1"));
    EXPECT_TRUE(gui::writeSetting("zemlo-settings-test", "b", "dois"));
    EXPECT_TRUE(gui::writeSetting("zemlo-settings-test", "a", "3"));
    EXPECT_EQ(gui::readSetting("zemlo-settings-test", "a"), "3");
    EXPECT_EQ(gui::readSetting("zemlo-settings-test", "b"), "dois");
    EXPECT_EQ(gui::readSetting("zemlo-settings-test", "c"), "");
    EXPECT_FALSE(gui::writeSetting("zemlo-settings-test", "x=y", "1"));
    EXPECT_FALSE(gui::writeSetting("zemlo-settings-test", "x", "1\n2"));
    EXPECT_EQ(gui::readSetting("zemlo-settings-test", "x"), "");
}
