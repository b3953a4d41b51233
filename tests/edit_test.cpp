// Editing the element safely, as the user meets it in the program's own window: undo and redo
// of drags, typed coordinates, "Restaurar" and loads; the title bar; the node coordinates form
// and its refusals; the double click on a node; the accelerators.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <QAction>
#include <QImage>
#include <QTest>
#include <QWidget>

#include "app/driver.h"
#include "app/startup.h"
#include "display/display.h"
#include "display/view.h"
#include "draw/draw.h"
#include "commands/edit.h"
#include "display/title.h"
#include "element/element.h"
#include "element/actions/element_actions.h"
#include "element/history.h"
#include "element/actions/unsaved_actions.h"
#include "gui/gui.h"
#include "interact/pick.h"
#include "test_shell.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

const char* const kSquare = "4\n0 0\n10 0\n10 10\n0 10\n";
const char* const kTriangle = "3\n0 0\n4 0\n0 3\n";
const char* const kShort = "8\n0 0\n2 0\n2 2\n0 2\n1 0\n2 1\n1 2\n";   // seven pairs of eight

// The program's window from its own layout, no main loop; every modal box is answered from a
// script (an empty script cancels) and recorded.
class Edit : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = makeScratchFolder("edit");
        ASSERT_FALSE(dir_.empty());
        std::ofstream(dir_ / "a.dat") << kSquare;
        std::ofstream(dir_ / "b.dat") << kTriangle;
        std::ofstream(dir_ / "bad.dat") << kShort;
        fs::create_directory(dir_ / "folder.dat");
        ASSERT_TRUE(openTestShell(std::string(ZEMLO_SOURCE_DIR) + "/res/zemlo.led", 400, 300));
        answerFromScript(&boxes_, &script_, 1);
    }
    void TearDown() override {
        closeTestShell();
        fs::remove_all(dir_);
    }

    // Opens a file; unsaved changes are discarded at the question before it.
    void load(const std::string& name) {
        gui::ModalAnswer a;
        if (unsPending()) {
            a.button = 2;
            script_.push_back(a);
        }
        a.status = 0;
        a.path = (dir_ / name).string();
        script_.push_back(a);
        drvRead(nullptr);
    }
    void save(const std::string& name) {
        gui::ModalAnswer a;
        a.status = 1;
        a.path = (dir_ / name).string();
        script_.push_back(a);
        drvWrite(nullptr);
    }
    // The next form is confirmed with these texts.
    void answerForm(std::vector<std::string> texts) {
        gui::ModalAnswer a;
        a.texts = std::move(texts);
        script_.push_back(a);
    }
    // Types coordinates for a node through "Editar nó...".
    void type(const std::string& node, const std::string& x, const std::string& y) {
        answerForm({node, x, y});
        drvEditNode(nullptr);
    }

    // The pixel (rows from the top) that stands for a world point.
    static void pixelOf(Node p, int* px, int* py) {
        double x0, y0, x1, y1;
        draw::canvasToWorld(0, 0, &x0, &y0);
        draw::canvasToWorld(100, 100, &x1, &y1);
        *px = static_cast<int>(std::lround((p.x - x0) / (x1 - x0) * 100));
        *py = draw::flipRow(static_cast<int>(std::lround((p.y - y0) / (y1 - y0) * 100)));
    }
    static Node worldAt(int px, int py) {
        Node p{0, 0};
        draw::canvasToWorld(px, draw::flipRow(py), &p.x, &p.y);
        pckRoundPoint(&p.x, &p.y);
        return p;
    }
    // A whole drag of node (1-based) by (dx, dy) pixels; returns where it must end.
    Node drag(int node, int dx, int dy) {
        int px, py;
        pixelOf(elmNodes[node - 1], &px, &py);
        gui::canvasButton(drvDataScreen, gui::kButtonLeft, 1, px, py);
        gui::canvasMotion(drvDataScreen, px + dx / 2, py + dy / 2);
        gui::canvasMotion(drvDataScreen, px + dx, py + dy);
        gui::canvasButton(drvDataScreen, gui::kButtonLeft, 0, px + dx, py + dy);
        return worldAt(px + dx, py + dy);
    }
    void click(int node, bool twice) {
        int px, py;
        pixelOf(elmNodes[node - 1], &px, &py);
        px += 2;   // a little off the node, as a hand clicks
        gui::canvasButton(drvDataScreen, gui::kButtonLeft, 1, px, py);
        gui::canvasButton(drvDataScreen, gui::kButtonLeft, 0, px, py);
        if (!twice) return;
        gui::canvasDoubleClick(drvDataScreen, gui::kButtonLeft, px, py);
        gui::canvasButton(drvDataScreen, gui::kButtonLeft, 0, px, py);
    }

    std::string title() const { return gui::getAttribute(drvMainDialog, "TITLE"); }
    static bool active(const char* name) {
        return gui::getAttribute(gui::getHandle(name), "ACTIVE") != "NO";
    }
    QImage picture() const { return draw::canvasImage(dspCanvas)->copy(); }
    // The picture a full redisplay of the present element draws from scratch.
    QImage freshPicture() {
        dspRedisplay();
        return picture();
    }
    std::vector<gui::ModalRequest> takeBoxes(gui::ModalRequest::Kind kind) {
        std::vector<gui::ModalRequest> found;
        for (const gui::ModalRequest& r : boxes_)
            if (r.kind == kind) found.push_back(r);
        boxes_.clear();
        return found;
    }

    fs::path dir_;
    std::deque<gui::ModalAnswer> script_;
    std::vector<gui::ModalRequest> boxes_;
};

// ---- Sequences of edits ---------------------------------------------------------------------

struct Step {
    const char* action;   // load NAME, save NAME, drag NODE, type NODE X Y, click NODE,
                          // restore, undo, redo
    const char* state;    // the element afterwards: a name not used before in the case is a
                          // new element, one used before is exactly that element again
    const char* title;    // the window title
    const char* undoRedo; // "UR": undo and redo enabled, '-' where greyed out
};

struct Sequence {
    const char* what;
    std::vector<Step> steps;
};

const Sequence kSequences[] = {
    {"two drags undone back to the file, one redone; a new change ends redo",
     {{"load a.dat", "A", "zemlo — a.dat", "U-"},
      {"drag 3", "B", "*zemlo — a.dat", "U-"},
      {"drag 2", "C", "*zemlo — a.dat", "U-"},
      {"undo", "B", "*zemlo — a.dat", "UR"},
      {"undo", "A", "zemlo — a.dat", "UR"},
      {"redo", "B", "*zemlo — a.dat", "UR"},
      {"type 1 -1.5 0.25", "D", "*zemlo — a.dat", "U-"},
      {"redo", "D", "*zemlo — a.dat", "U-"},
      {"click 2", "D", "*zemlo — a.dat", "U-"},
      {"undo", "B", "*zemlo — a.dat", "UR"}}},
    {"undoing a load brings back the element and the file of before",
     {{"load a.dat", "A", "zemlo — a.dat", "U-"},
      {"drag 1", "B", "*zemlo — a.dat", "U-"},
      {"load b.dat", "T", "zemlo — b.dat", "U-"},
      {"undo", "B", "*zemlo — a.dat", "UR"},
      {"undo", "A", "zemlo — a.dat", "UR"},
      {"undo", "none", "zemlo", "-R"},
      {"undo", "none", "zemlo", "-R"},
      {"redo", "A", "zemlo — a.dat", "UR"},
      {"redo", "B", "*zemlo — a.dat", "UR"},
      {"redo", "T", "zemlo — b.dat", "U-"}}},
    {"Restaurar goes back to the file as last loaded or saved, and is undone like the rest",
     {{"load a.dat", "A", "zemlo — a.dat", "U-"},
      {"restore", "A", "zemlo — a.dat", "U-"},
      {"type 2 12.5 0.1", "B", "*zemlo — a.dat", "U-"},
      {"restore", "A", "zemlo — a.dat", "U-"},
      {"undo", "B", "*zemlo — a.dat", "UR"},
      {"save folder.dat", "B", "*zemlo — a.dat", "UR"},
      {"save c.dat", "B", "zemlo — c.dat", "UR"},
      {"undo", "A", "*zemlo — c.dat", "UR"},
      {"restore", "B", "zemlo — c.dat", "U-"},
      {"undo", "A", "*zemlo — c.dat", "UR"}}},
    {"a load that loses the element is a step too",
     {{"load a.dat", "A", "zemlo — a.dat", "U-"},
      {"load bad.dat", "none", "zemlo", "U-"},   // no element, no file named
      {"undo", "A", "zemlo — a.dat", "UR"},
      {"redo", "none", "zemlo", "U-"},
      {"restore", "A", "zemlo — a.dat", "U-"}}},
};

TEST_F(Edit, SequencesOfEdits) {
    for (const Sequence& sequence : kSequences) {
        SCOPED_TRACE(sequence.what);
        elmNumNodes = 0;
        hstClear();
        ttlUpdate();
        std::map<std::string, ElementState> states = {{"none", hstSnapshot()}};
        EXPECT_EQ(title(), "zemlo");
        for (const Step& step : sequence.steps) {
            SCOPED_TRACE(step.action);
            std::istringstream words(step.action);
            std::string verb, arg, x, y;
            words >> verb >> arg >> x >> y;
            const WorldWindow window = vwWindow;
            Node typed{0, 0};
            if (verb == "load") load(arg);
            else if (verb == "save") save(arg);
            else if (verb == "drag") drag(std::stoi(arg), 17, -9);
            else if (verb == "click") click(std::stoi(arg), false);
            else if (verb == "type") {
                type(arg, x, y);
                typed = {std::strtod(x.c_str(), nullptr), std::strtod(y.c_str(), nullptr)};
            } else if (verb == "restore") drvRestore(nullptr);
            else if (verb == "undo") drvUndo(nullptr);
            else if (verb == "redo") drvRedo(nullptr);
            else FAIL() << "unknown action";

            const ElementState now = hstSnapshot();
            auto known = states.find(step.state);
            if (known != states.end()) {
                EXPECT_TRUE(hstSame(now, known->second)) << "not the element " << step.state;
            } else {
                for (const auto& [name, state] : states)
                    EXPECT_FALSE(hstSame(now, state)) << "still the element " << name;
                states[step.state] = now;
            }
            if (verb == "type") {
                const Node& n = elmNodes[std::stoi(arg) - 1];
                EXPECT_EQ(n.x, typed.x);   // exactly as typed
                EXPECT_EQ(n.y, typed.y);
            }
            EXPECT_EQ(title(), step.title);
            EXPECT_EQ(active("undoItem"), step.undoRedo[0] == 'U');
            EXPECT_EQ(active("undoButton"), step.undoRedo[0] == 'U');
            EXPECT_EQ(active("redoItem"), step.undoRedo[1] == 'R');
            EXPECT_EQ(active("redoButton"), step.undoRedo[1] == 'R');
            if (verb == "undo" || verb == "redo" || verb == "restore" || verb == "type") {
                // The edit commands keep the view and leave what a fresh redraw would draw.
                EXPECT_NEAR(vwWindow.xmin, window.xmin, 1e-9);
                EXPECT_NEAR(vwWindow.ymax, window.ymax, 1e-9);
                const QImage shown = picture();
                EXPECT_TRUE(shown == freshPicture());
            }
        }
    }
}

// A click on a node is no step: what can be undone and redone stays as it was.
TEST_F(Edit, ClickIsNoStep) {
    load("a.dat");
    drag(2, 20, 20);
    drvUndo(nullptr);
    const ElementState before = hstSnapshot();
    click(2, false);
    click(3, false);
    EXPECT_TRUE(hstSame(hstSnapshot(), before));
    EXPECT_EQ(hstUndoCount(), 1);
    EXPECT_EQ(hstRedoCount(), 1);
}

// The commands that change the element wait while a node is being dragged.
TEST_F(Edit, EditCommandsWaitForTheDragToEnd) {
    load("a.dat");
    type("1", "1", "1");
    boxes_.clear();
    int px, py;
    pixelOf(elmNodes[2], &px, &py);
    gui::canvasButton(drvDataScreen, gui::kButtonLeft, 1, px, py);
    gui::canvasMotion(drvDataScreen, px + 15, py + 5);
    const ElementState dragging = hstSnapshot();
    drvUndo(nullptr);
    drvRestore(nullptr);
    drvEditNode(nullptr);
    EXPECT_TRUE(hstSame(hstSnapshot(), dragging));
    EXPECT_TRUE(takeBoxes(gui::ModalRequest::Kind::Form).empty());
    gui::canvasButton(drvDataScreen, gui::kButtonLeft, 0, px + 15, py + 5);
    EXPECT_EQ(hstUndoCount(), 3);
}

// ---- The node coordinates form -----------------------------------------------------------

// Typed numbers are read with a point, or one comma alone, whatever the locale; what cannot be
// a coordinate is refused with a message naming it, nothing changes, and the form comes back
// with the texts as typed, on the field refused.
TEST_F(Edit, TypedCoordinatesAndTheirRefusals) {
    const std::string locale = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "pt_BR.UTF-8");   // a decimal comma, where the machine has it
    struct Case {
        const char *node, *x, *y;
        const char* refusal;   // a part of the message, or null when accepted
        double ex, ey;
        int field;             // the field refused, focused when the form comes back
    };
    const Case cases[] = {
        {"2", " 1.25 ", "-5e-1", nullptr, 1.25, -0.5, 0},      // blanks around, exponent
        {"4", "0.1", "12.345678901234567", nullptr, 0.1, 12.345678901234567, 0},   // no rounding
        {"3", "-0", "1e3", nullptr, -0.0, 1000, 0},
        {"1", "1,5", " -2,25e1 ", nullptr, 1.5, -22.5, 0},     // a decimal comma
        {"2", ",5", "3,", nullptr, 0.5, 3, 0},
        {"1", "1,5,0", "0", "O valor de x não é um número: \"1,5,0\"", 0, 0, 1},
        {"1", "0", "1.5,2", "O valor de y não é um número", 0, 0, 2},   // a point and a comma
        {"1", "0x1,8", "0", "O valor de x não é um número", 0, 0, 1},   // hexadecimal
        {"1", ",", "0", "O valor de x não é um número", 0, 0, 1},
        {"1", "abc", "0", "O valor de x não é um número", 0, 0, 1},
        {"1", "", "0", "O valor de x não é um número", 0, 0, 1},
        {"1", "0", "2.5.1", "O valor de y não é um número", 0, 0, 2},
        {"1", "1.5 2", "0", "O valor de x não é um número", 0, 0, 1},
        {"1", "inf", "0", "O valor de x não é um número finito", 0, 0, 1},
        {"1", "0", "nan", "O valor de y não é um número finito", 0, 0, 2},
        {"1", "1e999", "0", "O valor de x não é um número finito", 0, 0, 1},   // too large
        // finite, but det J of the element would not be
        {"3", "1e308", "1e308", "det J não cabe nos números do programa", 0, 0, 1},
        {"0", "1", "1", "O número do nó deve ser um inteiro de 1 a 4", 0, 0, 0},
        {"5", "1", "1", "O número do nó deve ser um inteiro de 1 a 4", 0, 0, 0},
        {"2.5", "1", "1", "O número do nó deve ser um inteiro de 1 a 4", 0, 0, 0},
        {"um", "1", "1", "O número do nó deve ser um inteiro de 1 a 4", 0, 0, 0},
    };
    load("a.dat");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.node) + " | " + c.x + " | " + c.y);
        drvRestore(nullptr);
        const ElementState before = hstSnapshot();
        const int steps = hstUndoCount();
        const QImage shown = picture();
        boxes_.clear();
        type(c.node, c.x, c.y);   // the form that comes back after a refusal is cancelled
        std::vector<gui::ModalRequest> forms;
        for (const gui::ModalRequest& r : boxes_)
            if (r.kind == gui::ModalRequest::Kind::Form) forms.push_back(r);
        const auto messages = takeBoxes(gui::ModalRequest::Kind::Message);
        if (c.refusal != nullptr) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].title, " Mensagem de Erro ");
            EXPECT_NE(messages[0].text.find(c.refusal), std::string::npos) << messages[0].text;
            ASSERT_EQ(forms.size(), 2u);
            EXPECT_EQ(forms[1].texts, (std::vector<std::string>{c.node, c.x, c.y}));
            EXPECT_EQ(forms[1].value, c.field);
            EXPECT_TRUE(hstSame(hstSnapshot(), before));
            EXPECT_EQ(hstUndoCount(), steps);
            EXPECT_TRUE(picture() == shown);
        } else {
            EXPECT_TRUE(messages.empty());
            EXPECT_EQ(forms.size(), 1u);
            const Node& n = elmNodes[std::atoi(c.node) - 1];
            EXPECT_EQ(n.x, c.ex);
            EXPECT_EQ(n.y, c.ey);
            EXPECT_EQ(std::signbit(n.x), std::signbit(c.ex));
            EXPECT_EQ(hstUndoCount(), steps + 1);
        }
    }
    std::setlocale(LC_NUMERIC, locale.c_str());
}

// A refused value is corrected in the form that comes back, and OK then applies it.
TEST_F(Edit, RefusedValueIsCorrectedInTheFormThatComesBack) {
    load("a.dat");
    answerForm({"2", "1;5", "7"});
    script_.push_back(gui::ModalAnswer{});   // OK on the refusal's message
    answerForm({"2", "1,5", "7"});
    boxes_.clear();
    drvEditNode(nullptr);
    EXPECT_EQ(takeBoxes(gui::ModalRequest::Kind::Form).size(), 2u);
    EXPECT_TRUE(script_.empty());
    EXPECT_EQ(elmNodes[1].x, 1.5);
    EXPECT_EQ(elmNodes[1].y, 7.0);
    EXPECT_EQ(hstUndoCount(), 2);   // the load and the one change
}

// "Editar nó..." offers the node picked last with coordinates that read back exactly; a new
// number alone brings that node's coordinates; OK on what was offered changes nothing.
TEST_F(Edit, FormOffersThePickedNodeWithItsExactCoordinates) {
    load("a.dat");
    type("2", "0.1", "0.3333333333333333");
    click(2, false);
    const int steps = hstUndoCount();
    boxes_.clear();

    answerForm({});      // OK as offered
    answerForm({"1"});   // only the number changed: node 1 is offered
    answerForm({});      // OK as offered
    drvEditNode(nullptr);
    drvEditNode(nullptr);
    const auto forms = takeBoxes(gui::ModalRequest::Kind::Form);
    ASSERT_EQ(forms.size(), 3u);
    EXPECT_EQ(forms[0].title, "Editar nó");
    EXPECT_EQ(forms[0].labels, (std::vector<std::string>{"Nó (1 a 4):", "x:", "y:"}));
    EXPECT_EQ(forms[0].texts, (std::vector<std::string>{"2", "0.1", "0.3333333333333333"}));
    EXPECT_EQ(forms[0].value, 0);   // the number has the focus
    EXPECT_EQ(forms[1].texts, (std::vector<std::string>{"2", "0.1", "0.3333333333333333"}));
    EXPECT_EQ(forms[2].texts, (std::vector<std::string>{"1", "0", "0"}));
    EXPECT_EQ(forms[2].value, 1);   // then x has it
    EXPECT_EQ(elmNodes[1].y, 0.3333333333333333);
    EXPECT_EQ(hstUndoCount(), steps);
}

TEST_F(Edit, DoubleClickOnANodeOpensItsForm) {
    load("a.dat");
    const ElementState loaded = hstSnapshot();
    answerForm({"3", "12.25", "7.5"});
    click(3, true);
    auto forms = takeBoxes(gui::ModalRequest::Kind::Form);
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_EQ(forms[0].texts, (std::vector<std::string>{"3", "10", "10"}));   // as before the clicks
    EXPECT_EQ(forms[0].value, 1);
    EXPECT_EQ(elmNodes[2].x, 12.25);
    EXPECT_EQ(elmNodes[2].y, 7.5);
    EXPECT_EQ(gui::getAttribute(drvTopMsg, "TITLE"), kMsgMoveNode);
    const QImage shown = picture();
    EXPECT_TRUE(shown == freshPicture());

    // Cancelled, or away from every node: nothing changes.
    drvUndo(nullptr);
    click(4, true);
    int px, py;
    pixelOf({5, 5}, &px, &py);
    gui::canvasDoubleClick(drvDataScreen, gui::kButtonLeft, px, py);
    gui::canvasButton(drvDataScreen, gui::kButtonLeft, 0, px, py);
    EXPECT_EQ(takeBoxes(gui::ModalRequest::Kind::Form).size(), 1u);
    EXPECT_TRUE(hstSame(hstSnapshot(), loaded));
    EXPECT_EQ(hstRedoCount(), 1);
}

// ---- The keyboard ----------------------------------------------------------------------------

// Ctrl+Z undoes and Ctrl+Shift+Z or Ctrl+Y redo, taken by the window before the canvas's key
// map; greyed out, they do nothing.
TEST_F(Edit, AcceleratorsUndoAndRedo) {
    gui::showCentered(drvMainDialog);
    auto* window = static_cast<QWidget*>(drvMainDialog->native);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto* canvas = static_cast<QWidget*>(drvDataScreen->native);
    canvas->setFocus();
    load("a.dat");
    const ElementState loaded = hstSnapshot();
    const Node moved = drag(3, 25, 10);

    QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(hstSame(hstSnapshot(), loaded));
    QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(elmNodes[2].x, moved.x);
    EXPECT_EQ(elmNodes[2].y, moved.y);
    QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(canvas, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(elmNodes[2].x, moved.x);
    QTest::keyClick(canvas, Qt::Key_Y, Qt::ControlModifier);   // nothing left to redo
    EXPECT_EQ(hstUndoCount(), 2);
    EXPECT_FALSE(static_cast<QAction*>(gui::getHandle("redoItem")->native)->isEnabled());
}

}  // namespace
