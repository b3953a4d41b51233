// The load, save and subdivision actions as the user meets them: file dialog, message boxes,
// message line, and what each outcome leaves loaded.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include <QImage>

#include <fcntl.h>
#include <sys/stat.h>

#include "app/driver.h"
#include "display/export.h"
#include "display/view.h"
#include "display/workload.h"
#include "draw/draw.h"
#include "element/certify/bounds.h"
#include "element/element.h"
#include "element/actions/element_actions.h"
#include "element/history.h"
#include "element/grid/subdiv.h"
#include "element/actions/subdiv_actions.h"
#include "gui/gui.h"
#include "test_shell.h"

namespace fs = std::filesystem;

namespace {

const char* const kTitle = " Mensagem de Erro ";

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The program's window from its own layout, no main loop; every modal box is answered from a
// script and recorded.
class Actions : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("elmact." + std::to_string(::getpid()));
        fs::create_directories(dir_);
        ASSERT_TRUE(openTestShell(std::string(ZEMLO_SOURCE_DIR) + "/res/zemlo.led", 300, 200));
        answerFromScript(&boxes_, &script_, 1);
    }
    void TearDown() override {
        sdvAskValue = 10;
        sdvSetNumDiv(10);
        closeTestShell();
        fs::remove_all(dir_);
    }

    // The next file dialog picks path (status 0 an existing file, 1 a new one).
    void choose(const fs::path& path, int status = 0) {
        gui::ModalAnswer a;
        a.status = status;
        a.path = path.string();
        script_.push_back(a);
    }
    void type(const std::string& text) {
        gui::ModalAnswer a;
        a.typed = text;
        script_.push_back(a);
    }
    void cancelNext() {
        gui::ModalAnswer a;
        a.status = -1;
        a.cancel = true;
        script_.push_back(a);
    }
    fs::path file(const std::string& name, const std::string& text) {
        const fs::path p = dir_ / name;
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    // The texts of the message boxes shown since the last call.
    std::vector<std::string> messages() {
        std::vector<std::string> texts;
        for (const gui::ModalRequest& r : boxes_) {
            if (r.kind != gui::ModalRequest::Kind::Message) continue;
            EXPECT_EQ(r.title, kTitle);
            texts.push_back(r.text);
        }
        boxes_.clear();
        return texts;
    }
    void load(const std::string& text) {
        choose(file("load.dat", text));
        drvRead(nullptr);
        boxes_.clear();
    }
    std::string topMessage() const { return gui::getAttribute(drvTopMsg, "TITLE"); }
    QImage picture() const { return draw::canvasImage(dspCanvas)->copy(); }

    fs::path dir_;
    std::deque<gui::ModalAnswer> script_;
    std::vector<gui::ModalRequest> boxes_;
};

using Texts = std::vector<std::string>;

TEST_F(Actions, ReadCancelledStillClearsHelpFlag) {
    drvHelpShown = 1;
    cancelNext();
    EXPECT_EQ(drvRead(nullptr), gui::kDefault);
    EXPECT_EQ(drvHelpShown, 0);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].kind, gui::ModalRequest::Kind::FileOpen);
    EXPECT_EQ(boxes_[0].title, "Zemlo: Dialogo para selecionar arquivo");
    EXPECT_EQ(boxes_[0].filter, "*.dat");
    EXPECT_EQ(boxes_[0].file, "*.dat");
    EXPECT_EQ(elmNumNodes, 0);
}

TEST_F(Actions, ReadLoadsRebuildsFitsAndPrompts) {
    choose(fs::path(ZEMLO_SOURCE_DIR) / "examples" / "q8-distorted.dat");
    drvRead(nullptr);
    EXPECT_EQ(messages(), Texts{});
    EXPECT_EQ(elmNumNodes, 8);
    ASSERT_NE(sdvGrid, nullptr);
    EXPECT_LT(sdvDetMin, 0.0);  // the example's pulled mid-side node turns the element over
    EXPECT_GT(sdvDetMax, 0.0);
    double box[4];
    ASSERT_EQ(sdvBoundingBox(&box[0], &box[1], &box[2], &box[3]), 1);
    EXPECT_LT(vwWindow.xmin, box[0]);
    EXPECT_GT(vwWindow.xmax, box[1]);
    EXPECT_LT(vwWindow.ymin, box[2]);
    EXPECT_GT(vwWindow.ymax, box[3]);
    EXPECT_EQ(topMessage(), " Movimente um nó do elemento com o mouse.");
}

TEST_F(Actions, ReadFailures) {
    load("4 0 0 2 0 2 1 0 1");
    ASSERT_EQ(elmNumNodes, 4);
    const QImage before = picture();

    choose(dir_ / "missing.dat");
    drvRead(nullptr);
    EXPECT_EQ(messages(), Texts{"\n Nao foi possivel abrir arquivo! \n"});
    EXPECT_EQ(elmNumNodes, 4);

    choose(file("five.dat", "5 0 0 1 0 1 1 0 1 2 2"));
    drvRead(nullptr);
    EXPECT_EQ(messages(), Texts{"\n Erro nos dados do arquivo de elemento!\n"});
    EXPECT_EQ(elmNumNodes, 4);
    EXPECT_EQ(picture(), before);  // the element stays, and so does its picture

    // The element is lost: the help screen replaces its picture at once, before the message.
    choose(file("short.dat", "8 0 0 2 0 2 2 0 2 1 0 2 1 1 2"));
    std::string lineAtMessage;
    QImage pictureAtMessage;
    gui::setModalAnswerer([&](const gui::ModalRequest& r) {
        boxes_.push_back(r);
        if (r.kind == gui::ModalRequest::Kind::FileOpen) return script_.front();
        lineAtMessage = topMessage();
        pictureAtMessage = picture();
        return gui::ModalAnswer{};
    });
    drvRead(nullptr);
    EXPECT_EQ(messages(), Texts{"\n Erro nos dados do arquivo de elemento!\n"});
    EXPECT_EQ(elmNumNodes, 0);
    EXPECT_EQ(lineAtMessage, kMsgHelp);
    EXPECT_EQ(pictureAtMessage, picture());
    EXPECT_NE(picture(), before);
    std::vector<std::string> texts;
    for (const draw::TextRecord& t : draw::canvasTexts(dspCanvas)) texts.push_back(t.text);
    ASSERT_EQ(texts.size(), 18u);
    EXPECT_EQ(texts.front(), "Tecle:");
}

// A pipe nobody writes and a device are refused at once with the open message, the element
// staying; a file whose square is too large for det J to be a double loses the element like
// any bad coordinate; and nothing of a lost element stays: no grid, no bounds, no file in the
// title.
TEST_F(Actions, ReadRefusesWhatCannotBeReadOrEvaluated) {
    load("4 0 0 2 0 2 1 0 1");
    const fs::path pipe = dir_ / "pipe.dat";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    for (const fs::path& p : {pipe, fs::path("/dev/zero")}) {
        SCOPED_TRACE(p.string());
        choose(p);
        drvRead(nullptr);   // would wait forever if it opened the pipe for a blocking read
        EXPECT_EQ(messages(), Texts{"\n Nao foi possivel abrir arquivo! \n"});
        EXPECT_EQ(elmNumNodes, 4);
    }

    choose(file("huge.dat", "4 0 0 1e300 0 1e300 1e300 0 1e300"));
    drvRead(nullptr);
    EXPECT_EQ(messages(), Texts{"\n Erro nos dados do arquivo de elemento!\n"});
    EXPECT_EQ(elmNumNodes, 0);
    EXPECT_EQ(sdvGrid, nullptr);
    EXPECT_EQ(bdsBounds.ok, 0);
    EXPECT_EQ(gui::getAttribute(drvMainDialog, "TITLE"), "zemlo");
}

// Copies that grow with n beyond the memory of pictures are refused with a message, and the
// element, its history and its picture stay as they were; a PNG export, of the screen's size
// whatever n is, is still written.
TEST_F(Actions, PicturesBeyondTheMemoryBudgetAreRefused) {
    load("4 0 0 2 0 2 1 0 1");
    choose(file("load.dat", "4 0 0 3 0 3 1 0 1"));
    drvRead(nullptr);
    boxes_.clear();
    const int undo = hstUndoCount();
    const QImage before = picture();
    wklSetPictureBudget(1000.0 * 10 * 10);   // less than a vector copy of n = 10 takes
    drvClipboard(nullptr);
    drvPrint(nullptr);
    EXPECT_EQ(expWriteFile((dir_ / "e.svg").string()), kExpTooLarge);
    EXPECT_EQ(expWriteFile((dir_ / "e.pdf").string()), kExpTooLarge);
    EXPECT_EQ(messages(), (Texts{kWklMsgPictureTooLarge, kWklMsgPictureTooLarge}));
    EXPECT_FALSE(fs::exists(dir_ / "e.svg"));
    EXPECT_EQ(expWriteFile((dir_ / "e.png").string()), kExpWritten);
    EXPECT_EQ(elmNumNodes, 4);
    EXPECT_EQ(elmNodes[1].x, 3.0);
    EXPECT_EQ(hstUndoCount(), undo);
    EXPECT_EQ(picture(), before);
}

// A failed allocation inside an action ends the action with a message, never the program,
// and leaves the element and its history as they were.
TEST_F(Actions, AnActionOutOfMemoryEndsWithAMessage) {
    load("4 0 0 2 0 2 1 0 1");
    const int undo = hstUndoCount();
    gui::setFunction("zemloTestThrows", +[](gui::Handle) -> int { throw std::bad_alloc(); });
    gui::Handle item = gui::getHandle("undoItem");
    ASSERT_NE(item, nullptr);
    const std::string action = gui::getAttribute(item, "ACTION");
    gui::setAttribute(item, "ACTION", "zemloTestThrows");
    EXPECT_EQ(gui::activate(item), gui::kDefault);
    gui::setAttribute(item, "ACTION", action);
    const Texts texts = messages();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("Não há memória suficiente"), std::string::npos);
    EXPECT_EQ(elmNumNodes, 4);
    EXPECT_EQ(hstUndoCount(), undo);
}

// Under a decimal-comma locale, the locale of the program's users, every sample opens and
// saves back as the same text, with points.
TEST_F(Actions, SamplesOpenAndSaveWithPointsUnderADecimalComma) {
    const std::string was = std::setlocale(LC_NUMERIC, nullptr);
    if (std::setlocale(LC_NUMERIC, "pt_BR.UTF-8") == nullptr) {
        GTEST_SKIP() << "the locale pt_BR.UTF-8 is not installed";
    }
    char probe[16];
    std::snprintf(probe, sizeof probe, "%g", 9.5);
    EXPECT_STREQ(probe, "9,5");   // the locale is really in force
    for (const auto& entry : fs::directory_iterator(fs::path(ZEMLO_SOURCE_DIR) / "examples")) {
        SCOPED_TRACE(entry.path().filename().string());
        choose(entry.path());
        drvRead(nullptr);
        EXPECT_EQ(messages(), Texts{});
        EXPECT_NE(elmNumNodes, 0);
        choose(dir_ / "saved.dat");
        drvWrite(nullptr);
        EXPECT_EQ(messages(), Texts{});
        EXPECT_EQ(fileText(dir_ / "saved.dat"), fileText(entry.path()));
    }
    std::setlocale(LC_NUMERIC, was.c_str());
}

TEST_F(Actions, WriteSavesAndReportsEachFailure) {
    const fs::path old = file("old.dat", "old bytes\n");

    choose(old);
    drvWrite(nullptr);  // nothing loaded: the dialog, then the message, file untouched
    ASSERT_FALSE(boxes_.empty());
    EXPECT_EQ(boxes_[0].kind, gui::ModalRequest::Kind::FileSave);
    EXPECT_EQ(messages(), Texts{"\n Nao existe dados de elemento para salvar!\n"});
    EXPECT_EQ(fileText(old), "old bytes\n");

    load("3 0 0 1.5 0 0 1");
    const std::string prompt = topMessage();
    cancelNext();
    drvWrite(nullptr);
    EXPECT_EQ(messages(), Texts{});
    EXPECT_EQ(fileText(old), "old bytes\n");

    choose(old);
    drvWrite(nullptr);
    EXPECT_EQ(messages(), Texts{});
    EXPECT_EQ(fileText(old), "3\n0 0\n1.5 0\n0 1\n");
    EXPECT_EQ(topMessage(), prompt);

    choose(dir_ / "no" / "such.dat", 1);
    drvWrite(nullptr);
    EXPECT_EQ(messages(), Texts{"\n Nao foi possivel abrir arquivo! \n"});

    fs::create_directory(dir_ / "folder.dat");
    choose(dir_ / "folder.dat");
    drvWrite(nullptr);
    EXPECT_EQ(messages(), Texts{"\n Nao foi possivel abrir arquivo! \n"});
    EXPECT_EQ(elmNumNodes, 3);

    // A write that fails on the way: a full disk, reached through a link.
    fs::create_symlink("/dev/full", dir_ / "full.dat");
    choose(dir_ / "full.dat");
    drvWrite(nullptr);
    EXPECT_EQ(messages(), Texts{"\n Não foi possível salvar o arquivo: não há espaço no disco.\n"
                                " O arquivo continua como estava. \n"});
}

// Two windows with one file: what the other saved since this one opened the file (a new
// file in its place, or new bytes of the same size written in place) is not overwritten
// without asking, and a save that was asked and confirmed, or a file nobody else touched,
// goes on without a question.
TEST_F(Actions, SavingOverAFileAnotherProgramChangedAsks) {
    auto questions = [this] {
        int count = 0;
        for (const gui::ModalRequest& r : boxes_)
            if (r.kind == gui::ModalRequest::Kind::Alarm) {
                EXPECT_EQ(r.title, kElmChangedTitle);
                EXPECT_EQ(r.text, kElmChangedText);
                EXPECT_EQ(r.buttons[0], "Sobrescrever");
                EXPECT_EQ(r.buttons[1], "Cancelar");
                ++count;
            }
        boxes_.clear();
        return count;
    };
    auto answer = [this](int button) {
        gui::ModalAnswer a;
        a.button = button;
        script_.push_back(a);
    };
    const fs::path own = file("own.dat", "3\n0 0\n1 0\n0 1\n");
    choose(own);
    drvRead(nullptr);
    boxes_.clear();
    elmNodes[1].x = 2.0;

    // The other window saves its element over the file.
    ASSERT_EQ(sflWrite(own.string(), "3\n0 0\n5 0\n0 5\n"), kSflWritten);
    choose(own);
    answer(2);   // Cancelar
    EXPECT_EQ(elmSaveWithDialog(), 0);
    EXPECT_EQ(questions(), 1);
    EXPECT_EQ(fileText(own), "3\n0 0\n5 0\n0 5\n");
    EXPECT_EQ(hstModified(), 1);
    choose(own);
    answer(1);   // Sobrescrever
    EXPECT_EQ(elmSaveWithDialog(), 1);
    EXPECT_EQ(questions(), 1);
    EXPECT_EQ(fileText(own), "3\n0 0\n2 0\n0 1\n");
    choose(own);
    EXPECT_EQ(elmSaveWithDialog(), 1);   // saved by this window last: no question
    EXPECT_EQ(questions(), 0);

    // Bytes of the same size written in place, and the file reached through a second name.
    { std::ofstream(own, std::ios::binary | std::ios::in) << "3\n0 0\n7 0\n0 1\n"; }
    struct timespec later[2] = {{0, UTIME_OMIT}, {hstFileStamp().mtimeSeconds + 2, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, own.c_str(), later, 0), 0);
    fs::create_symlink(own, dir_ / "other-name.dat");
    choose(dir_ / "other-name.dat");
    answer(2);
    EXPECT_EQ(elmSaveWithDialog(), 0);
    EXPECT_EQ(questions(), 1);
    EXPECT_EQ(fileText(own), "3\n0 0\n7 0\n0 1\n");

    // Another file is no concern of this element's.
    choose(file("else.dat", "old\n"));
    EXPECT_EQ(elmSaveWithDialog(), 1);
    EXPECT_EQ(questions(), 0);
}

// Each typed answer: the count afterwards and the value the dialog offers next time.
TEST_F(Actions, SubdivisionDialog) {
    load("4 0 0 2 0 2 1 0 1");
    const WorldWindow window = vwWindow;
    struct Case {
        const char* typed;  // null: cancelled
        int numDiv;
        int nextValue;
        bool redrawn;
    };
    const Case cases[] = {
        {"7", 7, 7, true},        {nullptr, 7, 7, false}, {"abc", 7, 7, false},
        {"1", 7, 10, false},      {"12abc", 12, 12, true}, {"0", 12, 10, false},
        {"-1", 12, 10, false},    {" 3", 3, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "cancel");
        if (c.typed)
            type(c.typed);
        else
            cancelNext();
        const QImage before = picture();
        EXPECT_EQ(drvNumSdv(nullptr), gui::kDefault);
        EXPECT_EQ(picture() != before, c.redrawn);
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].kind, gui::ModalRequest::Kind::Integer);
        EXPECT_EQ(boxes_[0].title, "Entre com o número de subdivisões ...");
        EXPECT_EQ(boxes_[0].text, "Número de subdivisões do lado do elemento = ");
        EXPECT_EQ(boxes_[0].maxLength, 5);
        boxes_.clear();
        EXPECT_EQ(sdvNumDiv, c.numDiv);
        EXPECT_EQ(sdvAskValue, c.nextValue);
        EXPECT_DOUBLE_EQ(sdvGrid[c.numDiv][c.numDiv].x, 2.0);  // the grid's last sample is node 3
        EXPECT_DOUBLE_EQ(sdvGrid[c.numDiv][c.numDiv].y, 1.0);
    }
    EXPECT_EQ(vwWindow.xmin, window.xmin);
    EXPECT_EQ(vwWindow.ymax, window.ymax);
}

TEST_F(Actions, SubdivisionCountTooLargeForMemory) {
    load("4 0 0 2 0 2 1 0 1");
    Sample** grid = sdvGrid;
    const QImage before = picture();
    type("99999");
    drvNumSdv(nullptr);
    EXPECT_EQ(messages(), Texts{"\n Não há memória suficiente para este número de subdivisões!\n"});
    EXPECT_EQ(sdvNumDiv, 10);
    EXPECT_EQ(sdvGrid, grid);
    EXPECT_EQ(picture(), before);
}

TEST_F(Actions, SubdivisionWithoutElementIsKeptForTheNextLoad) {
    type("4");
    drvNumSdv(nullptr);
    EXPECT_EQ(sdvNumDiv, 4);
    EXPECT_EQ(sdvGrid, nullptr);
    load("3 0 0 1 0 0 1");
    EXPECT_EQ(sdvGrid[4][4].x, 1.0);  // row n ends at node 2
    EXPECT_EQ(sdvGrid[4][4].y, 0.0);
}

}  // namespace
