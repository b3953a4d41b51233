// Unsaved work kept: quitting ("q", "Sair", the close box) and opening another file first ask
// what to do with changes the file does not hold, and only then.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <QWidget>

#include "app/driver.h"
#include "app/startup.h"
#include "element/element.h"
#include "element/actions/element_actions.h"
#include "element/history.h"
#include "element/actions/unsaved_actions.h"
#include "gui/gui.h"
#include "test_shell.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

const char* const kSquare = "4\n0 0\n10 0\n10 10\n0 10\n";
const char* const kTriangle = "3\n0 0\n4 0\n0 3\n";

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The commands that would lose unsaved work. Each returns what the window layer got back.
enum class Command { Key, Menu, CloseBox, Open };

// The program's window from its own layout, no main loop; every modal box is answered from a
// script (an empty script cancels) and recorded.
class Unsaved : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = makeScratchFolder("unsaved");
        ASSERT_FALSE(dir_.empty());
        std::ofstream(dir_ / "a.dat") << kSquare;
        std::ofstream(dir_ / "b.dat") << kTriangle;
        open();
    }
    void TearDown() override {
        closeTestShell();
        fs::remove_all(dir_);
    }
    void open() {
        ASSERT_TRUE(openTestShell(std::string(ZEMLO_SOURCE_DIR) + "/res/zemlo.led", 300, 200));
        answerFromScript(&boxes_, &script_, 0);
    }
    void restart() {
        closeTestShell();
        boxes_.clear();
        script_.clear();
        open();
    }
    void answerQuestion(int button) {
        gui::ModalAnswer a;
        a.button = button;
        script_.push_back(a);
    }
    void answerFile(const std::string& name, int status) {
        gui::ModalAnswer a;
        a.status = status;
        a.path = (dir_ / name).string();
        script_.push_back(a);
    }
    void load(const std::string& name) {
        answerFile(name, 0);
        drvRead(nullptr);
    }
    // Moves node 1 by one unit, as one step of the history.
    void change() {
        const ElementState before = hstSnapshot();
        elmNodes[0].x += 1.0;
        ASSERT_EQ(hstRecord(before), 1);
    }
    int run(Command command) {
        switch (command) {
            case Command::Key: return gui::canvasKey(drvDataScreen, 'q');
            case Command::Menu: return drvExit(nullptr);
            case Command::CloseBox: return gui::closeRequest(drvMainDialog);
            case Command::Open: answerFile("b.dat", 0); return drvRead(nullptr);
        }
        return gui::kDefault;
    }
    // The questions asked since the last call.
    std::vector<gui::ModalRequest> questions() {
        std::vector<gui::ModalRequest> found;
        for (const auto& r : boxes_)
            if (r.kind == gui::ModalRequest::Kind::Question) found.push_back(r);
        boxes_.clear();
        return found;
    }

    fs::path dir_;
    std::deque<gui::ModalAnswer> script_;
    std::vector<gui::ModalRequest> boxes_;
};

const Command kCommands[] = {Command::Key, Command::Menu, Command::CloseBox, Command::Open};

// Whether the command went through: the program ends, or the other file is loaded.
bool wentOn(Command command, int result) {
    if (command == Command::Open) return hstFilePath().find("b.dat") != std::string::npos;
    return result == gui::kClose;
}

TEST_F(Unsaved, WithoutChangesEveryCommandActsAtOnce) {
    for (Command command : kCommands) {
        SCOPED_TRACE(static_cast<int>(command));
        restart();
        const int result = run(command);   // nothing loaded
        EXPECT_TRUE(questions().empty());
        EXPECT_TRUE(command == Command::Open || result == gui::kClose);
        if (command == Command::Open) continue;
        restart();
        load("a.dat");
        change();
        change();
        ASSERT_EQ(hstUndo(), 1);
        ASSERT_EQ(hstUndo(), 1);           // back where the file is: nothing unsaved
        EXPECT_EQ(run(command), gui::kClose);
        EXPECT_TRUE(questions().empty());
    }
    restart();
    load("a.dat");
    EXPECT_EQ(unsPending(), 0);
    run(Command::Open);
    EXPECT_TRUE(questions().empty());
    EXPECT_NE(hstFilePath().find("b.dat"), std::string::npos);
}

// Every answer of the question, for every command: Salvar saves and goes on (a cancelled save
// keeps everything), Descartar goes on without saving, Cancelar and a closed box keep all.
TEST_F(Unsaved, EachAnswerForEachCommand) {
    struct Case {
        const char* what;
        int button;       // 0: the box closed with Esc or its close button
        int saveStatus;   // the save dialog's answer after Salvar; -1 cancelled
        bool goesOn, saved;
    };
    const Case cases[] = {
        {"Salvar", 1, 1, true, true},
        {"Salvar, dialog cancelled", 1, -1, false, false},
        {"Descartar", 2, 0, true, false},
        {"Cancelar", 3, 0, false, false},
        {"box closed", 0, 0, false, false},
    };
    for (Command command : kCommands) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(static_cast<int>(command)) + ": " + c.what);
            restart();
            std::ofstream(dir_ / "kept.dat") << kSquare;
            load("a.dat");
            change();
            answerQuestion(c.button);
            if (c.button == 1) answerFile("kept.dat", c.saveStatus < 0 ? -1 : 0);
            const int result = run(command);
            const auto asked = questions();
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0].title, "Zemlo: alterações não salvas");
            const std::string ending = command == Command::Open ? "abrir outro arquivo?" : "sair?";
            EXPECT_EQ(asked[0].text,
                      "O elemento tem alterações não salvas. Salvar antes de " + ending);
            EXPECT_EQ(asked[0].buttons[0], "Salvar");
            EXPECT_EQ(asked[0].buttons[1], "Descartar");
            EXPECT_EQ(asked[0].buttons[2], "Cancelar");
            EXPECT_EQ(wentOn(command, result), c.goesOn);
            EXPECT_EQ(fileText(dir_ / "kept.dat") != kSquare, c.saved);
            if (!c.goesOn) {
                EXPECT_EQ(unsPending(), 1);   // the change is still there, unsaved
                EXPECT_EQ(elmNodes[0].x, 1.0);
            }
            // Every answer was asked for; a kept program never showed the open dialog.
            EXPECT_EQ(script_.size(), command == Command::Open && !c.goesOn ? 1u : 0u);
        }
    }
}

// A save that fails after Salvar (a folder in the way of the file) keeps the program.
TEST_F(Unsaved, FailedSaveKeepsTheProgram) {
    fs::create_directory(dir_ / "folder.dat");
    load("a.dat");
    change();
    answerQuestion(1);
    answerFile("folder.dat", 0);
    EXPECT_EQ(gui::canvasKey(drvDataScreen, 'q'), gui::kDefault);
    EXPECT_EQ(unsPending(), 1);
}

// The real close box asks through the window: a kept window stays visible.
TEST_F(Unsaved, CloseBoxOfTheWindowAsks) {
    load("a.dat");
    change();
    gui::showCentered(drvMainDialog);
    auto* window = static_cast<QWidget*>(drvMainDialog->native);
    answerQuestion(3);
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(questions().size(), 1u);
    answerQuestion(2);
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
}

}  // namespace
