// Arquivo → Exemplos: where the shipped examples are found, how they are listed, and what
// choosing one, cancelling, or having unsaved changes does.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "commands/examples.h"
#include "element/element.h"
#include "element/history.h"
#include "gui/gui.h"
#include "test_shell.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// The program's window from its own layout, no main loop; every modal box is answered from a
// script (an empty script cancels) and recorded.
class Examples : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = makeScratchFolder("examples");
        ASSERT_FALSE(dir_.empty());
        ASSERT_TRUE(openTestShell(std::string(ZEMLO_SOURCE_DIR) + "/res/zemlo.led", 300, 200));
        answerFromScript(&boxes_, &script_, 0);
    }
    void TearDown() override {
        closeTestShell();
        fs::remove_all(dir_);
    }
    fs::path make(const fs::path& relative) {
        fs::create_directories(dir_ / relative);
        return dir_ / relative;
    }
    void choose(int index) {
        gui::ModalAnswer a;
        a.chosen = index;
        script_.push_back(a);
    }
    std::vector<gui::ModalRequest> boxesOf(gui::ModalRequest::Kind kind) {
        std::vector<gui::ModalRequest> found;
        for (const auto& r : boxes_)
            if (r.kind == kind) found.push_back(r);
        return found;
    }

    fs::path dir_;
    std::deque<gui::ModalAnswer> script_;
    std::vector<gui::ModalRequest> boxes_;
};

// The installed folder beside the program wins over the build tree's; without either there
// is none.
TEST_F(Examples, FolderBesideTheInstallOrTheBuild) {
    const fs::path installed = make("prefix/share/zemlo/examples");
    make("prefix/bin");
    const fs::path tree = make("tree/examples");
    make("tree/build");
    make("both/bin");
    make("both/examples");
    const fs::path bothInstalled = make("both/share/zemlo/examples");
    make("none/bin");
    struct Case {
        fs::path program;
        fs::path expected;
    };
    const Case cases[] = {
        {dir_ / "prefix/bin", installed},
        {dir_ / "tree/build", tree},
        {dir_ / "both/bin", bothInstalled},
        {dir_ / "none/bin", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program.string());
        EXPECT_EQ(exmFolder(c.program.string()), c.expected.string());
    }
}

TEST_F(Examples, ListsTheElementFilesByName) {
    const fs::path folder = make("list");
    for (const char* name : {"t3.dat", "a.dat", "notes.txt", "q4.dat.orig"})
        std::ofstream(folder / name) << "3\n0 0\n1 0\n0 1\n";
    make("list/folder.dat");
    EXPECT_EQ(exmFiles(folder.string()), (std::vector<std::string>{"a.dat", "t3.dat"}));
    EXPECT_TRUE(exmFiles((dir_ / "missing").string()).empty());
    EXPECT_TRUE(exmFiles("").empty());
}

// The shipped examples are offered, every one by name, and the chosen one is opened as "o"
// opens a file; a cancelled list changes nothing.
TEST_F(Examples, ChoosingOneOpensIt) {
    const std::string folder = std::string(ZEMLO_SOURCE_DIR) + "/examples";
    std::vector<std::string> shipped;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".dat") shipped.push_back(entry.path().filename());
    std::sort(shipped.begin(), shipped.end());
    const auto q8 = std::find(shipped.begin(), shipped.end(), "q8.dat");
    ASSERT_NE(q8, shipped.end());

    exmOpenFrom(folder);   // cancelled
    auto lists = boxesOf(gui::ModalRequest::Kind::Choice);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].labels, shipped);
    EXPECT_EQ(lists[0].value, 0);
    EXPECT_EQ(lists[0].title, "Zemlo: exemplos");
    EXPECT_EQ(elmNumNodes, 0);
    EXPECT_TRUE(boxesOf(gui::ModalRequest::Kind::Message).empty());

    choose(static_cast<int>(q8 - shipped.begin()));
    exmOpenFrom(folder);
    EXPECT_EQ(elmNumNodes, 8);
    EXPECT_EQ(fs::path(hstFilePath()), fs::path(folder) / "q8.dat");
    EXPECT_TRUE(boxesOf(gui::ModalRequest::Kind::Message).empty());
}

TEST_F(Examples, NoExamplesSaysSo) {
    exmOpenFrom(make("empty").string());
    EXPECT_TRUE(boxesOf(gui::ModalRequest::Kind::Choice).empty());
    const auto messages = boxesOf(gui::ModalRequest::Kind::Message);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "\n Não foram encontrados os exemplos do programa. \n");
    EXPECT_EQ(elmNumNodes, 0);
}

// Unsaved changes are asked about first; Cancelar keeps them and lists nothing.
TEST_F(Examples, UnsavedChangesAreAskedAboutFirst) {
    const std::string folder = std::string(ZEMLO_SOURCE_DIR) + "/examples";
    choose(0);
    exmOpenFrom(folder);
    ASSERT_NE(elmNumNodes, 0);
    const ElementState before = hstSnapshot();
    elmNodes[0].x += 1.0;
    ASSERT_EQ(hstRecord(before), 1);
    boxes_.clear();

    gui::ModalAnswer cancel;
    cancel.button = 3;
    script_.push_back(cancel);
    exmOpenFrom(folder);
    const auto questions = boxesOf(gui::ModalRequest::Kind::Question);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].text,
              "O elemento tem alterações não salvas. Salvar antes de abrir outro arquivo?");
    EXPECT_TRUE(boxesOf(gui::ModalRequest::Kind::Choice).empty());
    EXPECT_EQ(elmNodes[0].x, before.nodes[0].x + 1.0);
}

}  // namespace
