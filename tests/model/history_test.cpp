// The edit history on its own: how far back it reaches, what is no step, and the title it
// gives. Undo and redo through the program's commands are tested in tests/edit_test.cpp.
#include <gtest/gtest.h>

#include <string>

#include "element/element.h"
#include "element/history.h"

namespace {

class History : public ::testing::Test {
protected:
    void SetUp() override {
        hstClear();
        elmNumNodes = 3;
        elmNodes[0] = {0, 0};
        elmNodes[1] = {1, 0};
        elmNodes[2] = {0, 1};
    }
    void TearDown() override {
        hstClear();
        elmNumNodes = 0;
    }
    // One change: node 0 to x.
    static void change(double x) {
        const ElementState before = hstSnapshot();
        elmNodes[0].x = x;
        ASSERT_EQ(hstRecord(before), 1);
    }
};

TEST_F(History, UndoReachesBackTheNewestStepsUpToTheLimit) {
    ASSERT_GE(kHstMaxSteps, 100);
    const int extra = 5;
    for (int i = 1; i <= kHstMaxSteps + extra; ++i) change(i);
    EXPECT_EQ(hstUndoCount(), kHstMaxSteps);

    int undone = 0;
    while (hstUndo()) ++undone;
    EXPECT_EQ(undone, kHstMaxSteps);
    EXPECT_EQ(elmNodes[0].x, extra);   // the five oldest steps are forgotten
    EXPECT_EQ(hstRedoCount(), kHstMaxSteps);
    while (hstRedo()) {
    }
    EXPECT_EQ(elmNodes[0].x, kHstMaxSteps + extra);
    EXPECT_EQ(elmNodes[1].x, 1.0);
}

// Nothing changed is no step, and it leaves what can be redone alone.
TEST_F(History, AnUnchangedElementIsNoStep) {
    change(2);
    ASSERT_EQ(hstUndo(), 1);
    EXPECT_EQ(hstRecord(hstSnapshot()), 0);
    EXPECT_EQ(hstUndoCount(), 0);
    EXPECT_EQ(hstRedoCount(), 1);
    hstMarkSaved("q.dat");
    EXPECT_EQ(hstRecordLoad(hstSnapshot(), "q.dat"), 0);   // the unchanged file read again
    EXPECT_EQ(hstUndo(), 0);
    EXPECT_EQ(hstRedoCount(), 1);
}

TEST_F(History, TitleNamesTheFileAndMarksUnsavedChanges) {
    EXPECT_EQ(hstTitle("zemlo"), "zemlo");   // no file yet, even with changes
    change(3);
    EXPECT_EQ(hstTitle("zemlo"), "zemlo");

    struct Case {
        const char* path;
        double x;   // node 0 after the save
        const char* title;
    };
    const Case cases[] = {
        {"/home/aluna/elementos/q4.dat", 3, "zemlo — q4.dat"},
        {"/home/aluna/elementos/q4.dat", 4, "*zemlo — q4.dat"},
        {"relativo.dat", 3, "zemlo — relativo.dat"},
        {"aulas/elemento distorcido ç.dat", 3.5, "*zemlo — elemento distorcido ç.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        elmNodes[0].x = 3;
        hstMarkSaved(c.path);
        elmNodes[0].x = c.x;
        EXPECT_EQ(hstTitle("zemlo"), c.title);
        EXPECT_EQ(hstModified(), c.title[0] == '*');
    }
}

// A load that failed and lost the element leaves a title that names no file and marks no
// change; undoing it brings back the element and its file's title.
TEST_F(History, NoElementNoFileInTheTitle) {
    hstMarkSaved("aulas/q4.dat");
    const ElementState before = hstSnapshot();
    elmNumNodes = 0;
    ASSERT_EQ(hstRecord(before), 1);
    EXPECT_EQ(hstTitle("zemlo"), "zemlo");
    ASSERT_EQ(hstUndo(), 1);
    EXPECT_EQ(hstTitle("zemlo"), "zemlo — q4.dat");
}

}  // namespace
