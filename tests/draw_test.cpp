// The drawing layer on image canvases: mapping, primitives, write modes, hard copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <QClipboard>
#include <QTemporaryDir>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QPrinterInfo>
#include <QSvgRenderer>

#include "draw/draw.h"
#include "gui/canvas_surface.h"
#include "gui/gui.h"

namespace {

constexpr unsigned kWhitePx = 0xFFFFFF;
constexpr unsigned kBlackPx = 0x000000;
constexpr unsigned kRedPx = 0xFF0000;
const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Colour of a pixel, column x and row y counted from the bottom.
unsigned px(draw::Canvas* c, int x, int y) {
    const QImage* img = draw::canvasImage(c);
    return img->pixel(x, img->height() - 1 - y) & 0xFFFFFF;
}

int countOf(draw::Canvas* c, unsigned color) {
    const QImage* img = draw::canvasImage(c);
    int n = 0;
    for (int y = 0; y < img->height(); ++y)
        for (int x = 0; x < img->width(); ++x) n += (img->pixel(x, y) & 0xFFFFFF) == color;
    return n;
}

void figure(draw::Figure f, const std::vector<std::pair<double, double>>& pts) {
    draw::begin(f);
    for (auto& p : pts) draw::vertex(p.first, p.second);
    draw::end();
}

// A 100 x 100 canvas whose default window makes world units pixels.
class DrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        canvas = draw::createImageCanvas(100, 100);
        ASSERT_EQ(draw::activate(canvas), 1);
    }
    void TearDown() override { draw::killCanvas(canvas); }
    draw::Canvas* canvas = nullptr;
};

TEST_F(DrawTest, NewCanvasCoversItselfAndIsWhite) {
    int w = 0, h = 0;
    draw::getCanvasSize(&w, &h);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 100);
    double x0, x1, y0, y1;
    draw::getWindow(&x0, &x1, &y0, &y1);
    EXPECT_EQ(x0, 0);
    EXPECT_EQ(x1, 99);
    EXPECT_EQ(y0, 0);
    EXPECT_EQ(y1, 99);
    EXPECT_EQ(countOf(canvas, kWhitePx), 100 * 100);
    EXPECT_EQ(draw::flipRow(0), 99);
    EXPECT_EQ(draw::flipRow(99), 0);
    EXPECT_EQ(draw::encodeColor(0x12, 0x34, 0x56), 0x123456);
}

// The inverse map gives the window's corners and centre exactly, and the forward map sends
// the world point of any pixel back onto that pixel.
TEST(DrawMapping, InverseExactAndRoundTrip) {
    draw::Canvas* c = draw::createImageCanvas(401, 301);
    draw::activate(c);
    const double xmin = -7.0 / 3, xmax = 37.0 / 3, ymin = -0.5, ymax = 10.5;
    draw::setWindow(xmin, xmax, ymin, ymax);
    struct Case { int px, py; double x, y; };
    const Case exact[] = {
        {0, 0, xmin, ymin}, {400, 300, xmax, ymax}, {0, 300, xmin, ymax},
        {200, 150, (xmin + xmax) / 2, (ymin + ymax) / 2},
    };
    for (const Case& k : exact) {
        double x, y;
        draw::canvasToWorld(k.px, k.py, &x, &y);
        EXPECT_EQ(x, k.x) << k.px;
        EXPECT_EQ(y, k.y) << k.py;
    }
    draw::setMarkType(draw::MarkType::Box);
    draw::setMarkSize(1);
    const int pixels[][2] = {{0, 0}, {400, 300}, {200, 150}, {1, 299}, {137, 42}, {399, 1}};
    for (auto& p : pixels) {
        draw::clear();
        double x, y;
        draw::canvasToWorld(p[0], p[1], &x, &y);
        draw::mark(x, y);
        EXPECT_EQ(px(c, p[0], p[1]), kBlackPx) << p[0] << "," << p[1];
        EXPECT_EQ(countOf(c, kBlackPx), 1);
    }
    // A viewport of its own: the window's corners land on the viewport's corners.
    draw::setViewport(100, 300, 50, 250);
    draw::clear();
    draw::mark(xmin, ymin);
    draw::mark(xmax, ymax);
    EXPECT_EQ(px(c, 100, 50), kBlackPx);
    EXPECT_EQ(px(c, 300, 250), kBlackPx);
    EXPECT_EQ(countOf(c, kBlackPx), 2);
    draw::killCanvas(c);
}

TEST_F(DrawTest, DegenerateWindowsStaySane) {
    draw::setWindow(kNaN, 1, 0, 1);                 // refused
    double x0, x1, y0, y1;
    draw::getWindow(&x0, &x1, &y0, &y1);
    EXPECT_EQ(x1, 99);
    const double windows[][4] = {{5, 5, 0, 99}, {0, 99, 3, 3}, {0, 1e-320, 0, 1e-320}};
    for (auto& w : windows) {
        draw::setWindow(w[0], w[1], w[2], w[3]);
        double x, y;
        draw::canvasToWorld(50, 50, &x, &y);
        EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
        figure(draw::Figure::OpenLines, {{0, 0}, {99, 99}, {1e300, -1e300}});
        figure(draw::Figure::Fill, {{0, 0}, {99, 0}, {50, 99}});
        draw::mark(50, 50);
        draw::text(50, 50, "x");
    }
    draw::setViewport(10, 10, 20, 20);
    double x, y;
    draw::canvasToWorld(50, 50, &x, &y);
    EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
}

TEST_F(DrawTest, ClearPaintsEverythingInBackgroundWhateverTheMode) {
    draw::setBackground(draw::kRed);
    draw::setWriteMode(draw::WriteMode::Xor);
    draw::clear();
    EXPECT_EQ(countOf(canvas, kRedPx), 100 * 100);
    EXPECT_EQ(draw::setWriteMode(draw::WriteMode::Query), draw::WriteMode::Xor);
    EXPECT_EQ(draw::setWriteMode(draw::WriteMode::Replace), draw::WriteMode::Xor);
}

TEST_F(DrawTest, FillUsesForegroundEvenOddAndNoOutline) {
    draw::setForeground(draw::kRed);
    figure(draw::Figure::Fill, {{10, 10}, {60, 10}, {60, 60}, {10, 60}});
    EXPECT_EQ(px(canvas, 35, 35), kRedPx);
    EXPECT_EQ(px(canvas, 70, 35), kWhitePx);
    EXPECT_EQ(countOf(canvas, kBlackPx), 0);        // no outline in the default black
    // A pentagram: its inner pentagon is covered twice, so the even-odd rule leaves it empty.
    draw::clear();
    std::vector<std::pair<double, double>> star;
    for (int k = 0; k < 5; ++k) {
        const double a = M_PI / 2 + k * 4 * M_PI / 5;
        star.push_back({50 + 40 * std::cos(a), 50 + 40 * std::sin(a)});
    }
    figure(draw::Figure::Fill, star);
    EXPECT_EQ(px(canvas, 50, 50), kWhitePx);
    EXPECT_EQ(px(canvas, 50, 85), kRedPx);          // the top point
}

TEST_F(DrawTest, PolylinesDrawTheirPixels) {
    figure(draw::Figure::OpenLines, {{10, 20}, {30, 20}, {30, 40}});
    for (int x = 10; x <= 30; ++x) EXPECT_EQ(px(canvas, x, 20), kBlackPx) << x;
    for (int y = 20; y <= 40; ++y) EXPECT_EQ(px(canvas, 30, y), kBlackPx) << y;
    EXPECT_EQ(countOf(canvas, kBlackPx), 21 + 20);
    EXPECT_EQ(px(canvas, 20, 30), kWhitePx);        // open: no closing edge
    draw::clear();
    figure(draw::Figure::ClosedLines, {{10, 20}, {30, 20}, {30, 40}, {10, 40}});
    for (int y = 20; y <= 40; ++y) EXPECT_EQ(px(canvas, 10, y), kBlackPx) << y;
    EXPECT_EQ(px(canvas, 20, 30), kWhitePx);
}

TEST_F(DrawTest, MarksAreCentredOnThePoint) {
    // The default mark: a star of 10 pixels, plus and x strokes 5 pixels each way.
    draw::mark(50, 50);
    for (int d : {-5, -1, 1, 5}) {
        EXPECT_EQ(px(canvas, 50 + d, 50), kBlackPx) << d;
        EXPECT_EQ(px(canvas, 50, 50 + d), kBlackPx) << d;
        EXPECT_EQ(px(canvas, 50 + d, 50 + d), kBlackPx) << d;
        EXPECT_EQ(px(canvas, 50 + d, 50 - d), kBlackPx) << d;
    }
    EXPECT_EQ(px(canvas, 52, 51), kWhitePx);
    EXPECT_EQ(countOf(canvas, kBlackPx), 4 * 10 + 1);
    draw::clear();
    draw::setMarkType(draw::MarkType::Box);
    draw::setMarkSize(7);
    draw::setForeground(draw::kRed);
    draw::mark(50, 50);
    EXPECT_EQ(countOf(canvas, kRedPx), 49);
    for (int d = -3; d <= 3; ++d) {
        EXPECT_EQ(px(canvas, 50 + d, 47), kRedPx);
        EXPECT_EQ(px(canvas, 53, 50 + d), kRedPx);
    }
    EXPECT_EQ(px(canvas, 46, 50), kWhitePx);
    EXPECT_EQ(px(canvas, 50, 54), kWhitePx);
}

TEST_F(DrawTest, TextDrawsDarkPixelsAboveAndRightOfItsBase) {
    draw::setFont(draw::Typeface::Courier, draw::FontStyle::Plain, 8);
    draw::text(10, 40, "Zemlo ó");
    const QImage* img = draw::canvasImage(canvas);
    int above = 0, elsewhere = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            if ((img->pixel(x, 99 - y) & 0xFFFFFF) == kWhitePx) continue;
            (x >= 10 && y >= 37 && y <= 60 ? above : elsewhere)++;   // descenders allowed
        }
    EXPECT_GT(above, 10);
    EXPECT_EQ(elsewhere, 0);
}

// Figures drawn twice in XOR leave every pixel as it was, on a picture that is not blank.
// Dark pixels of rows y0..y1 (from the bottom): the leftmost and rightmost column of each row.
std::vector<std::pair<int, int>> inkRows(draw::Canvas* c, int y0, int y1) {
    std::vector<std::pair<int, int>> rows;
    const QImage* img = draw::canvasImage(c);
    for (int y = y1; y >= y0; --y) {
        int lo = -1, hi = -1;
        for (int x = 0; x < img->width(); ++x)
            if (qGray(img->pixel(x, img->height() - 1 - y)) < 128) {
                if (lo < 0) lo = x;
                hi = x;
            }
        if (lo >= 0) rows.emplace_back(lo, hi);
    }
    return rows;
}

// Courier at 8 points without smoothing, as the help screen draws it: a parenthesis is a bow,
// its ends on the side its middle is not, rather than a bar like "|"; and every character
// advances by the same width, which keeps the help lines' columns.
TEST(DrawText, CourierIsLegibleAndOfFixedAdvance) {
    draw::Canvas* c = draw::createImageCanvas(200, 60);
    draw::activate(c);
    draw::setFont(draw::Typeface::Courier, draw::FontStyle::Plain, 8);
    for (const char* glyph : {"(", ")"}) {
        draw::clear();
        draw::text(10, 20, glyph);
        const auto rows = inkRows(c, 0, 59);
        ASSERT_GE(rows.size(), 6u) << glyph;
        const auto top = rows.front(), middle = rows[rows.size() / 2], bottom = rows.back();
        if (glyph[0] == '(') {
            EXPECT_GT(top.first, middle.first) << glyph;
            EXPECT_GT(bottom.first, middle.first) << glyph;
        } else {
            EXPECT_LT(top.second, middle.second) << glyph;
            EXPECT_LT(bottom.second, middle.second) << glyph;
        }
    }
    draw::clear();
    draw::text(5, 40, "iiiiiiiiiiM");
    draw::text(5, 10, "MMMMMMMMMMM");
    const auto narrow = inkRows(c, 35, 55), wide = inkRows(c, 5, 25);
    ASSERT_FALSE(narrow.empty() || wide.empty());
    int narrowRight = 0, wideRight = 0;
    for (const auto& r : narrow) narrowRight = std::max(narrowRight, r.second);
    for (const auto& r : wide) wideRight = std::max(wideRight, r.second);
    EXPECT_EQ(narrowRight, wideRight);
    draw::killCanvas(c);
}

TEST_F(DrawTest, XorTwiceRestoresEveryPixel) {
    draw::setForeground(draw::encodeColor(0, 0, 200));
    figure(draw::Figure::Fill, {{0, 0}, {60, 0}, {60, 70}, {0, 70}});
    draw::setForeground(draw::encodeColor(30, 160, 60));
    figure(draw::Figure::Fill, {{40, 30}, {99, 30}, {99, 99}});
    const QImage before = draw::canvasImage(canvas)->copy();

    auto preview = [] {
        draw::setForeground(draw::kWhite);
        figure(draw::Figure::OpenLines, {{5, 5}, {95, 95}, {95, 5}, {5, 95}});   // crossing
        figure(draw::Figure::ClosedLines, {{20, 20}, {80, 20}, {50, 80}});
        figure(draw::Figure::OpenLines, {{-1e9, 50}, {1e9, 50}});               // clipped
        draw::setMarkType(draw::MarkType::Box);
        draw::setMarkSize(7);
        draw::mark(20, 20);                                                       // on a vertex
        draw::mark(52, 50);
        draw::setMarkType(draw::MarkType::Star);
        draw::mark(70, 40);
    };
    EXPECT_EQ(draw::setWriteMode(draw::WriteMode::Xor), draw::WriteMode::Replace);
    preview();
    const QImage once = draw::canvasImage(canvas)->copy();
    EXPECT_NE(once, before);
    EXPECT_EQ(px(canvas, 95, 10), kBlackPx);                 // line pixels are inverted
    EXPECT_EQ(px(canvas, 10, 10), kWhitePx ^ 0x0000C8);
    preview();
    EXPECT_EQ(*draw::canvasImage(canvas), before);
}

TEST_F(DrawTest, NonFiniteFiguresAreSkippedAndHugeOnesClipped) {
    const double bad[] = {kNaN, kInf, -kInf};
    for (double b : bad) {
        figure(draw::Figure::OpenLines, {{10, 10}, {b, 50}, {90, 90}});
        figure(draw::Figure::Fill, {{10, 10}, {90, 10}, {50, b}});
        draw::mark(b, 50);
        draw::text(50, b, "x");
    }
    draw::mark(1e300, 50);
    draw::text(-1e300, 50, "x");
    EXPECT_EQ(countOf(canvas, kWhitePx), 100 * 100);

    // Figures reaching far beyond the canvas, drawn as they are (5e5) or clipped first (1e12),
    // show their visible part where it belongs.
    for (double far : {5e5, 1e12}) {
        draw::clear();
        figure(draw::Figure::OpenLines, {{-far, 50}, {far, 50}});
        figure(draw::Figure::OpenLines, {{-far, -far}, {far, far}});
        for (int i = 0; i < 100; ++i) {
            EXPECT_EQ(px(canvas, i, 50), kBlackPx) << i << " " << far;
            EXPECT_EQ(px(canvas, i, i), kBlackPx) << i << " " << far;
        }
        EXPECT_EQ(countOf(canvas, kBlackPx), 199) << far;
        // A closed polyline whose far vertex is off the canvas keeps both visible edges.
        draw::clear();
        figure(draw::Figure::ClosedLines, {{10, 10}, {far, 10}, {10, 80}});
        for (int x = 10; x < 100; ++x) EXPECT_EQ(px(canvas, x, 10), kBlackPx) << x << " " << far;
        for (int y = 10; y <= 80; ++y) EXPECT_EQ(px(canvas, 10, y), kBlackPx) << y << " " << far;
        // A huge triangle covering the canvas fills all of it.
        draw::clear();
        figure(draw::Figure::Fill, {{-far, -far}, {far, -far}, {0, far}});
        EXPECT_EQ(countOf(canvas, kBlackPx), 100 * 100) << far;
    }
}

// Cells of a distorted mesh that covers the canvas, each split into two triangles, filled in
// XOR: a pixel covered by no cell stays white and one covered twice turns white again, so a
// black canvas shows that cells sharing an edge cover its pixels exactly once between them.
TEST_F(DrawTest, FilledCellsSharingEdgesLeaveNoGapAndNoOverlap) {
    constexpr int n = 12;
    auto node = [](int i, int j) -> std::pair<double, double> {
        const double x = -6 + i * 112.0 / n, y = -6 + j * 112.0 / n;
        if (i == 0 || j == 0 || i == n || j == n) return {x, y};
        return {x + 3.7 * std::sin(1.3 * i + 2.1 * j), y + 3.1 * std::cos(0.7 * i - 1.9 * j)};
    };
    draw::setWriteMode(draw::WriteMode::Xor);
    draw::setForeground(draw::kWhite);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            figure(draw::Figure::Fill, {node(i, j), node(i + 1, j), node(i + 1, j + 1)});
            figure(draw::Figure::Fill, {node(i, j), node(i + 1, j + 1), node(i, j + 1)});
        }
    EXPECT_EQ(countOf(canvas, kBlackPx), 100 * 100);
}

// A polyline drawn in XOR inverts each of its pixels once: as many as it paints in replace
// mode, its vertices included. Drawn again it is gone. (Turns are kept at 45 degrees or wider:
// at a sharper turn the two segments share pixels besides the vertex, which XOR cancels.)
TEST_F(DrawTest, XorPolylinesKeepTheirJointsAndEraseThemselves) {
    const std::vector<std::pair<double, double>> zigzag = {
        {5, 5}, {40, 12}, {45, 50}, {90, 55}, {92, 95}, {50, 97}};
    const std::vector<std::pair<double, double>> loop = {{10, 58}, {50, 58}, {10, 98}};
    for (draw::Figure f : {draw::Figure::OpenLines, draw::Figure::ClosedLines}) {
        for (const auto& pts : {zigzag, loop}) {
            draw::setWriteMode(draw::WriteMode::Replace);
            draw::clear();
            figure(f, pts);
            const int painted = countOf(canvas, kBlackPx);
            draw::clear();
            draw::setWriteMode(draw::WriteMode::Xor);
            draw::setForeground(draw::kWhite);
            figure(f, pts);
            EXPECT_EQ(countOf(canvas, kBlackPx), painted) << pts.size();
            for (const auto& v : pts)
                EXPECT_EQ(px(canvas, static_cast<int>(v.first), static_cast<int>(v.second)),
                          kBlackPx) << v.first << "," << v.second;
            figure(f, pts);
            EXPECT_EQ(countOf(canvas, kWhitePx), 100 * 100);
            draw::setForeground(draw::kBlack);
        }
    }
}

// Figures cut by the canvas's edges show exactly the pixels they show on a larger canvas
// where they lie wholly inside: the visible part of a line is found, not walked to.
TEST(DrawClipping, CutFiguresMatchTheirWholeSelves) {
    const std::vector<std::vector<std::pair<double, double>>> lines = {
        {{-37, -20}, {150, 77}},   {{150, 77}, {-37, -20}},  {{120, -50}, {-30, 140}},
        {{-80, 50}, {180, 52}},    {{50, -90}, {52, 190}},   {{-60, -60}, {160, 160}},
        {{-90, 130}, {40, 99}, {130, -3}, {-10, -95}},       {{99, -99}, {0, 199}},
    };
    const std::vector<std::pair<double, double>> triangle = {{-70, 20}, {140, -45}, {60, 170}};
    draw::Canvas* small = draw::createImageCanvas(100, 100);
    draw::Canvas* large = draw::createImageCanvas(300, 300);
    draw::activate(large);
    draw::setWindow(-100, 199, -100, 199);   // world (x, y) on pixel (x + 100, y + 100)
    for (draw::Canvas* c : {small, large}) {
        draw::activate(c);
        draw::setForeground(draw::kRed);
        figure(draw::Figure::Fill, triangle);
        draw::setForeground(draw::kBlack);
        for (const auto& l : lines) figure(draw::Figure::OpenLines, l);
    }
    int differences = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) differences += px(small, x, y) != px(large, x + 100, y + 100);
    EXPECT_EQ(differences, 0);
    EXPECT_GT(countOf(small, kBlackPx), 500);
    EXPECT_GT(countOf(small, kRedPx), 1000);
    draw::killCanvas(small);
    draw::killCanvas(large);
}

// A copy of the canvas's image taken between figures keeps what it showed, however the
// drawing goes on, text included.
TEST_F(DrawTest, CopiesOfTheImageAreNotDrawnThrough) {
    figure(draw::Figure::Fill, {{10, 10}, {40, 10}, {40, 40}});
    const QImage snapshot = *draw::canvasImage(canvas);   // shares the pixels until drawn on
    const QImage expected = snapshot.copy();
    draw::setForeground(draw::kRed);
    figure(draw::Figure::Fill, {{0, 0}, {99, 0}, {99, 99}, {0, 99}});
    draw::text(20, 50, "x");
    figure(draw::Figure::OpenLines, {{0, 0}, {99, 99}});
    draw::mark(50, 50);
    EXPECT_EQ(snapshot, expected);
    EXPECT_EQ(px(canvas, 70, 20), kRedPx);
}

TEST(DrawCanvas, NoActiveCanvasDrawsNothing) {
    draw::Canvas* c = draw::createImageCanvas(20, 20);
    draw::activate(c);
    draw::killCanvas(c);
    EXPECT_EQ(draw::activeCanvas(), nullptr);
    EXPECT_EQ(draw::activate(nullptr), 0);
    int w = -1, h = -1;
    draw::getCanvasSize(&w, &h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    draw::clear();
    figure(draw::Figure::Fill, {{0, 0}, {10, 0}, {5, 5}});
    draw::mark(1, 1);
    draw::text(1, 1, "x");
    draw::flush();
    draw::killCanvas(nullptr);
    // Switching between canvases keeps each one's drawing.
    draw::Canvas* a = draw::createImageCanvas(10, 10);
    draw::Canvas* b = draw::createImageCanvas(10, 10);
    draw::activate(a);
    draw::setMarkType(draw::MarkType::Box);
    draw::setMarkSize(5);
    draw::mark(5, 5);
    draw::activate(b);
    draw::mark(5, 5);                                // b's own default: a star
    draw::activate(a);
    draw::mark(0, 0);
    EXPECT_EQ(countOf(a, kBlackPx), 25 + 9);         // two boxes, the second at the corner
    EXPECT_EQ(countOf(b, kBlackPx), 36);             // a 10-pixel star cut by the edges
    draw::killCanvas(a);
    draw::killCanvas(b);
}

TEST(DrawHardcopy, ViewportIsCentredAtScreenProportions) {
    struct Case { int W, H, w, h; draw::PixelBox box; };
    const Case cases[] = {
        {4800, 6600, 400, 300, {0, 4800, 1500, 5100}},   // tall page: full width
        {800, 600, 400, 300, {0, 800, 0, 600}},          // same proportions: full height
        {6600, 4800, 400, 300, {100, 6500, 0, 4800}},    // wide page: full height, centred
        {400, 600, 400, 300, {0, 400, 150, 450}},
    };
    for (const Case& k : cases) {
        const draw::PixelBox b = draw::hardcopyViewport(k.W, k.H, k.w, k.h);
        EXPECT_EQ(b.xmin, k.box.xmin) << k.W << "x" << k.H;
        EXPECT_EQ(b.xmax, k.box.xmax) << k.W << "x" << k.H;
        EXPECT_EQ(b.ymin, k.box.ymin) << k.W << "x" << k.H;
        EXPECT_EQ(b.ymax, k.box.ymax) << k.W << "x" << k.H;
    }
}

// What a hard-copy routine saw, and how often it ran.
int routineCalls = 0;
double seenWindow[4];
draw::Canvas* seenCanvas = nullptr;

// Clears, fills the world beyond the window in red and marks its centre with the default mark.
void hardcopyRoutine() {
    ++routineCalls;
    seenCanvas = draw::activeCanvas();
    draw::getWindow(&seenWindow[0], &seenWindow[1], &seenWindow[2], &seenWindow[3]);
    draw::clear();
    draw::setForeground(draw::kRed);
    figure(draw::Figure::Fill, {{-100, -100}, {100, -100}, {100, 100}, {-100, 100}});
    draw::setForeground(draw::kBlack);
    draw::mark(5, 5);
}

// A 400 x 300 screen stand-in showing x -10..20, y -6.25..16.25 (centre 5, 5), with the
// screen's own attributes set.
draw::Canvas* makeScreen() {
    draw::Canvas* s = draw::createImageCanvas(400, 300);
    draw::activate(s);
    draw::setWindow(-10, 20, -6.25, 16.25);
    draw::setMarkType(draw::MarkType::Box);
    draw::setMarkSize(7);
    draw::setBackground(draw::encodeColor(1, 2, 3));
    return s;
}

TEST(DrawHardcopy, ImageTargetGetsWindowViewportClipAndDefaults) {
    draw::Canvas* screen = makeScreen();
    routineCalls = 0;
    const QImage page = draw::hardcopyToImage(400, 600, screen, hardcopyRoutine);
    ASSERT_EQ(routineCalls, 1);
    EXPECT_EQ(seenWindow[0], -10);
    EXPECT_EQ(seenWindow[3], 16.25);
    EXPECT_EQ(draw::activeCanvas(), screen);
    ASSERT_EQ(page.size(), QSize(400, 600));
    auto at = [&](int x, int y) { return page.pixel(x, 599 - y) & 0xFFFFFF; };
    EXPECT_EQ(at(200, 100), kWhitePx);     // below the viewport: default background, clipped
    EXPECT_EQ(at(200, 500), kWhitePx);     // above it
    EXPECT_EQ(at(50, 200), kRedPx);
    EXPECT_EQ(at(200, 300), kBlackPx);     // the world centre, a star's centre
    EXPECT_EQ(at(205, 305), kBlackPx);     // a star's diagonal, not a 7-pixel box
    EXPECT_EQ(at(203, 302), kRedPx);
    // The screen kept its attributes and drawing.
    EXPECT_EQ(px(screen, 10, 10), kWhitePx);
    double x0;
    draw::getWindow(&x0, nullptr, nullptr, nullptr);
    EXPECT_EQ(x0, -10);
    EXPECT_TRUE(draw::hardcopyToImage(0, 10, screen, hardcopyRoutine).isNull());
    draw::killCanvas(screen);
}

// Lines through the centre in every direction, each reaching far beyond the window.
void fanRoutine() {
    draw::clear();
    for (int k = 0; k < 24; ++k) {
        const double a = 0.1 + k * M_PI / 24, dx = 40 * std::cos(a), dy = 40 * std::sin(a);
        figure(draw::Figure::OpenLines, {{5 - dx, 5 - dy}, {5 + dx, 5 + dy}});
    }
}

// On a hard-copy image the clip area cuts lines exactly at its edges: every line reaches
// them, and no pixel lies beyond.
TEST(DrawHardcopy, LinesStopAtTheClipEdges) {
    draw::Canvas* screen = makeScreen();
    const QImage page = draw::hardcopyToImage(400, 600, screen, fanRoutine);
    ASSERT_EQ(page.size(), QSize(400, 600));
    auto black = [&](int x, int y) { return (page.pixel(x, 599 - y) & 0xFFFFFF) == kBlackPx; };
    int beyond = 0, top = 0, bottom = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 400; ++x) {
            if (!black(x, y)) continue;
            if (y < 150 || y > 450) ++beyond;
            top += y == 450;
            bottom += y == 150;
        }
    EXPECT_EQ(beyond, 0);
    EXPECT_GE(top, 10);
    EXPECT_GE(bottom, 10);
    draw::killCanvas(screen);
}

TEST(DrawHardcopy, ClipboardGetsSvgAndPngOfTheGivenSize) {
    draw::Canvas* screen = makeScreen();
    routineCalls = 0;
    draw::hardcopy(draw::Target::Clipboard, "400x300", screen, hardcopyRoutine);
    ASSERT_EQ(routineCalls, 1);
    EXPECT_NE(seenCanvas, screen);
    EXPECT_EQ(draw::activeCanvas(), screen);
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    ASSERT_TRUE(mime->hasFormat("image/svg+xml"));
    ASSERT_TRUE(mime->hasFormat("image/png"));
    QSvgRenderer svg(mime->data("image/svg+xml"));
    ASSERT_TRUE(svg.isValid());
    EXPECT_EQ(svg.defaultSize(), QSize(400, 300));
    EXPECT_EQ(svg.viewBox(), QRect(0, 0, 400, 300));
    const QImage png = QImage::fromData(mime->data("image/png"), "PNG");
    ASSERT_EQ(png.size(), QSize(400, 300));
    EXPECT_EQ(png.pixel(50, 50) & 0xFFFFFF, kRedPx);
    EXPECT_EQ(png.pixel(200, 149) & 0xFFFFFF, kBlackPx);   // world centre
    EXPECT_EQ(png.pixel(205, 144) & 0xFFFFFF, kBlackPx);   // star diagonal
    // The SVG fills the whole of its declared size: rendered at that size it shows the PNG's
    // colours out to the far corner.
    QImage drawn(400, 300, QImage::Format_RGB32);
    drawn.fill(Qt::white);
    {
        QPainter p(&drawn);
        svg.render(&p);
    }
    int mismatches = 0;
    for (int y = 5; y < 300; y += 10)
        for (int x = 5; x < 400; x += 10)
            if (std::abs(x - 200) > 8 || std::abs(y - 149) > 8)
                mismatches += (drawn.pixel(x, y) & 0xFFFFFF) != (png.pixel(x, y) & 0xFFFFFF);
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(drawn.pixel(399, 299) & 0xFFFFFF, kRedPx);
    draw::killCanvas(screen);
}

TEST(DrawHardcopy, UnusableTargetsDoNothing) {
    draw::Canvas* screen = makeScreen();
    QGuiApplication::clipboard()->setText("kept");
    routineCalls = 0;
    for (const char* data : {"0x300", "abc", "400x", "x300", "400x300 ", "-4x3", "400X300",
                             "99999999999x3", ""})
        draw::hardcopy(draw::Target::Clipboard, data, screen, hardcopyRoutine);
    EXPECT_EQ(routineCalls, 0);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
    EXPECT_EQ(draw::activeCanvas(), screen);
    if (QPrinterInfo::defaultPrinter().isNull()) {
        draw::hardcopy(draw::Target::Printer, "zemlo.prn", screen, hardcopyRoutine);
        EXPECT_EQ(routineCalls, 0);
        EXPECT_EQ(draw::activeCanvas(), screen);
    }
    draw::killCanvas(screen);
}

// A canvas on a window-layer canvas element follows the element's image when it is resized.
TEST(DrawScreen, DrawsIntoTheElementImageAcrossResizes) {
    int argc = 1;
    char name[] = "draw_test";
    char* argv[] = {name, nullptr};
    ASSERT_EQ(gui::open(argc, argv), 1);
    QTemporaryDir dir;
    const std::string path = dir.filePath("d.led").toStdString();
    std::ofstream(path) << "c = canvas[RASTERSIZE=120x80](paint)\nd = dialog(c)\n";
    ASSERT_EQ(gui::load(path), "");
    gui::map(gui::getHandle("d"));
    gui::Handle element = gui::getHandle("c");
    EXPECT_EQ(draw::createScreenCanvas(gui::getHandle("d")), nullptr);   // not a canvas
    draw::Canvas* screen = draw::createScreenCanvas(element);
    ASSERT_NE(screen, nullptr);
    draw::activate(screen);
    int w, h;
    draw::getCanvasSize(&w, &h);
    const QImage* img = gui::canvasImage(element);
    EXPECT_EQ(QSize(w, h), img->size());
    draw::setForeground(draw::kRed);
    figure(draw::Figure::Fill, {{-1, -1}, {w, -1}, {w, h}, {-1, h}});
    draw::flush();                                       // the painter ends: pixels readable
    EXPECT_EQ(gui::canvasImage(element)->pixel(w / 2, h / 2) & 0xFFFFFF, kRedPx);
    EXPECT_EQ(draw::canvasImage(screen), gui::canvasImage(element));

    draw::mark(0, 0);                                    // leaves a painter open on the image
    const int w0 = w, h0 = h;
    gui::canvasResize(element, 2 * w, 2 * h);            // the image is replaced
    draw::getCanvasSize(&w, &h);
    EXPECT_EQ(QSize(w, h), QSize(w0, h0));               // measured again only on activation
    draw::activate(screen);
    draw::getCanvasSize(&w, &h);
    EXPECT_EQ(QSize(w, h), QSize(2 * w0, 2 * h0));
    draw::setViewport(0, w - 1, 0, h - 1);
    draw::setWindow(0, w - 1, 0, h - 1);
    draw::setForeground(draw::kBlack);
    draw::mark(w - 10, h - 10);
    EXPECT_EQ(draw::canvasImage(screen)->pixel(w - 10, 9) & 0xFFFFFF, kBlackPx);

    draw::killCanvas(screen);
    EXPECT_EQ(draw::activeCanvas(), nullptr);
    gui::canvasResize(element, 50, 50);                  // no detach hook of a dead canvas runs
    gui::close();
}

}  // namespace

namespace {

// Every pixel of the canvas, to compare two pictures.
std::vector<unsigned> pixelsOf(draw::Canvas* c) {
    const QImage* img = draw::canvasImage(c);
    std::vector<unsigned> all;
    for (int y = 0; y < img->height(); ++y)
        for (int x = 0; x < img->width(); ++x) all.push_back(img->pixel(x, y) & 0xFFFFFF);
    return all;
}

// Polygons of three and four vertices as grids make them, down to below a pixel, folded and
// crossing themselves, some reaching past the canvas's edges, in a window that does not make
// world units pixels.
std::vector<std::vector<std::pair<double, double>>> smallPolygons() {
    std::vector<std::vector<std::pair<double, double>>> all;
    unsigned seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<double>((seed >> 8) & 0xFFFF) / 65536.0;
    };
    for (int k = 0; k < 3000; ++k) {
        const double size = k % 3 == 0 ? 0.6 : (k % 3 == 1 ? 2.5 : 9.0);
        const double cx = -3 + 36 * next(), cy = -3 + 26 * next();
        std::vector<std::pair<double, double>> poly;
        for (int v = 0; v < 3 + k % 2; ++v)
            poly.push_back({cx + size * (next() - 0.5), cy + size * (next() - 0.5)});
        all.push_back(poly);
    }
    return all;
}

}  // namespace

// Figures drawn through mapped points give the pixels, and leave the foreground, of the same
// figures drawn through begin, vertex and end, in both write modes; a point out of reach, or a
// canvas drawn through a painter, makes the call refuse without drawing.
TEST(DrawMapped, SamePixelsAsTheGeneralCalls) {
    draw::Canvas* general = draw::createImageCanvas(97, 71);
    draw::Canvas* mapped = draw::createImageCanvas(97, 71);
    const auto polygons = smallPolygons();
    for (draw::Canvas* c : {general, mapped}) {
        draw::activate(c);
        draw::setWindow(0, 30.3, 0, 22.1);
    }
    for (draw::WriteMode mode : {draw::WriteMode::Replace, draw::WriteMode::Xor}) {
        draw::activate(general);
        draw::setWriteMode(mode);
        for (std::size_t k = 0; k < polygons.size(); ++k) {
            draw::setForeground(static_cast<draw::Color>(0x10305 * (k % 200)));
            figure(k % 5 == 0 ? draw::Figure::OpenLines : draw::Figure::Fill, polygons[k]);
        }
        draw::activate(mapped);
        draw::setWriteMode(mode);
        for (std::size_t k = 0; k < polygons.size(); ++k) {
            const auto& p = polygons[k];
            std::vector<double> xs, ys;
            for (const auto& v : p) {
                xs.push_back(v.first);
                ys.push_back(v.second);
            }
            std::vector<draw::MappedPoint> pts(p.size());
            draw::mapPoints(xs.data(), ys.data(), 1, p.size(), pts.data());
            std::vector<int> index(p.size());
            for (std::size_t v = 0; v < p.size(); ++v) index[v] = static_cast<int>(v);
            const draw::Color color = static_cast<draw::Color>(0x10305 * (k % 200));
            if (k % 5 == 0) {
                draw::setForeground(color);
                ASSERT_TRUE(draw::polylineMapped(pts.data(), index.data(), p.size()));
            } else {
                ASSERT_TRUE(draw::fillMapped(pts.data(), index.data(), static_cast<int>(p.size()),
                                             &color, 1));
            }
        }
        EXPECT_EQ(pixelsOf(general), pixelsOf(mapped)) << (mode == draw::WriteMode::Xor);
    }

    const double far[] = {0, 1e9, 5}, near[] = {0, 5, 5};
    draw::MappedPoint pts[3];
    draw::mapPoints(far, near, 1, 3, pts);
    EXPECT_EQ(pts[1].x, draw::kOutOfReach);
    const int index[] = {0, 1, 2};
    const draw::Color red = draw::kRed;
    const std::vector<unsigned> before = pixelsOf(mapped);
    EXPECT_FALSE(draw::fillMapped(pts, index, 3, &red, 1));
    EXPECT_FALSE(draw::polylineMapped(pts, index, 3));
    EXPECT_EQ(pixelsOf(mapped), before);
    EXPECT_TRUE(draw::drawsMapped());
    static int onTarget;
    onTarget = -1;
    draw::hardcopy(draw::Target::Clipboard, "50x50", mapped,
                   [] { onTarget = draw::drawsMapped() ? 1 : 0; });
    EXPECT_EQ(onTarget, 0);   // the clipboard's picture is drawn through a painter
    draw::killCanvas(general);
    draw::killCanvas(mapped);
}

// A whole grid's lines drawn at once give the pixels of its lines drawn one by one, in replace
// mode and then in XOR over that picture, for quadrilateral and triangular grids of cells larger
// and smaller than a pixel, reaching past the canvas and its clip area, and with a side
// collapsed into one point and two rows on top of each other, where XOR puts cancel; the grid
// drawn at once a second time in XOR erases it. With a point out of reach the call refuses
// without drawing.
TEST(DrawMapped, GridLinesAtOnceAsLineByLine) {
    draw::Canvas* lineByLine = draw::createImageCanvas(97, 71);
    draw::Canvas* atOnce = draw::createImageCanvas(97, 71);
    for (draw::Canvas* c : {lineByLine, atOnce}) {
        draw::activate(c);
        draw::setWindow(0, 30.3, 0, 22.1);
        draw::clipArea(5, 90, 3, 60);
    }
    unsigned seed = 7;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<double>((seed >> 8) & 0xFFFF) / 65536.0;
    };
    for (bool degenerate : {false, true}) {
        for (bool triangle : {false, true}) {
            for (int n : {1, 2, 7, 60, 400}) {
                std::vector<int> starts;
                std::vector<double> xs, ys;
                for (int i = 0; i <= n; ++i) {
                    starts.push_back(static_cast<int>(xs.size()));
                    for (int j = 0; j < (triangle ? i + 1 : n + 1); ++j) {
                        // A sheared grid from beyond the lower left to beyond the upper right.
                        xs.push_back(-6 + 44.0 * j / n + 3.0 * i / n + 0.8 * (next() - 0.5));
                        ys.push_back(-5 + 33.0 * i / n + 0.8 * (next() - 0.5));
                    }
                }
                if (degenerate) {
                    // Sample 0 of every row in one point (the side j = 0 of no length), and
                    // row 1 on row 0 where it has the samples.
                    for (int i = 0; i <= n; ++i) {
                        xs[starts[i]] = 10.2;
                        ys[starts[i]] = 8.7;
                    }
                    for (int j = 0; j < (triangle ? 1 : n + 1); ++j) {
                        xs[starts[1] + j] = xs[starts[0] + j];
                        ys[starts[1] + j] = ys[starts[0] + j];
                    }
                }
                std::vector<draw::MappedPoint> pts(xs.size());
                for (draw::Canvas* c : {lineByLine, atOnce}) {
                    draw::activate(c);
                    draw::setWriteMode(draw::WriteMode::Replace);
                    draw::clear();
                }
                draw::mapPoints(xs.data(), ys.data(), 1, xs.size(), pts.data());
                auto line = [&](int i0, int j0, int di, int dj, int count) {
                    std::vector<int> index;
                    for (int k = 0; k < count; ++k)
                        index.push_back(starts[i0 + k * di] + j0 + k * dj);
                    ASSERT_TRUE(draw::polylineMapped(pts.data(), index.data(), index.size()));
                };
                for (draw::WriteMode mode : {draw::WriteMode::Replace, draw::WriteMode::Xor}) {
                    const bool xorMode = mode == draw::WriteMode::Xor;
                    SCOPED_TRACE(std::string(triangle ? "triangle" : "quadrilateral") +
                                 ", n = " + std::to_string(n) + (degenerate ? ", degenerate" : "") +
                                 (xorMode ? ", XOR" : ", replace"));
                    for (draw::Canvas* c : {lineByLine, atOnce}) {
                        draw::activate(c);
                        draw::setWriteMode(mode);
                        draw::setForeground(xorMode ? 0x00FFFFFF : draw::kBlack);
                    }
                    draw::activate(lineByLine);
                    for (int i = triangle ? 1 : 0; i <= n; ++i)
                        line(i, 0, 0, 1, triangle ? i + 1 : n + 1);
                    if (triangle) {
                        for (int j = 0; j < n; ++j) line(j, j, 1, 0, n - j + 1);
                        for (int k = 0; k < n; ++k) line(k, 0, 1, 1, n - k + 1);
                    } else {
                        for (int j = 0; j <= n; ++j) line(0, j, 1, 0, n + 1);
                    }
                    draw::activate(atOnce);
                    const std::vector<unsigned> under = pixelsOf(atOnce);
                    ASSERT_TRUE(draw::gridLinesMapped(pts.data(), starts.data(), n, triangle));
                    EXPECT_EQ(pixelsOf(lineByLine), pixelsOf(atOnce));
                    if (xorMode) {
                        if (n > 1) {   // at n = 1 every line lies outside
                            EXPECT_NE(pixelsOf(atOnce), under);
                        }
                        ASSERT_TRUE(draw::gridLinesMapped(pts.data(), starts.data(), n, triangle));
                        EXPECT_EQ(pixelsOf(atOnce), under);
                        ASSERT_TRUE(draw::gridLinesMapped(pts.data(), starts.data(), n, triangle));
                    }
                }
                const std::vector<unsigned> before = pixelsOf(atOnce);
                pts[pts.size() / 2].x = draw::kOutOfReach;
                for (draw::WriteMode mode : {draw::WriteMode::Replace, draw::WriteMode::Xor}) {
                    draw::setWriteMode(mode);
                    EXPECT_FALSE(draw::gridLinesMapped(pts.data(), starts.data(), n, triangle));
                }
                EXPECT_EQ(pixelsOf(atOnce), before);
            }
        }
    }
    draw::killCanvas(lineByLine);
    draw::killCanvas(atOnce);
}

// Mapping rounds to the nearest pixel with halves away from zero and counts rows from the top;
// a point past kFastBound pixels from the canvas, or not finite, is out of reach. A new canvas
// maps world units onto pixels one to one, so the pixels can be told from the points.
TEST(DrawMapped, MappingRoundsHalvesAwayAndTellsWhatIsOutOfReach) {
    draw::Canvas* c = draw::createImageCanvas(97, 71);
    draw::activate(c);
    const double nan = std::nan(""), inf = HUGE_VAL, justBelowHalf = 0.49999999999999994;
    struct Case {
        double x, y;
        int px, py;   // px kOutOfReach when out of reach
    };
    const Case cases[] = {
        {2.5, 3.5, 3, 66},
        {-2.5, -0.5, -3, 71},
        {std::nextafter(2.5, 0.0), justBelowHalf, 2, 70},
        {-justBelowHalf, -1.5, 0, 72},
        {-1e6, 1e6 + 70, -1000000, -1000000},
        {1e6 + 96, -1e6, 1000096, 1000070},
        {-1e6 - 0.5, 5, draw::kOutOfReach, 0},
        {1e6 + 96.5, 5, draw::kOutOfReach, 0},
        {5, 1e6 + 70.5, draw::kOutOfReach, 0},
        {nan, 1, draw::kOutOfReach, 0},
        {1, nan, draw::kOutOfReach, 0},
        {1, -inf, draw::kOutOfReach, 0},
        {inf, 1, draw::kOutOfReach, 0},
    };
    // Laid as a grid's samples are, x, y and a third value per point.
    std::vector<double> xyz;
    for (const Case& k : cases) xyz.insert(xyz.end(), {k.x, k.y, 0.0});
    std::vector<draw::MappedPoint> pts(std::size(cases));
    draw::mapPoints(&xyz[0], &xyz[1], 3, pts.size(), pts.data());
    for (std::size_t i = 0; i < pts.size(); ++i) {
        EXPECT_EQ(pts[i].x, cases[i].px) << i;
        if (cases[i].px != draw::kOutOfReach) {
            EXPECT_EQ(pts[i].y, cases[i].py) << i;
        }
    }
    draw::killCanvas(c);
}

// A strip of grid cells drawn at once gives the pixels, and leaves the foreground, of the same
// cells through fillMapped one by one, in both write modes, for cells larger and smaller than a
// pixel reaching past the canvas; it stops at each cell whose corners' labels differ or are 0,
// or that has a corner out of reach, and on a hard-copy target it draws nothing.
TEST(DrawMapped, StripOfCellsAsCellByCell) {
    draw::Canvas* byCell = draw::createImageCanvas(97, 71);
    draw::Canvas* byStrip = draw::createImageCanvas(97, 71);
    for (draw::Canvas* c : {byCell, byStrip}) {
        draw::activate(c);
        draw::setWindow(0, 30.3, 0, 22.1);
    }
    unsigned seed = 11;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xFFFF;
    };
    const draw::Color colors[3] = {0x3366CC, 0xCC3300, 0x00AA44};
    for (draw::WriteMode mode : {draw::WriteMode::Replace, draw::WriteMode::Xor}) {
        for (int n : {1, 7, 60, 400}) {
            const int rows = 4;
            std::vector<double> xs, ys;
            std::vector<unsigned char> labels;
            for (int i = 0; i <= rows; ++i) {
                for (int j = 0; j <= n; ++j) {
                    // Strips across the canvas from beyond its left, folding back over
                    // themselves beyond its right, thinner than a pixel at n = 60 and 400; the
                    // last one lies over the others. Labels in runs, with strays, a few 0
                    // and a run of 0.
                    const double t = j <= 0.6 * n ? 1.0 * j / n : 1.2 - 1.0 * j / n;
                    const double rise = n >= 60 ? 0.3 : 4.0, fold = i == rows ? -2 * rise : 0.0;
                    xs.push_back(-6 + 60.0 * t + 0.7 * ((next() % 1000) / 1000.0 - 0.5));
                    ys.push_back(2 + rise * i + fold + 8.0 * t + 0.3 * ((next() % 1000) / 1000.0));
                    const unsigned r = next() % 40;
                    const unsigned run = i >= 3 && 3 * j < n ? 0 : 1 + 3 * j / (n + 1);
                    labels.push_back(static_cast<unsigned char>(r == 0 ? 0 : (r == 1 ? 1 + next() % 3 : run)));
                }
            }
            std::vector<draw::MappedPoint> pts(xs.size());
            for (draw::Canvas* c : {byCell, byStrip}) {
                draw::activate(c);
                draw::setWriteMode(draw::WriteMode::Replace);
                draw::clear();
                draw::setWriteMode(mode);
                draw::setForeground(draw::kBlack);
            }
            draw::mapPoints(xs.data(), ys.data(), 1, xs.size(), pts.data());
            if (n == 60) pts[2 * (n + 1) + n / 2].x = draw::kOutOfReach;   // in strips 1 and 2
            auto at = [n](int i, int j) { return i * (n + 1) + j; };
            auto qualifies = [&](int k, int j) {
                const int corners[4] = {at(k, j), at(k + 1, j), at(k + 1, j + 1), at(k, j + 1)};
                bool ok = labels[corners[0]] != 0;
                for (int c : corners)
                    ok = ok && labels[c] == labels[corners[0]] && pts[c].x != draw::kOutOfReach;
                return ok;
            };
            int stops = 0;
            for (int k = 0; k < rows; ++k) {
                const std::size_t cells = static_cast<std::size_t>(n);
                draw::activate(byCell);
                for (int j = 0; j < n; ++j) {
                    if (!qualifies(k, j)) continue;
                    const int index[4] = {at(k, j), at(k + 1, j), at(k + 1, j + 1), at(k, j + 1)};
                    ASSERT_TRUE(draw::fillMapped(pts.data(), index, 4, &colors[labels[index[0]] - 1], 1));
                }
                draw::activate(byStrip);
                std::size_t j = 0;
                while (j < cells) {
                    const std::size_t end = draw::fillMappedStrip(
                        &pts[at(k, 0)], &pts[at(k + 1, 0)], &labels[at(k, 0)],
                        &labels[at(k + 1, 0)], j, cells, colors);
                    ASSERT_GE(end, j);
                    ASSERT_LE(end, cells);
                    for (std::size_t q = j; q < end; ++q) ASSERT_TRUE(qualifies(k, static_cast<int>(q)));
                    if (end == cells) break;
                    ASSERT_FALSE(qualifies(k, static_cast<int>(end))) << n << " " << k << " " << end;
                    ++stops;
                    j = end + 1;
                }
            }
            EXPECT_GT(stops, 0);
            for (draw::Canvas* c : {byCell, byStrip}) {   // in the foreground each left behind
                draw::activate(c);
                draw::setWriteMode(draw::WriteMode::Replace);
                figure(draw::Figure::Fill, {{1, 1}, {6, 1}, {6, 4}, {1, 4}});
            }
            EXPECT_EQ(pixelsOf(byCell), pixelsOf(byStrip))
                << (mode == draw::WriteMode::Xor) << " " << n;
        }
    }
    static std::size_t onTarget;
    onTarget = 99;
    draw::hardcopy(draw::Target::Clipboard, "50x50", byStrip, [] {
        const draw::MappedPoint top[2] = {{1, 1}, {9, 1}}, bottom[2] = {{1, 9}, {9, 9}};
        const unsigned char l[2] = {1, 1};
        const draw::Color red = draw::kRed;
        onTarget = draw::fillMappedStrip(top, bottom, l, l, 0, 1, &red);
    });
    EXPECT_EQ(onTarget, 0u);
    draw::killCanvas(byCell);
    draw::killCanvas(byStrip);
}

// A line width above 1 paints every pixel of the one-pixel figure as a square of that width,
// (w - 1) / 2 before the pixel and w / 2 after it each way, cut at the canvas's edges: for
// polylines reaching past the canvas, a grid drawn at once and line marks. In XOR lines stay
// one pixel wide, so that drawing them twice still erases them.
TEST(DrawWideLines, SquaresAboutTheOnePixelFigure) {
    constexpr int kSide = 60;
    draw::Canvas* thin = draw::createImageCanvas(kSide, kSide);
    draw::Canvas* wide = draw::createImageCanvas(kSide, kSide);
    const std::vector<double> gx = {3, 30, 70, 5.5, 31, 58, 9, 33, 50};
    const std::vector<double> gy = {-4, 6, 2, 25, 28, 31, 57, 52, 70};
    const int starts[] = {0, 3, 6};
    auto drawAll = [&] {
        figure(draw::Figure::OpenLines, {{-10, 12}, {20, 18}, {41, 59}, {66, 40}});
        figure(draw::Figure::ClosedLines, {{12, 44}, {18, 47}, {14, 41}});
        std::vector<draw::MappedPoint> pts(gx.size());
        draw::mapPoints(gx.data(), gy.data(), 1, gx.size(), pts.data());
        ASSERT_TRUE(draw::gridLinesMapped(pts.data(), starts, 2, false));
        draw::setMarkType(draw::MarkType::X);
        draw::setMarkSize(7);
        draw::mark(45, 10);
        draw::mark(58, 58);
    };
    for (int width : {2, 3, 4}) {
        SCOPED_TRACE(width);
        for (draw::Canvas* c : {thin, wide}) {
            draw::activate(c);
            draw::setWriteMode(draw::WriteMode::Replace);
            draw::clear();
            draw::setForeground(draw::kBlack);
            draw::setLineWidth(c == wide ? width : 1);
            drawAll();
        }
        const std::vector<unsigned> one = pixelsOf(thin);
        std::vector<unsigned> want(one.size(), draw::kWhite);
        const int before = (width - 1) / 2, after = width / 2;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                if (one[y * kSide + x] == draw::kBlack)
                    for (int v = std::max(y - before, 0); v <= std::min(y + after, kSide - 1); ++v)
                        for (int u = std::max(x - before, 0); u <= std::min(x + after, kSide - 1);
                             ++u)
                            want[v * kSide + u] = draw::kBlack;
        EXPECT_EQ(pixelsOf(wide), want);

        // In XOR the same pixels change on both canvases, and change back at the second time.
        for (draw::Canvas* c : {thin, wide}) {
            draw::activate(c);
            draw::setWriteMode(draw::WriteMode::Xor);
            draw::setForeground(draw::kWhite);
            drawAll();
        }
        const std::vector<unsigned> thinXor = pixelsOf(thin), wideXor = pixelsOf(wide);
        for (std::size_t k = 0; k < one.size(); ++k)
            ASSERT_EQ(thinXor[k] ^ one[k], wideXor[k] ^ want[k]) << k;
        drawAll();
        EXPECT_EQ(pixelsOf(wide), want);
    }
    draw::killCanvas(thin);
    draw::killCanvas(wide);
}

// Triangles and quadrilaterals are filled by a routine of their own; the same polygon with one
// vertex repeated (an edge of no length, which crosses no row) goes through the fill of any
// polygon. Both must cover the same pixels.
TEST_F(DrawTest, SmallPolygonsFillAsAnyPolygon) {
    draw::Canvas* other = draw::createImageCanvas(100, 100);
    draw::activate(other);
    draw::setWindow(0, 30.3, 0, 22.1);
    draw::activate(canvas);
    draw::setWindow(0, 30.3, 0, 22.1);
    draw::setWriteMode(draw::WriteMode::Xor);
    draw::setForeground(draw::kWhite);
    for (const auto& p : smallPolygons()) figure(draw::Figure::Fill, p);
    draw::activate(other);
    draw::setWriteMode(draw::WriteMode::Xor);
    draw::setForeground(draw::kWhite);
    for (auto p : smallPolygons()) {
        p.push_back(p.back());
        figure(draw::Figure::Fill, p);
    }
    EXPECT_EQ(pixelsOf(canvas), pixelsOf(other));
    EXPECT_LT(countOf(canvas, kWhitePx), 100 * 100);   // something was drawn
    draw::killCanvas(other);
}
