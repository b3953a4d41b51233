// The busy cursor around the long work on large grids: setting the subdivision count, the
// redisplays of the view commands, the end of a drag, reading an element file. Small grids,
// and each motion of a drag, never show it.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include "element/grid/subdiv.h"
#include "test_shell.h"

namespace {

class Busy : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(openTestShell(std::string(ZEMLO_SOURCE_DIR) + "/res/zemlo.led", 400, 300));
        gui::setBusyObserver([this](bool shown) { seen_.push_back(shown); });
    }
    void TearDown() override {
        gui::setBusyObserver({});
        closeTestShell();
    }
    // A 4-node quadrilateral (its grid is the cheapest to build) at n subdivisions.
    void load(int n) {
        const Node nodes[4] = {{0, 0}, {2, 0}, {2, 1.5}, {0, 1}};
        for (int i = 0; i < 4; ++i) elmNodes[i] = nodes[i];
        elmNumNodes = 4;
        sdvSetNumDiv(n);
        vwFit();
        seen_.clear();
    }
    // Answers the subdivision box with a count, and every other box by cancelling.
    void answerCount(const std::string& typed) {
        gui::setModalAnswerer([typed](const gui::ModalRequest&) {
            gui::ModalAnswer a;
            a.typed = typed;
            return a;
        });
    }
    // The pixel of node i, rows from the top.
    void nodePixel(int i, int* x, int* y) {
        const WorldWindow& w = vwWindow;
        *x = static_cast<int>(std::lround((elmNodes[i].x - w.xmin) / (w.xmax - w.xmin) * 399));
        *y = 299 - static_cast<int>(std::lround((elmNodes[i].y - w.ymin) / (w.ymax - w.ymin) * 299));
    }
    // What the busy cursor did since the last look: {true, false} when it came and went once.
    std::vector<bool> busySeen() {
        std::vector<bool> seen;
        seen.swap(seen_);
        return seen;
    }
    static std::vector<bool> once(bool busy) {
        return busy ? std::vector<bool>{true, false} : std::vector<bool>{};
    }
    std::vector<bool> seen_;
};

struct CountCase {
    int from, to;
    bool busy;
};
const CountCase kCounts[] = {
    {10, 1000, true},    // the new grid is large
    {1000, 20, false},   // the new grid is small, however large the old one
    {10, 300, false},
};

TEST_F(Busy, SettingTheCountShowsItForLargeGrids) {
    for (const CountCase& c : kCounts) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        load(c.from);
        answerCount(std::to_string(c.to));
        gui::canvasKey(drvDataScreen, 's');
        EXPECT_EQ(sdvNumDiv, c.to);
        EXPECT_EQ(busySeen(), once(c.busy));
    }
}

TEST_F(Busy, ViewCommandsShowItForLargeGrids) {
    for (int n : {1000, 100}) {
        load(n);
        for (int key : {int('+'), int('-'), int('f'), gui::kKeyLeft}) {
            gui::canvasKey(drvDataScreen, key);
            EXPECT_EQ(busySeen(), once(n >= 1000)) << n << " key " << key;
        }
    }
}

// Each motion of a drag is quick enough on its own; the release rebuilds and redraws it all.
TEST_F(Busy, OnlyTheEndOfADragShowsIt) {
    load(1000);
    int x, y;
    nodePixel(2, &x, &y);
    drvMouseBt(drvDataScreen, gui::kButtonLeft, 1, x, y, "");
    ASSERT_EQ(pckSelected, 2);
    drvMouseMv(drvDataScreen, x - 10, y - 10, "");
    drvMouseMv(drvDataScreen, x - 20, y - 10, "");
    EXPECT_EQ(busySeen(), once(false));
    drvMouseBt(drvDataScreen, gui::kButtonLeft, 0, x - 20, y - 10, "");
    EXPECT_EQ(busySeen(), once(true));
}

TEST_F(Busy, ReadingAnElementFileShowsItForLargeGrids) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("q4.dat").toStdString();
    std::ofstream(path) << "4\n0 0\n2 0\n2 1.5\n0 1\n";
    for (int n : {1000, 100}) {
        load(n);
        gui::setModalAnswerer([path](const gui::ModalRequest&) {
            gui::ModalAnswer a;
            a.status = 0;
            a.path = path;
            return a;
        });
        gui::canvasKey(drvDataScreen, 'o');
        EXPECT_EQ(elmNumNodes, 4);
        EXPECT_EQ(busySeen(), once(n >= 1000)) << n;
    }
}

}  // namespace
