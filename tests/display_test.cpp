// Drawing of the element: grid lines, node marks, the XOR preview, the blank canvas without an
// element, and the hard copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "app/help.h"
#include "display/bands.h"
#include "display/display.h"
#include "display/hardcopy.h"
#include "display/view.h"
#include "draw/draw.h"
#include "element/element.h"
#include "element/grid/subdiv.h"
#include "test_support.h"

namespace {

int countColor(const QImage& img, draw::Color color) {
    int count = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) count += rgb(img, x, y) == color;
    }
    return count;
}

// The screen canvas is an image canvas of w x h pixels set up as at start-up, showing
// vwWindow; pixels are looked up by world point.
class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override { useScreen(401, 401, {-1, 5, -1, 5}); }
    void TearDown() override {
        dspGridLines = 1;
        draw::killCanvas(dspCanvas);
        dspCanvas = nullptr;
        elmNumNodes = 0;
    }
    void useScreen(int w, int h, WorldWindow window) {
        if (dspCanvas != nullptr) draw::killCanvas(dspCanvas);
        w_ = w;
        h_ = h;
        dspCanvas = draw::createImageCanvas(w, h);
        draw::activate(dspCanvas);
        draw::clipArea(0, w - 1, 0, h - 1);
        draw::setViewport(0, w - 1, 0, h - 1);
        dspSetupCanvas();
        vwWindow = window;
        draw::setWindow(window.xmin, window.xmax, window.ymin, window.ymax);
    }
    void loadElement(const std::vector<Node>& nodes, int n) {
        elmNumNodes = static_cast<int>(nodes.size());
        for (std::size_t i = 0; i < nodes.size(); ++i) elmNodes[i] = nodes[i];
        sdvSetNumDiv(n);
        sdvRebuild();
    }
    const QImage& image() const { return *draw::canvasImage(dspCanvas); }
    // Image column and row of a world point.
    int col(double x) const {
        return static_cast<int>(std::lround((x - vwWindow.xmin) * (w_ - 1) / (vwWindow.xmax - vwWindow.xmin)));
    }
    int row(double y) const {
        return h_ - 1 - static_cast<int>(std::lround((y - vwWindow.ymin) * (h_ - 1) / (vwWindow.ymax - vwWindow.ymin)));
    }
    draw::Color at(double x, double y, int dx = 0, int dy = 0) const {
        return rgb(image(), col(x) + dx, row(y) + dy);
    }
    // Whether the colour shows within one pixel of the world point (a line's exact pixel
    // depends on rounding).
    bool near(double x, double y, draw::Color color) const {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (at(x, y, dx, dy) == color) return true;
            }
        }
        return false;
    }

    int w_ = 0, h_ = 0;
};

const std::vector<Node> kDistortedQ8 = {{0, 0}, {4, 0}, {4, 3}, {0, 3},
                                        {2, 0.6}, {4.6, 1.5}, {2, 3}, {0.3, 1.5}};
// Mid-side nodes pulled off their sides: the determinant spans the nine bands over the grid.
const std::vector<Node> kDistortedT6 = {{4, 0.2}, {0.3, 4}, {0, 0},
                                        {2.9, 2.6}, {0.8, 1.7}, {2.2, -0.5}};

bool isBandColour(draw::Color c) {
    for (draw::Color b : bndColors)
        if (c == b) return true;
    return false;
}

}  // namespace

// n = 2. Points on every polyline of every set must be black, cell interiors blue (constant
// determinant), and each node a red square 7 pixels across.
TEST_F(DisplayTest, GridLinesAndNodeMarksOverTheBands) {
    struct Case {
        const char* what;
        std::vector<Node> nodes;
        std::vector<Node> onLines;
        std::vector<Node> inCells;
    };
    const Case cases[] = {
        {"T3",
         {{4, 0}, {0, 4}, {0, 0}},
         {{1, 1}, {3, 1}, {1, 0}, {1, 2}, {0, 1}, {2, 1}},   // rows, s = j/n, r = k/n
         {{0.6, 0.6}, {1.35, 1.35}, {2.6, 0.6}, {0.6, 2.6}}},
        {"Q4",
         {{0, 0}, {4, 0}, {4, 3}, {0, 3}},
         {{1, 0}, {3, 1.5}, {1, 3}, {0, 0.75}, {2, 2.25}, {4, 0.75}},   // rows i, columns j
         {{1, 0.75}, {3, 0.75}, {1, 2.25}, {3, 2.25}}},
    };
    for (const Case& c : cases) {
        loadElement(c.nodes, 2);
        dspRedraw();
        for (const Node& p : c.onLines) {
            EXPECT_TRUE(near(p.x, p.y, draw::kBlack)) << c.what << " line at " << p.x << "," << p.y;
        }
        for (const Node& p : c.inCells) {
            EXPECT_EQ(at(p.x, p.y), bndColors[0]) << c.what << " cell at " << p.x << "," << p.y;
        }
        for (const Node& p : c.nodes) {
            for (int d : {-3, 0, 3}) {
                EXPECT_EQ(at(p.x, p.y, d, d), draw::kRed) << c.what << " node at " << p.x << "," << p.y;
            }
            EXPECT_NE(at(p.x, p.y, 5, 5), draw::kRed) << c.what << " mark too large";
        }
        EXPECT_EQ(at(4.5, 4.5), draw::kWhite) << c.what;
    }
}

TEST_F(DisplayTest, MidSideNodesAreMarkedAndCurvedSidesFollowTheSamples) {
    loadElement(kDistortedQ8, 4);
    dspRedraw();
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(at(elmNodes[i].x, elmNodes[i].y), draw::kRed) << "node " << i;
    }
    // Side 1-2 is drawn through its samples (0, 0), (1, 0.45), (2, 0.6), ...: a point on that
    // segment is black, the straight chord's point (1, 0.3) lies outside the cells.
    EXPECT_TRUE(near(1.5, 0.525, draw::kBlack));
    EXPECT_EQ(at(1, 0.3), draw::kWhite);
}

TEST_F(DisplayTest, TwoXorPreviewsRestoreThePicture) {
    loadElement(kDistortedQ8, 10);
    dspRedraw();
    const QImage before = image().copy();
    dspXorPreview();
    EXPECT_NE(image(), before);
    EXPECT_EQ(draw::setWriteMode(draw::WriteMode::Query), draw::WriteMode::Xor);
    dspXorPreview();
    EXPECT_EQ(image(), before);
    dspRedraw();
    EXPECT_EQ(draw::setWriteMode(draw::WriteMode::Query), draw::WriteMode::Replace);
    EXPECT_EQ(image(), before);
}

// The preview maps the grid once for its two passes, and anew once the grid or the window has
// changed: the pixels it inverts are those of the preview drawn right after a full redraw,
// which maps the grid afresh.
TEST_F(DisplayTest, PreviewFollowsTheGridAndTheWindow) {
    loadElement(kDistortedQ8, 10);
    dspRedraw();
    // The pixels one preview inverts; the second pass must put them back.
    auto inverted = [this] {
        const QImage before = image().copy();
        dspXorPreview();
        QImage changed = image().copy();
        dspXorPreview();
        EXPECT_EQ(image(), before);
        for (int y = 0; y < changed.height(); ++y)
            for (int x = 0; x < changed.width(); ++x)
                changed.setPixel(x, y, (changed.pixel(x, y) ^ before.pixel(x, y)) | 0xFF000000u);
        return changed;
    };
    const QImage first = inverted();
    elmNodes[6].y += 0.5;   // another grid, the picture left as it was
    sdvRebuild();
    const QImage moved = inverted();
    EXPECT_NE(moved, first);
    dspRedraw();
    EXPECT_EQ(inverted(), moved);
    draw::setWindow(-1.5, 4.5, -1, 5);   // another window over the same grid
    const QImage panned = inverted();
    EXPECT_NE(panned, moved);
    dspRedraw();
    EXPECT_EQ(inverted(), panned);
}

// With the grid lines hidden the full drawing shows bands and marks only; the rubber band of a
// drag is then the element's outline, and two of them still restore the picture.
TEST_F(DisplayTest, HiddenGridLinesLeaveBandsAndAnOutlineRubberBand) {
    struct Case {
        const char* what;
        std::vector<Node> nodes;
        std::vector<Node> sides;
        std::vector<Node> inner;
    };
    const Case cases[] = {
        {"T3", {{4, 0}, {0, 4}, {0, 0}}, {{3, 1}, {1, 0}, {0, 1}}, {{1, 1}, {1, 2}, {2, 1}}},
        {"Q4", {{0, 0}, {4, 0}, {4, 3}, {0, 3}}, {{1, 0}, {1, 3}, {0, 0.75}, {4, 0.75}},
         {{3, 1.5}, {2, 2.25}}},
    };
    // Whether the preview changed a pixel within one of the world point.
    auto changedNear = [this](const QImage& before, double x, double y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (at(x, y, dx, dy) != rgb(before, col(x) + dx, row(y) + dy)) return true;
        return false;
    };
    for (const Case& c : cases) {
        loadElement(c.nodes, 2);
        dspGridLines = 0;
        dspRedraw();
        const QImage hidden = image().copy();
        for (const auto* points : {&c.sides, &c.inner})
            for (const Node& p : *points)
                EXPECT_FALSE(near(p.x, p.y, draw::kBlack)) << c.what << " line at " << p.x << "," << p.y;
        EXPECT_EQ(at(c.inner[0].x, c.inner[0].y), bndColors[0]) << c.what;
        for (const Node& p : c.nodes) EXPECT_EQ(at(p.x, p.y), draw::kRed) << c.what;

        dspXorPreview();
        for (const Node& p : c.sides)
            EXPECT_TRUE(changedNear(hidden, p.x, p.y)) << c.what << " side at " << p.x << "," << p.y;
        for (const Node& p : c.inner)
            EXPECT_FALSE(changedNear(hidden, p.x, p.y)) << c.what << " inner at " << p.x << "," << p.y;
        dspXorPreview();
        EXPECT_EQ(image(), hidden) << c.what;

        dspGridLines = 1;
        dspRedraw();
        for (const Node& p : c.inner) EXPECT_TRUE(near(p.x, p.y, draw::kBlack)) << c.what;
    }
}

TEST_F(DisplayTest, WithoutAnElement) {
    loadElement(kDistortedQ8, 10);
    dspRedraw();
    ASSERT_GT(countColor(image(), bndColors[4]), 0);
    elmNumNodes = 0;
    dspRedraw();
    EXPECT_EQ(countColor(image(), draw::kWhite), w_ * h_);
    // The repaint shows the help screen instead of a blank canvas.
    dspRedisplay();
    EXPECT_LT(countColor(image(), draw::kWhite), w_ * h_);
}

TEST_F(DisplayTest, HardCopyDrawsTheBands) {
    loadElement(kDistortedQ8, 10);
    dspRedraw();
    const QImage page = draw::hardcopyToImage(600, 800, dspCanvas, dspRedraw);
    ASSERT_EQ(page.size(), QSize(600, 800));
    for (int b : {0, 4, 8}) EXPECT_GT(countColor(page, bndColors[b]), 100) << "band " << b + 1;
    EXPECT_GT(countColor(page, draw::kBlack), 100);
    EXPECT_EQ(draw::activeCanvas(), dspCanvas);
}

TEST_F(DisplayTest, ClipboardGetsTheElementAtTheScreenSize) {
    useScreen(400, 300, {-7.0 / 3, 37.0 / 3, -0.5, 10.5});
    QClipboard* clipboard = QGuiApplication::clipboard();

    // Nothing without an element.
    clipboard->setText("kept");
    hcpClipboard();
    EXPECT_EQ(clipboard->text(), "kept");

    // With the help screen showing, the copy still shows the element.
    loadElement(kDistortedQ8, 10);
    vwFit();
    hlpShowHelp();
    hcpClipboard();
    const QMimeData* mime = clipboard->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_TRUE(mime->hasFormat("image/svg+xml"));
    ASSERT_TRUE(mime->hasFormat("image/png"));
    const QImage png = QImage::fromData(mime->data("image/png"), "PNG");
    EXPECT_EQ(png.size(), QSize(400, 300));
    for (int b : {0, 4, 8}) EXPECT_GT(countColor(png, bndColors[b]), 50) << "band " << b + 1;
    EXPECT_EQ(draw::activeCanvas(), dspCanvas);
}

// Every triangle of a banded T6 at n = 4, in the order the fill walks the strips: at points
// inside it, the pixel shows the band of the determinant interpolated linearly over its three
// corners, which is what the straight level lines of the band engine give. Points close to a
// level line or to the triangle's sides are left out, since their pixel depends on rounding.
TEST_F(DisplayTest, BandedT6ShowsTheInterpolatedBandInEveryTriangle) {
    loadElement(kDistortedT6, 4);
    ASSERT_GT(sdvDetMax - sdvDetMin, 1.0);
    dspRedraw();
    const double perUnit = (w_ - 1) / (vwWindow.xmax - vwWindow.xmin);
    int checked = 0;
    int triangles = 0;
    auto check = [&](const Sample& a, const Sample& b, const Sample& c) {
        ++triangles;
        // The linear interpolant v = a.detJ + g . (p - a) and the triangle's altitudes.
        const double ux = b.x - a.x, uy = b.y - a.y, vx = c.x - a.x, vy = c.y - a.y;
        const double cross = ux * vy - uy * vx;
        const double db = b.detJ - a.detJ, dc = c.detJ - a.detJ;
        const double gx = (db * vy - dc * uy) / cross, gy = (dc * ux - db * vx) / cross;
        const double gradient = std::hypot(gx, gy);
        const double sides[3] = {std::hypot(c.x - b.x, c.y - b.y), std::hypot(vx, vy),
                                 std::hypot(ux, uy)};
        const double weights[][3] = {{1 / 3.0, 1 / 3.0, 1 / 3.0}, {0.6, 0.2, 0.2},
                                     {0.2, 0.6, 0.2}, {0.2, 0.2, 0.6}};
        for (const auto& w : weights) {
            bool nearSide = false;
            for (int k = 0; k < 3; ++k)
                nearSide = nearSide || w[k] * std::fabs(cross) / sides[k] * perUnit < 6;
            if (nearSide) continue;
            const double x = w[0] * a.x + w[1] * b.x + w[2] * c.x;
            const double y = w[0] * a.y + w[1] * b.y + w[2] * c.y;
            const double v = w[0] * a.detJ + w[1] * b.detJ + w[2] * c.detJ;
            int band = 1;
            while (band < 9 && v > sdvLevels[band]) ++band;
            double nearest = 1e300;
            for (double level : sdvLevels) nearest = std::min(nearest, std::fabs(v - level));
            if (gradient > 0 && nearest / gradient * perUnit < 2.5) continue;
            EXPECT_EQ(at(x, y), bndColors[band - 1])
                << "triangle " << triangles << " at " << x << "," << y << " value " << v;
            ++checked;
        }
    };
    const int n = sdvNumDiv;
    for (int i = 1; i <= n; ++i) {
        for (int t = 1; t <= i - 1; ++t) {
            check(sdvGrid[i - 1][t - 1], sdvGrid[i][t - 1], sdvGrid[i][t]);
            check(sdvGrid[i - 1][t - 1], sdvGrid[i][t], sdvGrid[i - 1][t]);
        }
        check(sdvGrid[i - 1][i - 1], sdvGrid[i][i - 1], sdvGrid[i][i]);
    }
    EXPECT_EQ(triangles, n * n);
    EXPECT_GT(checked, 2 * n * n);
}

// One step of a drag: node 3 moved, the grid rebuilt, the preview drawn over the picture of
// the old position. Every pixel the preview's lines or marks cover once is inverted (drawn in
// white in XOR), over whichever band lies beneath.
TEST_F(DisplayTest, XorPreviewInvertsTheBandsUnderItsLinesAndMarks) {
    loadElement(kDistortedQ8, 6);
    dspRedraw();
    const QImage before = image().copy();
    elmNodes[2] = {4.4, 3.6};
    sdvRebuild();
    dspXorPreview();
    const QImage& after = image();
    auto inverted = [&](int px, int py) {
        return (after.pixel(px, py) & 0xFFFFFF) == ((before.pixel(px, py) ^ 0xFFFFFF) & 0xFFFFFF);
    };

    // Lines: beside the middle of every segment over the bands, away from the nodes.
    const int n = sdvNumDiv;
    int segments = 0;
    auto checkSegment = [&](const Sample& p, const Sample& q) {
        const double x = (p.x + q.x) / 2, y = (p.y + q.y) / 2;
        for (int k = 0; k < elmNumNodes; ++k)
            if (std::hypot(col(x) - col(elmNodes[k].x), row(y) - row(elmNodes[k].y)) < 8) return;
        bool overBands = true, anyInverted = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                overBands = overBands && isBandColour(rgb(before, col(x) + dx, row(y) + dy));
                anyInverted = anyInverted || inverted(col(x) + dx, row(y) + dy);
            }
        if (!overBands) return;
        EXPECT_TRUE(anyInverted) << "segment middle " << x << "," << y;
        ++segments;
    };
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j < n; ++j) {
            checkSegment(sdvGrid[i][j], sdvGrid[i][j + 1]);
            checkSegment(sdvGrid[j][i], sdvGrid[j + 1][i]);
        }
    EXPECT_GT(segments, 20);

    // Marks: the square of each node is inverted except where a line of the preview crosses
    // it (covered twice, restored).
    for (int k = 0; k < elmNumNodes; ++k) {
        const int cx = col(elmNodes[k].x), cy = row(elmNodes[k].y);
        int count = 0;
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) count += inverted(cx + dx, cy + dy);
        EXPECT_GE(count, 30) << "node " << k + 1;
    }
}

// On the screen canvas a node mark is a red square of 7 x 7 pixels centred on the node.
TEST_F(DisplayTest, ScreenMarkIsAFilledSquareSevenPixelsAcross) {
    // Points that map onto whole pixels of the 401 x 401 canvas over -1..5.
    loadElement({{0.5, 0.5}, {3.5, 0.5}, {0.5, 3.5}}, 2);
    draw::clear();
    dspDrawNodes();
    for (int k = 0; k < 3; ++k) {
        for (int dy = -5; dy <= 5; ++dy) {
            for (int dx = -5; dx <= 5; ++dx) {
                const bool inside = std::abs(dx) <= 3 && std::abs(dy) <= 3;
                const draw::Color want = inside ? draw::kRed : draw::kWhite;
                EXPECT_EQ(at(elmNodes[k].x, elmNodes[k].y, dx, dy), want)
                    << "node " << k + 1 << " offset " << dx << "," << dy;
            }
        }
    }
}
