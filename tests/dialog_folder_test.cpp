// The file dialogs of the program (open, save, export) start in the folder used last, in the
// run and in the next one, through the user's configuration folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/driver.h"
#include "commands/export.h"
#include "element/actions/element_actions.h"
#include "element/history.h"
#include "gui/gui.h"
#include "test_shell.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

class DialogFolder : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = makeScratchFolder("folder");
        ASSERT_FALSE(dir_.empty());
        const char* old = std::getenv("XDG_CONFIG_HOME");
        oldConfig_ = old ? old : "";
        setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
        fs::create_directories(dir_ / "elements");
        fs::create_directories(dir_ / "pictures");
        std::ofstream(dir_ / "elements" / "a.dat") << "3\n0 0\n4 0\n0 3\n";
        open();
    }
    void TearDown() override {
        closeTestShell();
        setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
        fs::remove_all(dir_);
    }
    void open() {
        ASSERT_TRUE(openTestShell(std::string(ZEMLO_SOURCE_DIR) + "/res/zemlo.led", 300, 200));
        gui::setModalAnswerer([this](const gui::ModalRequest& r) {
            gui::ModalAnswer a;
            a.status = -1;
            if (r.kind == gui::ModalRequest::Kind::FileOpen ||
                r.kind == gui::ModalRequest::Kind::FileSave) {
                folders_.push_back(r.folder);
                if (!next_.empty()) {
                    a.status = r.kind == gui::ModalRequest::Kind::FileOpen ? 0 : 1;
                    a.path = (dir_ / next_).string();
                    next_.clear();
                }
            }
            return a;
        });
    }

    fs::path dir_;
    std::string oldConfig_;
    std::string next_;                  // the file the next dialog chooses; "" cancels
    std::vector<std::string> folders_;  // the folder each file dialog started in
};

TEST_F(DialogFolder, OpenSaveAndExportShareTheFolderAcrossRuns) {
    const std::string elements = (dir_ / "elements").string();
    const std::string pictures = (dir_ / "pictures").string();
    next_ = "elements/a.dat";
    drvRead(nullptr);
    ASSERT_EQ(hstFilePath(), elements + "/a.dat");
    drvWrite(nullptr);                  // cancelled
    next_ = "pictures/a.png";
    drvExport(nullptr);
    EXPECT_TRUE(fs::exists(dir_ / "pictures" / "a.png"));
    drvRead(nullptr);                   // cancelled
    EXPECT_EQ(folders_, (std::vector<std::string>{"", elements, elements, pictures}));

    closeTestShell();                   // the next run starts where this one ended
    folders_.clear();
    open();
    drvWrite(nullptr);
    EXPECT_EQ(folders_, std::vector<std::string>{pictures});

    closeTestShell();                   // a folder gone since is passed over
    fs::remove_all(dir_ / "pictures");
    folders_.clear();
    open();
    drvRead(nullptr);
    EXPECT_EQ(folders_, std::vector<std::string>{""});
}

}  // namespace
