// The application shell: start-up failures and the normal run, the key map, the help toggle,
// the help screen and the information box, and events after the quit action.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QAction>
#include <QApplication>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

#include "app/driver.h"
#include "app/help.h"
#include "app/startup.h"
#include "display/display.h"
#include "display/export.h"
#include "display/view.h"
#include "draw/draw.h"
#include "element/element.h"
#include "element/grid/subdiv.h"
#include "gui/canvas_surface.h"
#include "gui/gui.h"
#include "interact/pick.h"
#include "test_shell.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

int gArgc = 1;
char gArg0[] = "app_test";
char* gArgv[] = {gArg0, nullptr};

const char* const kLayout =
    "# a small layout with everything the program needs\n"
    "topmsg = label(\"inicio\")\n"
    "datascreen = canvas[RASTERSIZE=400x300, RESIZE_CB=drvResize, BUTTON_CB=drvMouseBt,\n"
    "                    MOTION_CB=drvMouseMv, K_ANY=drvKeyCrtl](drvRedisplay)\n"
    "main = dialog[TITLE=zemlo](vbox(topmsg, datascreen))\n";

const char* const kInfoTitle = "  Informacoes do Projeto  ";

// A folder of its own for each test, removed at the end.
fs::path scratchDir() { return makeScratchFolder("app"); }

fs::path writeFile(const fs::path& dir, const std::string& name, const std::string& text) {
    fs::path p = dir / name;
    std::ofstream(p) << text;
    return p;
}

// Pixels that are not grey: the colour bands and node marks of an element picture.
int colouredPixels(const QImage& img) {
    int count = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            QRgb p = img.pixel(x, y);
            if (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p)) ++count;
        }
    return count;
}

// Dark pixels inside columns x0..x1 and rows y0..y1 (rows from the top).
int darkPixels(const QImage& img, int x0, int x1, int y0, int y1) {
    int count = 0;
    for (int y = std::max(0, y0); y <= std::min(img.height() - 1, y1); ++y)
        for (int x = std::max(0, x0); x <= std::min(img.width() - 1, x1); ++x)
            if (qGray(img.pixel(x, y)) < 100) ++count;
    return count;
}

enum class Screen { Help, Element };

Screen screenShows(const QImage& img) {
    if (colouredPixels(img) > 1000) return Screen::Element;
    return Screen::Help;
}

// The real shell on a scratch layout, driven without the main loop. Modal boxes are
// answered by cancelling and recorded.
class Shell : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = scratchDir();
        ASSERT_TRUE(openTestShell(writeFile(dir_, "zemlo.led", kLayout).string(), 400, 300));
        gui::setModalAnswerer([this](const gui::ModalRequest& r) {
            requests_.push_back(r);
            gui::ModalAnswer a;
            a.status = -1;
            a.cancel = true;
            return a;
        });
    }
    void TearDown() override {
        closeTestShell();
        fs::remove_all(dir_);
    }

    // A 2 x 1 quadrilateral with a slanted top, so that the determinant varies.
    void loadElement() {
        const Node nodes[4] = {{0, 0}, {2, 0}, {2, 1.5}, {0, 1}};
        for (int i = 0; i < 4; ++i) elmNodes[i] = nodes[i];
        elmNumNodes = 4;
        sdvRebuild();
        vwFit();
    }
    std::string message() const { return gui::getAttribute(drvTopMsg, "TITLE"); }
    QImage picture() const { return draw::canvasImage(dspCanvas)->copy(); }
    int key(int code) { return gui::canvasKey(drvDataScreen, code); }

    fs::path dir_;
    std::vector<gui::ModalRequest> requests_;
};

// ---- Start-up ----------------------------------------------------------------------------

struct StartCase {
    const char* name;
    const char* layout;     // null: no layout file at all, or the link below
    const char* inText;     // expected inside the alarm's text
    const char* linkTo;     // when set, the layout file is a symbolic link to this
};

TEST(StartUp, UnusableLayoutGivesOneAlarmAndStatusOne) {
    const StartCase cases[] = {
        {"missing file", nullptr, "zemlo.led: cannot open file", nullptr},
        {"unknown kind on line 2", "topmsg = label(\"x\")\nmain = dialgo(topmsg)\n", ": line 2:",
         nullptr},
        {"no topmsg",
         "datascreen = canvas(drvRedisplay)\nmain = dialog(vbox(datascreen))\n",
         "zemlo.led: missing element 'topmsg'", nullptr},
        {"main that is no dialog",
         "topmsg = label(\"x\")\ndatascreen = canvas(drvRedisplay)\n"
         "main = vbox(topmsg, datascreen)\n",
         "zemlo.led: element 'main' is a vbox, not a dialog", nullptr},
        {"datascreen that is a label",
         "topmsg = label(\"x\")\ndatascreen = label(\"y\")\nmain = dialog(vbox(topmsg, datascreen))\n",
         "zemlo.led: element 'datascreen' is a label, not a canvas", nullptr},
        {"a folder", nullptr, "zemlo.led: não é um arquivo regular", "."},
        {"a link to an endless device", nullptr, "zemlo.led: não é um arquivo regular", "/dev/zero"},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.linkTo != nullptr && !fs::exists(c.linkTo)) continue;   // no such device here
        fs::path dir = scratchDir();
        fs::path layout = dir / "zemlo.led";
        if (c.layout != nullptr) writeFile(dir, "zemlo.led", c.layout);
        if (c.linkTo != nullptr) fs::create_symlink(c.linkTo, layout);
        std::vector<gui::ModalRequest> seen;
        gui::setModalAnswerer([&](const gui::ModalRequest& r) {
            seen.push_back(r);
            return gui::ModalAnswer{};
        });
        int status = drvRun(gArgc, gArgv, layout.string().c_str());
        gui::setModalAnswerer({});
        fs::remove_all(dir);

        EXPECT_EQ(status, 1);
        ASSERT_EQ(seen.size(), 1u);
        const gui::ModalRequest& r = seen[0];
        EXPECT_EQ(r.kind, gui::ModalRequest::Kind::Alarm);
        EXPECT_EQ(r.title, "Erro no arquivo zemlo.led!");
        EXPECT_EQ(r.buttons[0], " OK ");
        EXPECT_EQ(r.buttons[1], "");
        EXPECT_EQ(r.buttons[2], "");
        ASSERT_GE(r.text.size(), 3u);
        EXPECT_EQ(r.text.front(), '\n');
        EXPECT_EQ(r.text.back(), '\n');
        EXPECT_NE(r.text[1], '\n');
        EXPECT_NE(r.text.find(c.inText), std::string::npos) << r.text;
        EXPECT_EQ(drvTopMsg, nullptr);
    }
}

// A whole run through the main loop: once the window shows, the canvas holds the help
// screen; "q" ends the run with status 0 and the canvas released.
namespace {

// A whole run of the program through its main loop on the scratch layout (with an element
// file, when given): once the canvas shows (or after five seconds), whenShown looks at the
// window and ends the run. Returns the run's exit status.
int runWatched(const char* elementFile, const std::function<void()>& whenShown) {
    fs::path dir = scratchDir();
    fs::path layout = writeFile(dir, "zemlo.led", kLayout);
    int polls = 0;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // An element file is opened before the main loop starts, while the window's first
        // events are handled: look only once the loop runs.
        if (QThread::currentThread()->loopLevel() == 0) return;
        auto* widget = drvDataScreen ? static_cast<QWidget*>(drvDataScreen->native) : nullptr;
        if ((widget == nullptr || !widget->isVisible()) && ++polls < 250) return;
        poll.stop();
        whenShown();
    });
    poll.start();
    const int status = drvRun(gArgc, gArgv, layout.string().c_str(), elementFile);
    fs::remove_all(dir);
    return status;
}

}  // namespace

TEST(StartUp, RunShowsHelpAndEndsWithStatusZeroOnQ) {
    std::string messageAtStart;
    int darkAtStart = 0;
    int keyResult = 0;
    const int status = runWatched(nullptr, [&] {
        messageAtStart = gui::getAttribute(drvTopMsg, "TITLE");
        if (dspCanvas != nullptr) {
            const QImage* img = draw::canvasImage(dspCanvas);
            darkAtStart = darkPixels(*img, 0, img->width() - 1, 0, img->height() - 1);
        }
        keyResult = gui::canvasKey(drvDataScreen, 'q');
    });

    EXPECT_EQ(status, 0);
    EXPECT_EQ(keyResult, gui::kClose);
    EXPECT_EQ(messageAtStart, kMsgHelp);
    EXPECT_GT(darkAtStart, 100);
    EXPECT_EQ(dspCanvas, nullptr);
}

// The window started with an element file: a good one is loaded and fitted before the user
// does anything; one that cannot be read gives its message box, then the help screen.
TEST(StartUp, RunWithAnElementFileOpensItOrReportsIt) {
    struct FileCase {
        const char* name;
        std::string file;
        int nodes;              // the element loaded once the window shows
        const char* message;    // the only box shown, or null for none
        const char* topMessage;
    };
    const FileCase cases[] = {
        {"a good file", example("q8.dat"), 8, nullptr, kMsgMoveNode},
        {"a missing file", example("no-such-element.dat"), 0,
         "\n Nao foi possivel abrir arquivo! \n", kMsgHelp},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        resetProgramState();
        std::vector<gui::ModalRequest> seen;
        gui::setModalAnswerer([&](const gui::ModalRequest& r) {
            seen.push_back(r);
            return gui::ModalAnswer{};
        });
        int nodes = -1;
        std::string topMessage, title;
        int marks = 0;
        const int status = runWatched(c.file.c_str(), [&] {
            nodes = elmNumNodes;
            topMessage = gui::getAttribute(drvTopMsg, "TITLE");
            title = gui::getAttribute(drvMainDialog, "TITLE");
            if (dspCanvas != nullptr) {
                const QImage* img = draw::canvasImage(dspCanvas);
                for (int y = 0; y < img->height(); ++y)
                    for (int x = 0; x < img->width(); ++x) marks += rgb(*img, x, y) == draw::kRed;
            }
            gui::canvasKey(drvDataScreen, 'q');
        });
        gui::setModalAnswerer({});

        EXPECT_EQ(status, 0);
        EXPECT_EQ(nodes, c.nodes);
        EXPECT_EQ(topMessage, c.topMessage);
        if (c.message == nullptr) {
            EXPECT_TRUE(seen.empty());
            EXPECT_EQ(title, "zemlo — q8.dat");
            EXPECT_GT(marks, 8 * 4);   // the red marks of the eight nodes
        } else {
            ASSERT_EQ(seen.size(), 1u);
            EXPECT_EQ(seen[0].kind, gui::ModalRequest::Kind::Message);
            EXPECT_EQ(seen[0].text, c.message);
            EXPECT_EQ(title, "zemlo");
            EXPECT_EQ(marks, 0);
        }
    }
}

// ---- Key map ----------------------------------------------------------------------------

enum class Effect { None, Window, Help, Modal, Clipboard, Print, Close };

struct KeyCase {
    int code;
    Effect effect;
    double scale;    // Window: new width / old width
    double shiftX;   // Window: shift of the centre in old widths
    double shiftY;   //          and in old heights
    gui::ModalRequest::Kind modal;
};

using Kind = gui::ModalRequest::Kind;
const KeyCase kKeys[] = {
    {'+', Effect::Window, 0.8, 0, 0, Kind::Message},
    {'-', Effect::Window, 1.2, 0, 0, Kind::Message},
    {'f', Effect::Window, 1.25, 0, 0, Kind::Message},   // back to the fit before the zoom in
    {gui::kKeyLeft, Effect::Window, 1, 0.05, 0, Kind::Message},    // picture moves left
    {gui::kKeyRight, Effect::Window, 1, -0.05, 0, Kind::Message},
    {gui::kKeyDown, Effect::Window, 1, 0, 0.05, Kind::Message},
    {gui::kKeyUp, Effect::Window, 1, 0, -0.05, Kind::Message},
    {'h', Effect::Help, 0, 0, 0, Kind::Message},
    {'i', Effect::Modal, 0, 0, 0, Kind::Message},
    {'o', Effect::Modal, 0, 0, 0, Kind::FileOpen},
    {'w', Effect::Modal, 0, 0, 0, Kind::FileSave},
    {'s', Effect::Modal, 0, 0, 0, Kind::Integer},
    {'c', Effect::Clipboard, 0, 0, 0, Kind::Message},
    {'p', Effect::Print, 0, 0, 0, Kind::Message},
    {'P', Effect::None, 0, 0, 0, Kind::Message},
    {'q', Effect::Close, 0, 0, 0, Kind::Message},
    // upper case, codes beside the arrows, other letters and nothing at all
    {'H', Effect::None, 0, 0, 0, Kind::Message},
    {'Q', Effect::None, 0, 0, 0, Kind::Message},
    {'O', Effect::None, 0, 0, 0, Kind::Message},
    {'F', Effect::None, 0, 0, 0, Kind::Message},
    {'I', Effect::None, 0, 0, 0, Kind::Message},
    {'C', Effect::None, 0, 0, 0, Kind::Message},
    {'x', Effect::None, 0, 0, 0, Kind::Message},
    {'=', Effect::None, 0, 0, 0, Kind::Message},
    {329, Effect::None, 0, 0, 0, Kind::Message},
    {332, Effect::None, 0, 0, 0, Kind::Message},
    {0, Effect::None, 0, 0, 0, Kind::Message},
};

// Printing goes to a PDF file in place of the default printer, so that a print shows.
TEST_F(Shell, KeyMapRunsTheActionOfEachCode) {
    loadElement();
    const WorldWindow fitted = vwWindow;
    const fs::path page = dir_ / "page.pdf";
    draw::setPrintFile(page.string());
    for (const KeyCase& c : kKeys) {
        SCOPED_TRACE(c.code);
        if (dspCanvas == nullptr) {  // "q" released it: start a canvas again
            vwInit();
            gui::canvasResize(drvDataScreen, 400, 300);
        }
        vwWindow = fitted;
        vwFitWindow(1.0, vwWindow);
        vwZoomIn();
        drvHelpShown = 0;
        requests_.clear();
        QGuiApplication::clipboard()->clear();
        fs::remove(page);
        const WorldWindow before = vwWindow;

        int result = key(c.code);

        EXPECT_EQ(result, c.effect == Effect::Close ? gui::kClose : gui::kDefault);
        EXPECT_EQ(dspCanvas == nullptr, c.effect == Effect::Close);
        EXPECT_EQ(drvHelpShown, c.effect == Effect::Help ? 1 : 0);
        if (c.effect == Effect::Modal) {
            ASSERT_EQ(requests_.size(), 1u);
            EXPECT_EQ(requests_[0].kind, c.modal);
        } else {
            EXPECT_TRUE(requests_.empty());
        }
        const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
        bool copied = clip != nullptr && clip->hasFormat("image/svg+xml");
        EXPECT_EQ(copied, c.effect == Effect::Clipboard);
        EXPECT_EQ(fs::exists(page) && fs::file_size(page) > 0, c.effect == Effect::Print);

        const double w0 = before.xmax - before.xmin, h0 = before.ymax - before.ymin;
        const double w1 = vwWindow.xmax - vwWindow.xmin;
        const double cx0 = (before.xmin + before.xmax) / 2, cy0 = (before.ymin + before.ymax) / 2;
        const double cx1 = (vwWindow.xmin + vwWindow.xmax) / 2;
        const double cy1 = (vwWindow.ymin + vwWindow.ymax) / 2;
        if (c.effect == Effect::Window) {
            EXPECT_NEAR(w1 / w0, c.scale, 1e-9);
            if (c.code != 'f') {
                EXPECT_NEAR((cx1 - cx0) / w0, c.shiftX, 1e-9);
                EXPECT_NEAR((cy1 - cy0) / h0, c.shiftY, 1e-9);
            }
        } else if (c.effect != Effect::Close) {
            EXPECT_DOUBLE_EQ(vwWindow.xmin, before.xmin);
            EXPECT_DOUBLE_EQ(vwWindow.xmax, before.xmax);
            EXPECT_DOUBLE_EQ(vwWindow.ymin, before.ymin);
            EXPECT_DOUBLE_EQ(vwWindow.ymax, before.ymax);
        }
    }
    draw::setPrintFile("");
}

// The codes the window layer makes of real key presses: the keypad's plus zooms like "+",
// an arrow pans, the same arrow with Shift does nothing.
TEST_F(Shell, RealKeyPressesReachTheKeyMap) {
    loadElement();
    auto* widget = static_cast<QWidget*>(drvDataScreen->native);
    ASSERT_NE(widget, nullptr);
    struct Press { Qt::Key key; Qt::KeyboardModifiers mods; double scale; double shiftX; };
    const Press presses[] = {
        {Qt::Key_Plus, Qt::KeypadModifier, 0.8, 0},
        {Qt::Key_Minus, Qt::KeypadModifier, 1.2, 0},
        {Qt::Key_Left, Qt::NoModifier, 1, 0.05},
        {Qt::Key_Left, Qt::ShiftModifier, 1, 0},
        {Qt::Key_Right, Qt::ControlModifier, 1, 0},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(p.key);
        const WorldWindow before = vwWindow;
        QTest::keyClick(widget, p.key, p.mods);
        const double w0 = before.xmax - before.xmin;
        EXPECT_NEAR((vwWindow.xmax - vwWindow.xmin) / w0, p.scale, 1e-9);
        EXPECT_NEAR((vwWindow.xmin + vwWindow.xmax - before.xmin - before.xmax) / 2 / w0,
                    p.shiftX, 1e-9);
    }
}

TEST_F(Shell, ViewAndCopyKeysChangeNothingWithoutAnElement) {
    gui::canvasRepaint(drvDataScreen);
    const QImage before = picture();
    const std::string msg = message();
    const WorldWindow win = vwWindow;
    QGuiApplication::clipboard()->clear();
    const fs::path page = dir_ / "page.pdf";
    draw::setPrintFile(page.string());
    const int codes[] = {'+', '-', 'f', 'c', 'p', gui::kKeyLeft, gui::kKeyRight, gui::kKeyUp,
                         gui::kKeyDown};
    for (int code : codes) {
        SCOPED_TRACE(code);
        EXPECT_EQ(key(code), gui::kDefault);
        EXPECT_TRUE(picture() == before);
        EXPECT_EQ(message(), msg);
        EXPECT_EQ(vwWindow.xmin, win.xmin);
        EXPECT_EQ(vwWindow.ymax, win.ymax);
    }
    draw::setPrintFile("");
    EXPECT_FALSE(fs::exists(page));
    const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
    EXPECT_FALSE(clip != nullptr && clip->hasFormat("image/svg+xml"));
    EXPECT_TRUE(requests_.empty());
}

// ---- Help toggle ------------------------------------------------------------------------

struct HelpStep {
    int code;
    int flag;         // drvHelpShown afterwards
    Screen screen;    // what the canvas shows afterwards
    bool helpText;    // message line: the help text, else the move-a-node text
};

TEST_F(Shell, HelpToggleWithoutElementAlwaysShowsHelp) {
    const HelpStep steps[] = {
        {'h', 1, Screen::Help, true},
        {'h', 0, Screen::Help, true},
        {'h', 1, Screen::Help, true},
        {'+', 1, Screen::Help, true},   // nothing to zoom: the help stays
        {'h', 0, Screen::Help, true},
    };
    for (const HelpStep& s : steps) {
        drvSetMessage("x");
        EXPECT_EQ(key(s.code), gui::kDefault);
        EXPECT_EQ(drvHelpShown, s.flag);
        if (s.code == 'h') {
            EXPECT_EQ(message(), kMsgHelp);
        }
        QImage img = picture();
        EXPECT_EQ(screenShows(img), s.screen);
        EXPECT_GT(darkPixels(img, 0, 399, 0, 299), 100);
    }
}

TEST_F(Shell, HelpToggleWithElementFollowsTheFlagNotTheScreen) {
    loadElement();
    const HelpStep steps[] = {
        {'h', 1, Screen::Help, true},
        {'+', 1, Screen::Element, false},     // a zoom brings the element back, flag stays
        {'h', 0, Screen::Element, false},     // so "h" only redisplays
        {'h', 1, Screen::Help, true},
        {'h', 0, Screen::Element, false},
    };
    for (const HelpStep& s : steps) {
        SCOPED_TRACE(s.code);
        EXPECT_EQ(key(s.code), gui::kDefault);
        EXPECT_EQ(drvHelpShown, s.flag);
        EXPECT_EQ(screenShows(picture()), s.screen);
        EXPECT_EQ(message(), s.helpText ? kMsgHelp : kMsgMoveNode);
    }
}

TEST_F(Shell, RepaintAfterHelpShowsTheElementAgain) {
    loadElement();
    key('h');
    gui::canvasRepaint(drvDataScreen);
    EXPECT_EQ(screenShows(picture()), Screen::Element);
    EXPECT_EQ(message(), kMsgMoveNode);
    EXPECT_EQ(drvHelpShown, 1);
}

// ---- Help screen and information box ----------------------------------------------------

// The help box 0..11 scaled by 1.1 and widened to the canvas's proportions.
WorldWindow helpWindow(int w, int h) {
    double a = double(h) / w, d = 12.1, W = d, H = d * a;
    if (d > d * a) { W = d / a; H = d; }
    return {5.5 - W / 2, 5.5 + W / 2, 5.5 - H / 2, 5.5 + H / 2};
}

// Each of the eighteen lines by its text and the pixel where its base line begins: x = 0 and
// its own y in the help box, on canvases wider and taller than square.
TEST_F(Shell, HelpScreenDrawsTheLinesInTheHelpBoxAndRestoresTheWindow) {
    struct Line { double y; const char* text; };
    const Line lines[] = {
        {10.0, "Tecle:"},
        {9.0, "h (de Help)  ==> exibe este help ou sai do help"},
        {8.5, "q (de Quit)  ==> sai do programa"},
        {8.0, "i (de Info)  ==> informacoes sobre o programa"},
        {7.5, "o (de Open)  ==> carrega um arquivo de elemento finito"},
        {7.0, "w (de Write) ==> salva um arquivo de elemento finito"},
        {6.5, "p (de Print) ==> imprime desenho da janela"},
        {6.0, "c (de Copy)  ==> copia para a area de transferencia (clipboard)"},
        {5.5, "f (de Fit)   ==> ajusta desenho na janela"},
        {5.0, "s            ==> define numero de Subdivisoes"},
        {4.5, "+            ==> Zoom +"},
        {4.0, "-            ==> Zoom -"},
        {3.5, "<-           ==> Translada imagem para esquerda"},
        {3.0, "->           ==> Translada imagem para direita"},
        {2.7, "|"},
        {2.5, "v            ==> Translada imagem para baixo"},
        {2.1, "^"},
        {2.0, "|            ==> Translada imagem para cima"},
    };
    loadElement();
    for (const QSize size : {QSize(400, 300), QSize(300, 500)}) {
        SCOPED_TRACE(size.width());
        gui::canvasResize(drvDataScreen, size.width(), size.height());
        vwFit();
        const WorldWindow element = vwWindow;
        drvSetMessage("x");
        hlpShowHelp();
        EXPECT_EQ(message(), kMsgHelp);
        EXPECT_EQ(colouredPixels(picture()), 0);

        const int w = size.width(), h = size.height();
        const WorldWindow hw = helpWindow(w, h);
        const auto& texts = draw::canvasTexts(dspCanvas);
        ASSERT_EQ(texts.size(), 18u);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(texts[i].text, lines[i].text) << "line " << i + 1;
            const double col = (0.0 - hw.xmin) / (hw.xmax - hw.xmin) * (w - 1);
            const double row = h - 1 - (lines[i].y - hw.ymin) / (hw.ymax - hw.ymin) * (h - 1);
            // The nearest pixel, a half pixel either way at most.
            EXPECT_NEAR(texts[i].x, col, 0.5 + 1e-6) << "line " << i + 1;
            EXPECT_NEAR(texts[i].y, row, 0.5 + 1e-6) << "line " << i + 1;
        }

        double xmin, xmax, ymin, ymax;
        draw::getWindow(&xmin, &xmax, &ymin, &ymax);
        EXPECT_NEAR(xmin, element.xmin, 1e-12);
        EXPECT_NEAR(xmax, element.xmax, 1e-12);
        EXPECT_NEAR(ymin, element.ymin, 1e-12);
        EXPECT_NEAR(ymax, element.ymax, 1e-12);
        EXPECT_NEAR(vwWindow.xmin, element.xmin, 1e-12);
    }
}

// The first window, before any element: the box 0..10 with the fit margin 1.1, at the
// canvas's proportions.
TEST(StartUp, FirstWindowIsTheTenBoxWithTheFitMargin) {
    struct Case { int w, h; WorldWindow want; };
    const Case cases[] = {
        {400, 300, {-7.0 / 3, 37.0 / 3, -0.5, 10.5}},
        {300, 400, {-0.5, 10.5, -7.0 / 3, 37.0 / 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        const fs::path dir = scratchDir();
        std::string layout = kLayout;
        layout.replace(layout.find("400x300"), 7, std::to_string(c.w) + "x" + std::to_string(c.h));
        ASSERT_EQ(drvStartUp(writeFile(dir, "zemlo.led", layout).string().c_str()), "");
        int w = 0, h = 0;
        draw::getCanvasSize(&w, &h);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        EXPECT_NEAR(vwWindow.xmin, c.want.xmin, 1e-9);
        EXPECT_NEAR(vwWindow.xmax, c.want.xmax, 1e-9);
        EXPECT_NEAR(vwWindow.ymin, c.want.ymin, 1e-9);
        EXPECT_NEAR(vwWindow.ymax, c.want.ymax, 1e-9);
        closeTestShell();
        fs::remove_all(dir);
    }
}

TEST_F(Shell, InfoBoxHoldsTheProjectTextAndChangesNothing) {
    loadElement();
    drvSetMessage("x");
    const QImage before = picture();
    EXPECT_EQ(key('i'), gui::kDefault);
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_EQ(requests_[0].kind, gui::ModalRequest::Kind::Message);
    EXPECT_EQ(requests_[0].title, kInfoTitle);
    EXPECT_EQ(message(), "x");
    EXPECT_TRUE(picture() == before);

    // Line by line: the words and the blanks before and after them.
    struct Line { const char* words; int before; int after; };
    const Line lines[] = {
        {"", 0, 0}, {"", 0, 0}, {"DMP-6093  -- 2006.2", 19, 15}, {"", 0, 0},
        {"Orvelantica", 6, 5}, {"", 0, 0}, {"Tessaurine", 11, 10}, {"Vandora", 24, 22},
        {"", 0, 0}, {"Quorvane", 12, 26}, {"Aluno:", 12, 7}, {"Data:", 12, 8}, {"", 0, 0},
    };
    std::string expected;
    for (const Line& l : lines)
        expected += std::string(l.before, ' ') + l.words + std::string(l.after, ' ') + "\n";
    EXPECT_EQ(requests_[0].text, expected);
    EXPECT_TRUE(requests_[0].fixedWidth);   // its blanks line up only in a fixed-width face
}

// ---- Quitting -----------------------------------------------------------------------------

TEST_F(Shell, EventsAfterQuitDrawNothing) {
    loadElement();
    EXPECT_EQ(key('q'), gui::kClose);
    EXPECT_EQ(dspCanvas, nullptr);
    const QImage before = gui::canvasImage(drvDataScreen)->copy();

    const int codes[] = {'+', '-', 'f', 'h', 'h', gui::kKeyLeft, 'c', 'q'};
    for (int code : codes) key(code);
    gui::canvasRepaint(drvDataScreen);
    gui::canvasButton(drvDataScreen, gui::kButtonLeft, 1, 0, 299);
    gui::canvasMotion(drvDataScreen, 200, 150);
    gui::canvasButton(drvDataScreen, gui::kButtonLeft, 0, 200, 150);

    EXPECT_TRUE(*gui::canvasImage(drvDataScreen) == before);
    EXPECT_EQ(dspCanvas, nullptr);
}

// ---- Commands beyond the key map, through the program's own layout -----------------------

// The control of the layout whose attribute has the value, searching the main dialog and its
// menus; null when there is none.
gui::Handle findControl(const char* kind, const char* attribute, const std::string& value) {
    gui::Handle main = gui::getHandle("main");
    std::vector<gui::Handle> todo = {main, gui::getHandle(gui::getAttribute(main, "MENU"))};
    while (!todo.empty()) {
        gui::Handle e = todo.back();
        todo.pop_back();
        if (!e) continue;
        if (e->kind == kind && gui::getAttribute(e, attribute) == value) return e;
        todo.insert(todo.end(), e->children.begin(), e->children.end());
    }
    return nullptr;
}

int blackPixels(const QImage& img) {
    int count = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) count += (img.pixel(x, y) & 0xFFFFFF) == 0;
    return count;
}

// The grid-line item switches the lines off and on, the wheel over the canvas zooms, and the
// export command is on the menu and on a button.
TEST(ProgramLayout, GridLinesWheelAndExportAreReachable) {
    ASSERT_TRUE(openTestShell(std::string(ZEMLO_SOURCE_DIR) + "/res/zemlo.led", 400, 300));
    std::vector<gui::ModalRequest::Kind> asked;
    gui::setModalAnswerer([&](const gui::ModalRequest& r) {
        asked.push_back(r.kind);
        return gui::ModalAnswer{};   // cancels
    });
    const Node nodes[4] = {{0, 0}, {2, 0}, {2, 1.5}, {0, 1}};
    for (int i = 0; i < 4; ++i) elmNodes[i] = nodes[i];
    elmNumNodes = 4;
    sdvRebuild();
    vwFit();
    const int withLines = blackPixels(*draw::canvasImage(dspCanvas));

    gui::Handle item = findControl("item", "ACTION", "drvGridLines");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(gui::getAttribute(item, "TITLE"), "Linhas da grade");
    auto* action = static_cast<QAction*>(item->native);
    ASSERT_TRUE(action && action->isCheckable() && action->isChecked());
    action->trigger();
    EXPECT_EQ(dspGridLines, 0);
    EXPECT_LT(blackPixels(*draw::canvasImage(dspCanvas)), withLines / 4);
    action->trigger();
    EXPECT_EQ(dspGridLines, 1);
    EXPECT_EQ(blackPixels(*draw::canvasImage(dspCanvas)), withLines);

    const WorldWindow before = vwWindow;
    auto* canvas = static_cast<QWidget*>(drvDataScreen->native);
    QWheelEvent turn(QPointF(100, 100), canvas->mapToGlobal(QPointF(100, 100)), QPoint(),
                     QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas, &turn);
    EXPECT_NEAR((vwWindow.xmax - vwWindow.xmin) / (before.xmax - before.xmin), 0.8, 1e-9);

    for (const char* kind : {"item", "button"}) {
        gui::Handle control = findControl(kind, "ACTION", "drvExport");
        ASSERT_NE(control, nullptr) << kind;
        EXPECT_EQ(gui::getAttribute(control, "TITLE"), "Exportar imagem...");
        asked.clear();
        gui::activate(control);
        EXPECT_EQ(asked, std::vector<gui::ModalRequest::Kind>{gui::ModalRequest::Kind::FileSave});
    }
    dspGridLines = 1;
    closeTestShell();
}

}  // namespace
