// Full redraws and XOR previews, pixel for pixel, against reference pictures kept in
// tests/fixtures/pixels: a distorted, partly inverted T6 and Q8 at three subdivision counts,
// seen fitted, zoomed in past the canvas's edges, panned half out of it, and zoomed so far
// that the grid's points map millions of pixels away; and the bands alone (grid lines off)
// at a count where the cells are larger than the pixels and at one where they are far smaller;
// and the parent view, at the window's size and made large, at counts where its cells are far
// smaller than the pixels. The pictures were drawn by the plain
// drawing code (one figure at a time through the layer's general calls); every faster path
// must give the very same pixels.
//
// With ZEMLO_PIXELS_WRITE set to a folder, the test writes its pictures there instead of
// comparing them, and reports itself skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <QImage>

#include "display/display.h"
#include "display/parent.h"
#include "display/view.h"
#include "draw/draw.h"
#include "element/element.h"
#include "element/grid/subdiv.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

struct Shape {
    const char* name;
    std::vector<Node> nodes;
};

// Both fold over near one side: the determinant changes sign inside the element.
const Shape kShapes[] = {
    {"q8", {{0, 0}, {4, 0}, {4, 3}, {0, 3}, {2, 2.2}, {4.6, 1.5}, {2, 3.3}, {0.3, 1.5}}},
    {"t6", {{4, 0}, {0, 4}, {0, 0}, {2.6, 2.4}, {-0.4, 2}, {0.7, 0.4}}},
};

const int kCounts[] = {10, 100, 300, 1000};
const int kBandCounts[] = {100, 1000};   // the bands alone, grid lines off

enum class View { Fitted, Zoomed, Panned, Far };
struct ViewCase {
    View view;
    const char* name;
};
const ViewCase kViews[] = {
    {View::Fitted, "fitted"},   // the whole element with a margin
    {View::Zoomed, "zoomed"},   // a third of the fitted window: the element reaches past the edges
    {View::Panned, "panned"},   // shifted so that part of the element lies off the canvas
    {View::Far, "far"},         // a window 0.001 wide about a grid point: clipped figures
};

void setView(View view) {
    WorldWindow box;
    sdvBoundingBox(&box.xmin, &box.xmax, &box.ymin, &box.ymax);
    vwWindow = box;
    vwFitWindow(1.1, vwWindow);
    switch (view) {
        case View::Fitted: break;
        case View::Zoomed: {
            const Sample& s = sdvGrid[sdvNumDiv / 2][sdvNumDiv / 4];
            const double w = (vwWindow.xmax - vwWindow.xmin) / 6;
            const double h = (vwWindow.ymax - vwWindow.ymin) / 6;
            vwWindow = {s.x - w, s.x + w, s.y - h, s.y + h};
            vwFitWindow(1.0, vwWindow);
            break;
        }
        case View::Panned:
            vwTranslate(0.4 * (vwWindow.xmax - vwWindow.xmin),
                        -0.3 * (vwWindow.ymax - vwWindow.ymin), vwWindow);
            break;
        case View::Far: {
            const int n = sdvNumDiv;
            const Sample& s = sdvGrid[n / 2][n / 4];
            vwWindow = {s.x - 0.0003, s.x + 0.0007, s.y - 0.0004, s.y + 0.0006};
            vwFitWindow(1.0, vwWindow);
            break;
        }
    }
}

// What a user sees after a drag has begun: the full picture with one preview over it.
struct Pictures {
    QImage full;
    QImage preview;
};

Pictures render(const Shape& shape, int n, View view, bool lines = true) {
    draw::Canvas* canvas = draw::createImageCanvas(kWidth, kHeight);
    dspCanvas = canvas;
    draw::activate(canvas);
    draw::clipArea(0, kWidth - 1, 0, kHeight - 1);
    draw::setViewport(0, kWidth - 1, 0, kHeight - 1);
    dspSetupCanvas();
    elmNumNodes = static_cast<int>(shape.nodes.size());
    for (std::size_t i = 0; i < shape.nodes.size(); ++i) elmNodes[i] = shape.nodes[i];
    sdvSetNumDiv(n);
    sdvRebuild();
    setView(view);
    Pictures p;
    dspGridLines = lines ? 1 : 0;
    dspRedraw();
    p.full = draw::canvasImage(canvas)->copy();
    dspXorPreview();
    p.preview = draw::canvasImage(canvas)->copy();
    dspGridLines = 1;
    draw::killCanvas(canvas);
    dspCanvas = nullptr;
    elmNumNodes = 0;
    return p;
}

// Empty when the pictures are equal, else how many pixels differ and where the first is.
std::string difference(const QImage& expected, const QImage& actual) {
    if (expected.isNull()) return "no reference picture";
    if (expected.size() != actual.size()) return "sizes differ";
    int count = 0;
    std::string first;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            if ((expected.pixel(x, y) & 0xFFFFFF) == (actual.pixel(x, y) & 0xFFFFFF)) continue;
            if (count++ == 0) first = " first at column " + std::to_string(x) + ", row " +
                                      std::to_string(y);
        }
    }
    return count == 0 ? "" : std::to_string(count) + " pixels differ," + first;
}

TEST(Pixels, RedrawsAndPreviewsMatchTheReferencePictures) {
    const char* writeTo = std::getenv("ZEMLO_PIXELS_WRITE");
    const std::string folder = std::string(ZEMLO_SOURCE_DIR) + "/tests/fixtures/pixels/";
    int compared = 0;
    for (const Shape& shape : kShapes) {
        for (int n : kCounts) {
            for (const ViewCase& v : kViews) {
                const std::string name =
                    std::string(shape.name) + "-n" + std::to_string(n) + "-" + v.name;
                SCOPED_TRACE(name);
                const Pictures p = render(shape, n, v.view);
                if (writeTo != nullptr) {
                    const std::string base = std::string(writeTo) + "/" + name;
                    ASSERT_TRUE(p.full.save(QString::fromStdString(base + "-full.png")));
                    ASSERT_TRUE(p.preview.save(QString::fromStdString(base + "-preview.png")));
                    continue;
                }
                const QImage full(QString::fromStdString(folder + name + "-full.png"));
                const QImage preview(QString::fromStdString(folder + name + "-preview.png"));
                EXPECT_EQ(difference(full, p.full), "") << "full redraw";
                EXPECT_EQ(difference(preview, p.preview), "") << "preview";
                ++compared;
            }
        }
        for (int n : kBandCounts) {
            for (const ViewCase& v : kViews) {
                const std::string name =
                    std::string(shape.name) + "-n" + std::to_string(n) + "-" + v.name + "-bands";
                SCOPED_TRACE(name);
                const QImage bands = render(shape, n, v.view, false).full;
                if (writeTo != nullptr) {
                    ASSERT_TRUE(bands.save(QString::fromStdString(std::string(writeTo) + "/" +
                                                                  name + ".png")));
                    continue;
                }
                const QImage expected(QString::fromStdString(folder + name + ".png"));
                EXPECT_EQ(difference(expected, bands), "") << "bands alone";
                ++compared;
            }
        }
    }
    if (writeTo != nullptr) GTEST_SKIP() << "pictures written, nothing compared";
    EXPECT_EQ(compared, 48);
}

// The parent view of each shape, bands alone (the grid lines off), at the window's size (160
// pixels) and made large (400, with the axes): the cells of its grid far smaller than a pixel.
TEST(Pixels, ParentViewsMatchTheReferencePictures) {
    const char* writeTo = std::getenv("ZEMLO_PIXELS_WRITE");
    const std::string folder = std::string(ZEMLO_SOURCE_DIR) + "/tests/fixtures/pixels/";
    int compared = 0;
    for (const Shape& shape : kShapes) {
        elmNumNodes = static_cast<int>(shape.nodes.size());
        for (std::size_t i = 0; i < shape.nodes.size(); ++i) elmNodes[i] = shape.nodes[i];
        for (int n : {300, 700, 1000}) {
            sdvSetNumDiv(n);
            sdvRebuild();
            for (int size : {160, 400}) {
                const std::string name = std::string(shape.name) + "-n" + std::to_string(n) +
                                         "-parent" + std::to_string(size) + ".png";
                SCOPED_TRACE(name);
                draw::Canvas* canvas = draw::createImageCanvas(size, size);
                draw::activate(canvas);
                draw::clipArea(0, size - 1, 0, size - 1);
                draw::setViewport(0, size - 1, 0, size - 1);
                prnSetupCanvas();
                dspGridLines = kDspGridOff;
                prnRedraw();
                dspGridLines = 1;
                const QImage got = draw::canvasImage(canvas)->copy();
                draw::killCanvas(canvas);
                if (writeTo != nullptr) {
                    ASSERT_TRUE(got.save(QString::fromStdString(std::string(writeTo) + "/" + name)));
                    continue;
                }
                const QImage expected(QString::fromStdString(folder + name));
                EXPECT_EQ(difference(expected, got), "");
                ++compared;
            }
        }
    }
    elmNumNodes = 0;
    if (writeTo != nullptr) GTEST_SKIP() << "pictures written, nothing compared";
    EXPECT_EQ(compared, 12);
}

// The pictures show what they are meant to: both elements fold over (the determinant takes
// both signs), and the far view holds a grid point with clipped lines through it.
TEST(Pixels, CasesShowInvertedElementsAndClippedFigures) {
    for (const Shape& shape : kShapes) {
        elmNumNodes = static_cast<int>(shape.nodes.size());
        for (std::size_t i = 0; i < shape.nodes.size(); ++i) elmNodes[i] = shape.nodes[i];
        sdvSetNumDiv(100);
        sdvRebuild();
        EXPECT_LT(sdvDetMin, 0.0) << shape.name;
        EXPECT_GT(sdvDetMax, 0.0) << shape.name;
        const Pictures far = render(shape, 10, View::Far);
        int black = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) black += (far.full.pixel(x, y) & 0xFFFFFF) == 0;
        EXPECT_GT(black, kWidth) << shape.name << ": grid lines cross the far view";
    }
    elmNumNodes = 0;
}

}  // namespace
