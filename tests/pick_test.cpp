// Picking and dragging nodes: the rounding of mouse positions, the pick box, the drag's
// states, its messages and pictures, driven through the canvas's mouse events.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <QImage>

#include "app/driver.h"
#include "display/display.h"
#include "display/view.h"
#include "draw/draw.h"
#include "element/element.h"
#include "element/grid/subdiv.h"
#include "gui/gui.h"
#include "interact/pick.h"
#include "test_shell.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// ---- Rounding -----------------------------------------------------------------------------

struct RoundCase {
    double in;
    int hundredths;   // the result is exactly hundredths * 0.01
};

TEST(PickRound, NearestHundredthWithHalvesTowardZero) {
    const RoundCase cases[] = {
        {1.0 / 8, 12},      // 12.5 hundredths: the half goes toward zero
        {-1.0 / 8, -12},
        {0.005, 0},
        {1.0 / 3, 33},
        {2.0 / 3, 67},
        {-2.0 / 3, -67},
        {0.12, 12},         // already a multiple, though 100 * 0.12 is not exactly 12
        {-0.29, -29},
        {0.57, 57},
        {3.0, 300},
        {0.0, 0},
        {-7.0 / 3, -233},
        {12.996, 1300},
        {-12.996, -1300},
    };
    for (const RoundCase& c : cases) {
        SCOPED_TRACE(c.in);
        double x = c.in, y = -c.in;
        pckRoundPoint(&x, &y);
        EXPECT_EQ(x, c.hundredths * 0.01);
        EXPECT_EQ(y, -c.hundredths * 0.01);
    }
}

TEST(PickRound, PositionsBeyondTheIntRangeStayFinite) {
    double x = 1e300, y = -1e300;
    pckRoundPoint(&x, &y);
    EXPECT_EQ(x, INT_MAX * 0.01);
    EXPECT_EQ(y, INT_MIN * 0.01);
    double nx = std::numeric_limits<double>::quiet_NaN(), ny = 0.5;
    pckRoundPoint(&nx, &ny);
    EXPECT_EQ(nx, 0.0);
    EXPECT_EQ(ny, 50 * 0.01);
}

// ---- The shell around the canvas ---------------------------------------------------------

const char* const kLayout =
    "topmsg = label(\"inicio\")\n"
    "other = canvas[BUTTON_CB=drvMouseBt, MOTION_CB=drvMouseMv](drvRedisplay)\n"
    "datascreen = canvas[RASTERSIZE=400x300, RESIZE_CB=drvResize, BUTTON_CB=drvMouseBt,\n"
    "                    MOTION_CB=drvMouseMv, K_ANY=drvKeyCrtl](drvRedisplay)\n"
    "main = dialog(vbox(topmsg, datascreen, other))\n";

class Drag : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = makeScratchFolder("pick");
        ASSERT_FALSE(dir_.empty());
        fs::path layout = dir_ / "zemlo.led";
        std::ofstream(layout) << kLayout;
        ASSERT_TRUE(openTestShell(layout.string(), 400, 300));
        // The first window of a 400 x 300 canvas: x -7/3 .. 37/3, y -0.5 .. 10.5.
        vwWindow = {0, 10, 0, 10};
        vwFitWindow(1.1, vwWindow);
    }
    void TearDown() override {
        closeTestShell();
        fs::remove_all(dir_);
    }

    // The world point a mouse event at pixel (x, y), rows from the top, stands for.
    static Node at(int x, int y) {
        Node p{0, 0};
        draw::canvasToWorld(x, draw::flipRow(y), &p.x, &p.y);
        double px = p.x, py = p.y;
        pckRoundPoint(&px, &py);
        return {px, py};
    }
    // A quadrilateral whose corners lie under the pixels (100, 250), (300, 250), (300, 50),
    // (100, 50), drawn in full.
    void loadSquare() {
        elmNodes[0] = at(100, 250);
        elmNodes[1] = at(300, 250);
        elmNodes[2] = at(300, 50);
        elmNodes[3] = at(100, 50);
        elmNumNodes = 4;
        sdvRebuild();
        dspRedraw();
    }
    void setElement(std::vector<Node> nodes) {
        for (size_t i = 0; i < nodes.size(); ++i) elmNodes[i] = nodes[i];
        elmNumNodes = int(nodes.size());
        sdvRebuild();
    }
    std::string message() const { return gui::getAttribute(drvTopMsg, "TITLE"); }
    QImage picture() const { return draw::canvasImage(dspCanvas)->copy(); }
    void press(int x, int y, int button = gui::kButtonLeft) {
        gui::canvasButton(drvDataScreen, button, 1, x, y);
    }
    void release(int x, int y, int button = gui::kButtonLeft) {
        gui::canvasButton(drvDataScreen, button, 0, x, y);
    }
    void move(int x, int y) { gui::canvasMotion(drvDataScreen, x, y); }

    fs::path dir_;
};

TEST_F(Drag, ToleranceIsTwoPercentOfTheShorterWindowSide) {
    pckUpdateTolerance();
    EXPECT_NEAR(pckTolerance, 0.22, 1e-12);
    draw::setWindow(0, 20, 0, 5);
    pckUpdateTolerance();
    EXPECT_NEAR(pckTolerance, 0.1, 1e-12);
    draw::setWindow(-1, 1, -30, 30);
    pckUpdateTolerance();
    EXPECT_NEAR(pckTolerance, 0.04, 1e-12);
}

// ---- The pick box -------------------------------------------------------------------------

struct PickCase {
    const char* what;
    double x, y;
    int found;
    int selected;
};

TEST_F(Drag, PickTakesTheFirstNodeInsideTheInclusiveBox) {
    // Node 4 lies nearer to (1.5, 0) than corner 1, yet the corner comes first.
    setElement({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1.625, 0}, {2, 1}, {1, 2}, {0, 1}});
    const double tol = 0.5;
    const PickCase cases[] = {
        {"exactly at the tolerance in x and y", 2.5, 2.5, 1, 2},
        {"exactly at the tolerance, negative side", -0.5, 1.5, 1, 3},
        {"just beyond the tolerance", 2.5 + 1e-9, 2.5, 0, -1},
        {"lower index wins over a nearer node", 1.5, 0, 1, 1},
        {"a mid-side node alone in the box", 1.0, 2.25, 1, 6},
        {"nothing in the box", 1.0, 1.0, 0, -1},
    };
    for (const PickCase& c : cases) {
        SCOPED_TRACE(c.what);
        pckSelected = 7;
        pckFirstMove = 0;
        drvSetMessage("x");
        EXPECT_EQ(pckPick(c.x, c.y, tol), c.found);
        EXPECT_EQ(pckSelected, c.selected);
        if (c.found) {
            EXPECT_EQ(pckFirstMove, 1);
            EXPECT_EQ(message(), kMsgDragNode);
        } else {
            EXPECT_EQ(message(), kMsgNoNode);
        }
    }
}

TEST_F(Drag, PickWithoutElementDoesNothing) {
    pckSelected = 3;
    drvSetMessage("x");
    EXPECT_EQ(pckPick(0, 0, 100), 0);
    EXPECT_EQ(pckSelected, 3);
    EXPECT_EQ(message(), "x");
}

TEST_F(Drag, MouseWithoutElementChangesNothingVisible) {
    gui::canvasRepaint(drvDataScreen);   // the help screen
    drvSetMessage("x");
    const QImage before = picture();
    press(200, 150);
    move(220, 160);
    release(220, 160);
    EXPECT_EQ(pckDragging, 0);
    EXPECT_EQ(message(), "x");
    EXPECT_TRUE(picture() == before);
}

TEST_F(Drag, PressAwayFromNodesReportsNoNode) {
    loadSquare();
    const QImage before = picture();
    press(200, 150);
    EXPECT_EQ(pckDragging, 0);
    EXPECT_EQ(pckSelected, -1);
    EXPECT_EQ(message(), kMsgNoNode);
    move(210, 150);
    release(210, 150);
    EXPECT_TRUE(picture() == before);
    EXPECT_EQ(message(), kMsgNoNode);
}

// ---- Whole drags ----------------------------------------------------------------------------

TEST_F(Drag, DragEndsWithTheNodeAtTheRoundedReleasePoint) {
    loadSquare();
    const Node corner0 = elmNodes[0];
    std::vector<std::string> messages;

    press(302, 48);   // a few pixels off node 2
    messages.push_back(message());
    EXPECT_EQ(pckDragging, 1);
    EXPECT_EQ(pckSelected, 2);
    move(320, 60);
    messages.push_back(message());
    EXPECT_EQ(elmNodes[2].x, at(320, 60).x);
    EXPECT_EQ(elmNodes[2].y, at(320, 60).y);
    move(340, 70);
    messages.push_back(message());
    release(351, 83);
    messages.push_back(message());

    const std::vector<std::string> expected = {kMsgDragNode, kMsgBlank, kMsgBlank, kMsgMoveNode};
    EXPECT_EQ(messages, expected);
    EXPECT_EQ(pckDragging, 0);
    EXPECT_EQ(pckSelected, -1);
    EXPECT_EQ(pckFirstMove, 1);
    const Node end = at(351, 83);
    EXPECT_EQ(elmNodes[2].x, end.x);
    EXPECT_EQ(elmNodes[2].y, end.y);
    EXPECT_EQ(elmNodes[0].x, corner0.x);
    EXPECT_EQ(elmNodes[0].y, corner0.y);
    EXPECT_NEAR(std::round(end.x * 100), end.x * 100, 1e-9);

    // The grid follows the node: the corner r = s = 1 of a quadrilateral is node 2.
    const int n = sdvNumDiv;
    EXPECT_NEAR(sdvGrid[n][n].x, end.x, 1e-9);
    EXPECT_NEAR(sdvGrid[n][n].y, end.y, 1e-9);

    // No trace of the preview: the screen is what a full redraw makes.
    const QImage after = picture();
    dspRedraw();
    EXPECT_TRUE(after == picture());
}

// A press and release on one pixel with no motion between them is a click: the node keeps its
// coordinates bit for bit and nothing is rebuilt or redrawn. Any motion makes it a drag that
// ends at the rounded release point.
TEST_F(Drag, ClickWithoutMotionMovesNothing) {
    loadSquare();
    const Node start{elmNodes[0].x + 0.003, elmNodes[0].y - 0.004};   // off the hundredths
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> motions;
        int releaseX, releaseY;
        bool moves;
    };
    const Case cases[] = {
        {"press and release on one pixel", {}, 101, 251, false},
        {"a motion onto the press's own pixel", {{101, 251}, {101, 251}}, 101, 251, false},
        {"away and back to the press's pixel", {{104, 251}, {101, 251}}, 101, 251, true},
        {"released on another pixel", {}, 103, 252, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        elmNodes[0] = start;
        sdvRebuild();
        dspRedraw();
        draw::setForeground(draw::encodeColor(0, 0, 255));
        draw::mark(5.0, 5.0);   // a redraw would wipe this out
        const QImage before = picture();
        press(101, 251);
        ASSERT_EQ(pckSelected, 0);
        for (auto [x, y] : c.motions) move(x, y);
        release(c.releaseX, c.releaseY);
        EXPECT_EQ(pckDragging, 0);
        EXPECT_EQ(pckSelected, -1);
        EXPECT_EQ(message(), kMsgMoveNode);
        const Node expected = c.moves ? at(c.releaseX, c.releaseY) : start;
        EXPECT_EQ(elmNodes[0].x, expected.x);
        EXPECT_EQ(elmNodes[0].y, expected.y);
        EXPECT_EQ(picture() == before, !c.moves);
    }
}

// After press, motion, motion the screen is the picture from before the press with only the
// newest preview over it: the first preview was erased exactly.
TEST_F(Drag, EachMotionErasesThePreviousPreview) {
    loadSquare();
    const Node start = elmNodes[2];
    press(300, 50);
    move(330, 40);
    move(345, 90);
    const QImage dragged = picture();
    const Node last = elmNodes[2];

    elmNodes[2] = start;
    sdvRebuild();
    dspRedraw();
    const QImage old = picture();
    elmNodes[2] = last;
    sdvRebuild();
    dspXorPreview();
    const QImage expected = picture();

    EXPECT_FALSE(expected == old);   // the preview shows at all
    EXPECT_TRUE(dragged == expected);
}

TEST_F(Drag, OtherButtonsNeitherPickNorEndADrag) {
    loadSquare();
    for (int button : {gui::kButtonRight, gui::kButtonMiddle}) {
        SCOPED_TRACE(button);
        drvSetMessage("x");
        press(300, 50, button);
        EXPECT_EQ(pckDragging, 0);
        EXPECT_EQ(message(), "x");
        release(300, 50, button);
    }

    press(300, 50);
    move(320, 60);
    for (int button : {gui::kButtonRight, gui::kButtonMiddle}) {
        press(380, 20, button);
        release(380, 20, button);
    }
    EXPECT_EQ(pckDragging, 1);
    EXPECT_EQ(elmNodes[2].x, at(320, 60).x);
    EXPECT_EQ(message(), kMsgBlank);
    release(330, 70);
    EXPECT_EQ(pckDragging, 0);
    EXPECT_EQ(elmNodes[2].x, at(330, 70).x);
    EXPECT_EQ(elmNodes[2].y, at(330, 70).y);
}

TEST_F(Drag, EventsOfAnotherCanvasAreIgnored) {
    loadSquare();
    gui::Handle other = gui::getHandle("other");
    ASSERT_NE(other, nullptr);
    drvSetMessage("x");
    EXPECT_EQ(drvMouseBt(other, gui::kButtonLeft, 1, 300, 50, ""), gui::kDefault);
    EXPECT_EQ(pckDragging, 0);
    EXPECT_EQ(message(), "x");

    press(300, 50);
    const Node picked = elmNodes[2];
    EXPECT_EQ(drvMouseMv(other, 320, 60, ""), gui::kDefault);
    EXPECT_EQ(drvMouseBt(other, gui::kButtonLeft, 0, 320, 60, ""), gui::kDefault);
    EXPECT_EQ(pckDragging, 1);
    EXPECT_EQ(elmNodes[2].x, picked.x);
    EXPECT_EQ(elmNodes[2].y, picked.y);
}

TEST_F(Drag, MotionOutsideTheCanvasMovesTheNodeOutsideTheWindow) {
    loadSquare();
    press(100, 250);
    move(-40, 330);
    release(-50, 340);
    EXPECT_LT(elmNodes[0].x, vwWindow.xmin);
    EXPECT_LT(elmNodes[0].y, vwWindow.ymin);
    EXPECT_EQ(elmNodes[0].x, at(-50, 340).x);
}

// The mouse does not look at the help flag: a node under the help text is dragged, and the
// release brings the element back.
TEST_F(Drag, DragFromTheHelpScreen) {
    loadSquare();
    drvHelp(nullptr);
    ASSERT_EQ(drvHelpShown, 1);
    ASSERT_EQ(message(), kMsgHelp);

    press(300, 250);
    EXPECT_EQ(pckSelected, 1);
    EXPECT_EQ(message(), kMsgDragNode);
    move(310, 260);
    release(312, 262);
    EXPECT_EQ(message(), kMsgMoveNode);
    EXPECT_EQ(elmNodes[1].x, at(312, 262).x);
    EXPECT_EQ(drvHelpShown, 1);

    const QImage after = picture();
    dspRedraw();
    EXPECT_TRUE(after == picture());
}

}  // namespace
