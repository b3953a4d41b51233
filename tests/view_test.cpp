// The world window of the screen canvas: fitting, resizing, zoom and pan.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/driver.h"
#include "commands/view_options.h"
#include "display/hardcopy.h"
#include "display/display.h"
#include "display/view.h"
#include "draw/draw.h"
#include "element/element.h"
#include "element/grid/subdiv.h"
#include "interact/pick.h"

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
        {400, 300, 1.1, {1, 1, 2, 2}, {1, 1, 2, 2}, "a point stays one: only the fit repairs it"},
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

// Zooming in far: every step scales the window by 0.8 about its centre until the canvas could no
// longer tell neighbouring pixels apart; from there a zoom-in does nothing, and zooming out
// goes back by 1.2. Zooming out without end keeps the window finite.
TEST_F(ViewTest, ZoomKeepsItsFactorToTheLimitOfResolution) {
    useCanvas(400, 300);
    loadElement({{10, 0}, {14, 0}, {14, 1}, {10, 1}});
    vwFit();
    const double cx = 12;
    int taken = 0;
    for (int i = 0; i < 300; ++i) {
        const WorldWindow before = vwWindow;
        vwZoomIn();
        const double ratio = (vwWindow.xmax - vwWindow.xmin) / (before.xmax - before.xmin);
        if (ratio == 1.0) {
            expectWindow(vwWindow, before, "a refused zoom-in keeps the window");
            continue;
        }
        ASSERT_EQ(taken, i) << "a zoom-in was taken after one was refused";
        // Deep down the extents are differences of nearly equal coordinates: a few of their
        // rounding steps show in the ratio.
        ASSERT_NEAR(ratio, 0.8, 1e-5) << "zoom-in " << i;
        ASSERT_NEAR((vwWindow.xmin + vwWindow.xmax) / 2, cx, 1e-9) << "zoom-in " << i;
        ++taken;
    }
    EXPECT_GT(taken, 80);
    EXPECT_LT(taken, 300);
    expectCanvasHoldsWindow("deepest window");
    double x0, x1, y0, y1;
    draw::canvasToWorld(199, 150, &x0, &y0);
    draw::canvasToWorld(200, 151, &x1, &y1);
    EXPECT_LT(x0, x1);
    EXPECT_LT(y0, y1);

    const double deepest = vwWindow.xmax - vwWindow.xmin;
    vwZoomOut();
    EXPECT_NEAR((vwWindow.xmax - vwWindow.xmin) / deepest, 1.2, 1e-9);
    for (int i = 0; i < 5000; ++i) vwZoomOut();
    EXPECT_TRUE(std::isfinite(vwWindow.xmin) && std::isfinite(vwWindow.xmax) &&
                std::isfinite(vwWindow.ymin) && std::isfinite(vwWindow.ymax));
    EXPECT_GT(vwWindow.xmax - vwWindow.xmin, 1e300);
    expectCanvasHoldsWindow("widest window");
}

// The wheel zooms by the keys' factors per notch about the world point under the pointer,
// which stays on its pixel. Pointer rows come from the window layer, counted from the top.
TEST_F(ViewTest, WheelZoomsAboutThePointUnderThePointer) {
    useCanvas(400, 300);
    loadElement({{0, 0}, {4, 0}, {4, 3}, {0, 3}});
    vwFit();
    struct Case { float delta; int x, y; double factor; };
    const Case cases[] = {
        {1, 200, 150, 0.8},  {-1, 200, 150, 1.2},   {1, 0, 0, 0.8},   {1, 399, 299, 0.8},
        {-1, 37, 260, 1.2},  {2, 310, 20, 0.64},     {-3, 5, 5, 1.728}, {0.5f, 120, 80, std::sqrt(0.8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.delta << " at " << c.x << "," << c.y);
        const WorldWindow before = vwWindow;
        double bx, by;
        draw::canvasToWorld(c.x, 299 - c.y, &bx, &by);
        drvWheelZoom(nullptr, c.delta, c.x, c.y, "      ");
        EXPECT_NEAR((vwWindow.xmax - vwWindow.xmin) / (before.xmax - before.xmin), c.factor, 1e-9);
        EXPECT_NEAR((vwWindow.ymax - vwWindow.ymin) / (before.ymax - before.ymin), c.factor, 1e-9);
        double ax, ay;
        draw::canvasToWorld(c.x, 299 - c.y, &ax, &ay);
        const double pixel = (vwWindow.xmax - vwWindow.xmin) / 399;
        EXPECT_LE(std::fabs(ax - bx), 1e-6 * pixel);
        EXPECT_LE(std::fabs(ay - by), 1e-6 * pixel);
        expectCanvasHoldsWindow("wheel");
    }

    // Nothing during a drag, for no turn at all, or without an element.
    const WorldWindow kept = vwWindow;
    pckDragging = 1;
    drvWheelZoom(nullptr, 1, 10, 10, "   1  ");
    pckDragging = 0;
    drvWheelZoom(nullptr, 0, 10, 10, "      ");
    elmNumNodes = 0;
    drvWheelZoom(nullptr, 1, 10, 10, "      ");
    expectWindow(vwWindow, kept, "no zoom");
}
