// The world window of the screen canvas: fitting, resizing, zoom and pan.
#include <gtest/gtest.h>

#include <vector>

#include "app/driver.h"
#include "display/hardcopy.h"
#include "display/display.h"
#include "display/view.h"
#include "draw/draw.h"
#include "element/element.h"
#include "element/subdiv.h"

namespace {

constexpr double kTol = 1e-9;

void expectWindow(const WorldWindow& got, const WorldWindow& want, const char* what) {
    EXPECT_NEAR(got.xmin, want.xmin, kTol) << what;
    EXPECT_NEAR(got.xmax, want.xmax, kTol) << what;
    EXPECT_NEAR(got.ymin, want.ymin, kTol) << what;
    EXPECT_NEAR(got.ymax, want.ymax, kTol) << what;
}

// The window the active canvas holds must always be vwWindow.
void expectCanvasHoldsWindow(const char* what) {
    WorldWindow installed{};
    draw::getWindow(&installed.xmin, &installed.xmax, &installed.ymin, &installed.ymax);
    expectWindow(installed, vwWindow, what);
}

class ViewTest : public ::testing::Test {
protected:
    // An image canvas of w x h pixels stands in for the screen canvas.
    void useCanvas(int w, int h) {
        if (dspCanvas != nullptr) draw::killCanvas(dspCanvas);
        dspCanvas = draw::createImageCanvas(w, h);
        draw::activate(dspCanvas);
        draw::clipArea(0, w - 1, 0, h - 1);
        draw::setViewport(0, w - 1, 0, h - 1);
    }
    void loadElement(const std::vector<Node>& nodes) {
        elmNumNodes = static_cast<int>(nodes.size());
        for (std::size_t i = 0; i < nodes.size(); ++i) elmNodes[i] = nodes[i];
        sdvRebuild();
    }
    void TearDown() override {
        if (dspCanvas != nullptr) draw::killCanvas(dspCanvas);
        dspCanvas = nullptr;
        elmNumNodes = 0;
    }
};

}  // namespace

TEST_F(ViewTest, FitWindowBringsABoxToTheCanvasProportions) {
    struct Case {
        int w, h;
        double factor;
        WorldWindow box, want;
        const char* what;
    };
    const Case cases[] = {
        {400, 300, 1.1, {0, 10, 0, 10}, {-7.0 / 3, 37.0 / 3, -0.5, 10.5}, "first window, wide canvas"},
        {300, 400, 1.1, {0, 10, 0, 10}, {-0.5, 10.5, -7.0 / 3, 37.0 / 3}, "first window, tall canvas"},
        {300, 300, 1.1, {0, 10, 0, 10}, {-0.5, 10.5, -0.5, 10.5}, "square: the width decides"},
        {400, 300, 1.1, {0, 4, 0, 1}, {-0.2, 4.2, -1.15, 2.15}, "wide box: 4.4 by 3.3"},
        {400, 300, 1.1, {0, 4, 1, 1}, {-0.2, 4.2, -0.65, 2.65}, "zero height: fitted by width"},
        {400, 300, 1.1, {2, 2, 0, 3}, {-0.2, 4.2, -0.15, 3.15}, "zero width: fitted by height"},
        {400, 300, 1.1, {1, 1, 2, 2}, {1 - 0.55 / 0.75, 1 + 0.55 / 0.75, 1.45, 2.55},
         "a point: a unit square about it"},
        {400, 300, 1.0, {-2, 6, 1, 7}, {-2, 6, 1, 7}, "already at the proportions"},
    };
    for (const Case& c : cases) {
        useCanvas(c.w, c.h);
        WorldWindow box = c.box;
        vwFitWindow(c.factor, box);
        expectWindow(box, c.want, c.what);
        WorldWindow installed{};
        draw::getWindow(&installed.xmin, &installed.xmax, &installed.ymin, &installed.ymax);
        expectWindow(installed, c.want, c.what);
    }
}

// Each step goes from the canvas before it; the window keeps its centre and never shrinks.
TEST_F(ViewTest, ResizeKeepsTheExtentThatStillFits) {
    const WorldWindow first{-7.0 / 3, 37.0 / 3, -0.5, 10.5};
    struct Case {
        int w, h;
        WorldWindow want;
        const char* what;
    };
    const Case cases[] = {
        {600, 300, {-6, 16, -0.5, 10.5}, "600x300: x -6..16"},
        {400, 600, {-7.0 / 3, 37.0 / 3, -6, 16}, "400x600: y -6..16"},
        {800, 600, first, "800x600: unchanged"},
        {0, 300, first, "no width: unchanged"},
        {400, 0, first, "no height: unchanged"},
    };
    for (const Case& c : cases) {
        useCanvas(400, 300);
        vwWindow = {0, 10, 0, 10};
        vwFitWindow(1.1, vwWindow);
        expectWindow(vwWindow, first, "first window");
        useCanvas(c.w, c.h);
        vwResize(c.w, c.h);
        expectWindow(vwWindow, c.want, c.what);
        if (c.w > 0 && c.h > 0) expectCanvasHoldsWindow(c.what);
    }

    // A canvas that lost its size and gets one again is fitted from the window it kept.
    useCanvas(400, 300);
    vwWindow = first;
    useCanvas(0, 0);
    vwResize(0, 0);
    expectWindow(vwWindow, first, "no size");
    useCanvas(600, 300);
    vwResize(600, 300);
    expectWindow(vwWindow, {-6, 16, -0.5, 10.5}, "size again");
}

TEST_F(ViewTest, FitZoomAndPanFollowTheElement) {
    useCanvas(400, 300);
    vwWindow = {0, 10, 0, 10};
    vwFitWindow(1.1, vwWindow);
    const WorldWindow first = vwWindow;

    // Nothing at all without an element.
    vwFit();
    vwZoomIn();
    vwZoomOut();
    vwPanLeft();
    vwPanUp();
    expectWindow(vwWindow, first, "no element");

    loadElement({{0, 0}, {4, 0}, {4, 1}, {0, 1}});
    vwFit();
    expectWindow(vwWindow, {-0.2, 4.2, -1.15, 2.15}, "fit of 0..4 x 0..1");
    expectCanvasHoldsWindow("fit");

    // In then out: 0.8 x 1.2 = 0.96 of the size, same centre.
    vwZoomIn();
    expectWindow(vwWindow, {2 - 1.76, 2 + 1.76, 0.5 - 1.32, 0.5 + 1.32}, "zoom in");
    vwZoomOut();
    expectWindow(vwWindow, {2 - 2.112, 2 + 2.112, 0.5 - 1.584, 0.5 + 1.584}, "zoom in, out");
    expectCanvasHoldsWindow("zoom");

    // One step of each pan is a twentieth of the window.
    const WorldWindow w0 = vwWindow;
    const double sx = 0.05 * (w0.xmax - w0.xmin);
    const double sy = 0.05 * (w0.ymax - w0.ymin);
    struct Pan {
        void (*fn)();
        double dx, dy;
        const char* what;
    };
    const Pan pans[] = {
        {vwPanLeft, +sx, 0, "left"},
        {vwPanRight, -sx, 0, "right"},
        {vwPanDown, 0, +sy, "down"},
        {vwPanUp, 0, -sy, "up"},
    };
    for (const Pan& p : pans) {
        vwWindow = w0;
        p.fn();
        expectWindow(vwWindow, {w0.xmin + p.dx, w0.xmax + p.dx, w0.ymin + p.dy, w0.ymax + p.dy},
                     p.what);
        expectCanvasHoldsWindow(p.what);
    }

    // Twenty pans move the window by one whole width.
    vwWindow = w0;
    for (int i = 0; i < 20; ++i) vwPanLeft();
    expectWindow(vwWindow, {w0.xmax, 2 * w0.xmax - w0.xmin, w0.ymin, w0.ymax}, "twenty pans");
}

TEST_F(ViewTest, FitOfDegenerateGrids) {
    useCanvas(400, 300);
    // Every sample on one horizontal line: fitted by the width.
    loadElement({{0, 1}, {4, 1}, {4, 1}, {0, 1}});
    vwFit();
    expectWindow(vwWindow, {-0.2, 4.2, -0.65, 2.65}, "zero height");
    // Every sample in one point: a unit square about it, then the factor 1.1.
    loadElement({{1, 2}, {1, 2}, {1, 2}, {1, 2}});
    vwFit();
    expectWindow(vwWindow, {1 - 0.55 / 0.75, 1 + 0.55 / 0.75, 1.45, 2.55}, "a point");
    expectCanvasHoldsWindow("a point");
}

TEST_F(ViewTest, CanvasWithoutSizeKeepsTheWindow) {
    loadElement({{0, 0}, {4, 0}, {4, 1}, {0, 1}});
    const WorldWindow kept{-3, 7, 1, 8.5};
    for (const auto& size : {std::pair<int, int>{0, 300}, {400, 0}}) {
        useCanvas(size.first, size.second);
        vwWindow = kept;
        vwFit();
        vwZoomIn();
        vwZoomOut();
        vwPanLeft();
        vwPanDown();
        expectWindow(vwWindow, kept, "no size");
    }
}

// Without a screen canvas nothing is drawn and nothing crashes.
TEST_F(ViewTest, InitWithoutAScreenCanvas) {
    drvDataScreen = nullptr;
    vwInit();
    EXPECT_EQ(dspCanvas, nullptr);
    expectWindow(vwWindow, {0, 10, 0, 10}, "first value kept");
    loadElement({{0, 0}, {4, 0}, {4, 1}, {0, 1}});
    vwResize(400, 300);
    vwFit();
    vwZoomIn();
    vwPanRight();
    dspRedraw();
    dspXorPreview();
    dspRedisplay();
    hcpClipboard();
    expectWindow(vwWindow, {0, 10, 0, 10}, "nothing to fit to");
}
