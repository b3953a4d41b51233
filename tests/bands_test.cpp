// The band-fill engine (classification, crossings, lists, drawing) and the fill of an element.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include <QImage>

#include "display/bands.h"
#include "draw/draw.h"
#include "element/element.h"
#include "element/shape.h"
#include "element/grid/subdiv.h"

namespace {

// An image canvas made active, whose viewport is the whole image and whose window is given.
class Picture {
public:
    Picture(int w, int h, double xmin, double xmax, double ymin, double ymax)
        : w_(w), h_(h), xmin_(xmin), xmax_(xmax), ymin_(ymin), ymax_(ymax) {
        canvas_ = draw::createImageCanvas(w, h);
        draw::activate(canvas_);
        draw::clipArea(0, w - 1, 0, h - 1);
        draw::setViewport(0, w - 1, 0, h - 1);
        draw::setWindow(xmin, xmax, ymin, ymax);
    }
    ~Picture() { draw::killCanvas(canvas_); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // The colour (0xRRGGBB) of the pixel that the world point falls in.
    draw::Color at(double x, double y) const {
        const int px = static_cast<int>(std::lround((x - xmin_) * (w_ - 1) / (xmax_ - xmin_)));
        const int py = static_cast<int>(std::lround((y - ymin_) * (h_ - 1) / (ymax_ - ymin_)));
        const QImage* img = draw::canvasImage(canvas_);
        return static_cast<draw::Color>(img->pixel(px, h_ - 1 - py) & 0xFFFFFF);
    }

private:
    draw::Canvas* canvas_;
    int w_, h_;
    double xmin_, xmax_, ymin_, ymax_;
};

// The engine with levels 0, 1, ..., n and the program's colours for the first n bands.
void setUpEngine(int n) {
    bndInit();
    bndSetNumBands(n);
    bndSetColors(bndColors);
    std::vector<double> levels(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) levels[i] = i;
    bndSetLevels(levels.data());
}

struct Pt {
    double x, y;
};

std::vector<Pt> listPoints(int b) {
    std::vector<Pt> out;
    for (const BandPoint* p = bndLists[b].head; p != nullptr; p = p->next) out.push_back({p->x, p->y});
    EXPECT_EQ(static_cast<int>(out.size()), bndLists[b].count) << "list " << b;
    return out;
}

void expectList(int b, const std::vector<Pt>& expected) {
    const std::vector<Pt> got = listPoints(b);
    ASSERT_EQ(got.size(), expected.size()) << "list " << b;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, expected[i].x, 1e-12) << "list " << b << " point " << i;
        EXPECT_NEAR(got[i].y, expected[i].y, 1e-12) << "list " << b << " point " << i;
    }
}

void polygon(const std::vector<Pt>& pts, const std::vector<double>& values) {
    bndBeginPolygon();
    for (std::size_t i = 0; i < pts.size(); ++i) bndAddVertex(pts[i].x, pts[i].y, values[i]);
    bndEndPolygon();
}

}  // namespace

TEST(BandClassify, LowerAndUpperBandOfAValue) {
    setUpEngine(9);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case { double v; int lower, upper; };
    const Case cases[] = {
        {-1.0, 0, 0},    // below L0
        {0.0, 0, 1},     // on L0: lists 0 and 1
        {0.5, 1, 1},     // inside band 1
        {4.0, 4, 5},     // on an inner level: both bands meeting there
        {8.5, 9, 9},     // inside the last band
        {9.0, 9, 10},    // on L9
        {12.0, 10, 10},  // above every level
        {nan, 0, 1},     // compares with nothing: stops at L0 as if on it
    };
    for (const Case& c : cases) {
        int lower = -7, upper = -7;
        bndClassify(c.v, &lower, &upper);
        EXPECT_EQ(lower, c.lower) << "value " << c.v;
        EXPECT_EQ(upper, c.upper) << "value " << c.v;
    }
}

// A triangle from band 1 up to band 3: crossings interpolated from the most recent point, in
// rising then falling order, the closing edge handled without repeating the first vertex.
TEST(BandEngine, WorkedTriangleGivesItsThreeLists) {
    setUpEngine(3);
    polygon({{0, 0}, {1, 0}, {0, 1}}, {0.5, 2.5, 2.5});
    const Pt v1{0, 0}, v2{1, 0}, v3{0, 1};
    const Pt x1{0.25, 0}, x2{0.75, 0}, y2{0, 0.75}, y1{0, 0.25};
    expectList(0, {});
    expectList(1, {v1, x1, y1});
    expectList(2, {x1, x2, y2, y1});
    expectList(3, {x2, v2, v3, y2});
    expectList(4, {});

    // A new polygon starts from empty lists.
    polygon({{0, 0}, {1, 0}, {0, 1}}, {0.5, 0.5, 0.5});
    expectList(1, {v1, v2, v3});
    expectList(2, {});
    expectList(3, {});
}

TEST(BandEngine, VerticesOnLevels) {
    setUpEngine(9);
    // V1 on L2, the others inside band 3: V1 alone in list 2, the whole triangle in list 3.
    polygon({{0, 0}, {1, 0}, {0, 1}}, {2.0, 2.5, 2.7});
    expectList(2, {{0, 0}});
    expectList(3, {{0, 0}, {1, 0}, {0, 1}});

    // Every vertex on L4: the whole cell in lists 4 and 5, no crossings anywhere.
    polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {4, 4, 4, 4});
    expectList(4, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    expectList(5, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    for (int b : {0, 1, 2, 3, 6, 7, 8, 9, 10}) EXPECT_EQ(bndLists[b].count, 0) << "list " << b;

    // Three corners on L3, the fourth inside band 3: the cell in list 3, the triangle of the
    // three corners in list 4.
    polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {3, 3, 3, 2.5});
    expectList(3, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    expectList(4, {{0, 0}, {1, 0}, {1, 1}});
}

TEST(BandEngine, DoesNothingWithoutBands) {
    bndSetNumBands(0);  // ignored: the engine keeps its bands
    setUpEngine(3);
    EXPECT_EQ(bndNumBands, 3);
    bndSetNumBands(-2);
    EXPECT_EQ(bndNumBands, 3);
}

// A ramp from -1 to 10 across x = 0..11 with levels 0..9: band b covers x = b..b + 1 in
// colour b - 1; below L0 (x < 1) and above L9 (x > 10) nothing is drawn.
TEST(BandEngine, DrawsEachBandInItsColourAndClipsOutsideTheLevels) {
    setUpEngine(9);
    Picture pic(221, 21, 0, 11, 0, 1);
    polygon({{0, 0}, {11, 0}, {11, 1}, {0, 1}}, {-1, 10, 10, -1});
    bndDrawBands();
    EXPECT_EQ(pic.at(0.5, 0.5), draw::kWhite);
    EXPECT_EQ(pic.at(10.5, 0.5), draw::kWhite);
    for (int b = 1; b <= 9; ++b) EXPECT_EQ(pic.at(b + 0.5, 0.5), bndColors[b - 1]) << "band " << b;
}

TEST(BandEngine, LaterBandsCoverEarlierOnes) {
    setUpEngine(9);
    Picture pic(101, 101, 0, 1, 0, 1);
    // All on L4: band 4 then band 5 over it.
    polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {4, 4, 4, 4});
    bndDrawBands();
    EXPECT_EQ(pic.at(0.5, 0.5), bndColors[4]);
    // Three corners on L3: the triangle (0,0), (1,0), (1,1) in band 4, the rest in band 3.
    polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {3, 3, 3, 2.5});
    bndDrawBands();
    EXPECT_EQ(pic.at(0.8, 0.2), bndColors[3]);
    EXPECT_EQ(pic.at(0.2, 0.8), bndColors[2]);
    // V1 on L2, the rest inside band 3: the whole triangle in band 3.
    polygon({{0, 0}, {1, 0}, {0, 1}}, {2.0, 2.5, 2.7});
    bndDrawBands();
    EXPECT_EQ(pic.at(0.1, 0.1), bndColors[2]);
}

TEST(BandPalette, NineColoursBlueToRed) {
    bndInit();
    const draw::Color expected[9] = {0x0000FF, 0x0099FF, 0x00FFFF, 0x00FF99, 0x00FF00,
                                     0x99FF00, 0xFFFF00, 0xFF9900, 0xFF0000};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(bndColors[i], expected[i]) << "colour " << i;
    EXPECT_EQ(bndNumBands, 9);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(bndBandColors[i], expected[i]) << "colour " << i;
}

namespace {

void loadElement(const std::vector<Node>& nodes, int n) {
    elmNumNodes = static_cast<int>(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) elmNodes[i] = nodes[i];
    sdvSetNumDiv(n);
    sdvRebuild();
}

}  // namespace

// A parallelogram has a constant determinant: one blue polygon through its corners.
TEST(BandFill, ConstantDeterminantFillsTheCornerPolygonBlue) {
    bndInit();
    loadElement({{0, 0}, {4, 0}, {5, 3}, {1, 3}}, 4);
    ASSERT_LT(std::fabs(sdvDetMax - sdvDetMin), 0.00001);
    Picture pic(301, 201, -1, 6, -1, 4);
    bndFillElement();
    EXPECT_EQ(pic.at(2.5, 1.5), bndColors[0]);
    EXPECT_EQ(pic.at(4.5, 0.5), draw::kWhite);  // outside, right of the slanted side
    elmNumNodes = 0;
}

// With mid-side nodes, the constant case still fills the polygon of the corners alone: the
// whole element is blue, also where a polygon through every node would cross itself.
TEST(BandFill, ConstantDeterminantOfQuadraticElementsFillsTheCorners) {
    struct Case {
        const char* what;
        std::vector<Node> nodes;
        std::vector<Pt> inside;
    };
    const Case cases[] = {
        {"T6", {{4, 0}, {0, 4}, {0, 0}, {2, 2}, {0, 2}, {2, 0}},
         {{0.5, 0.5}, {1.5, 0.5}, {3, 0.5}, {0.5, 3}, {1.2, 1.2}, {1.9, 1.9}, {0.5, 1.5}}},
        {"Q8", {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {2, 0}, {4, 2}, {2, 4}, {0, 2}},
         {{0.5, 0.5}, {3.5, 0.5}, {3.5, 3.5}, {0.5, 3.5}, {2, 2}, {1, 2.5}, {3, 1.5}}},
    };
    bndInit();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loadElement(c.nodes, 4);
        ASSERT_LT(std::fabs(sdvDetMax - sdvDetMin), 0.00001);
        Picture pic(251, 251, -0.5, 4.5, -0.5, 4.5);
        bndFillElement();
        for (const Pt& p : c.inside) EXPECT_EQ(pic.at(p.x, p.y), bndColors[0]) << p.x << "," << p.y;
        EXPECT_EQ(pic.at(4.3, 4.3), draw::kWhite);
    }
    elmNumNodes = 0;
}

// The threshold is strict: a range of exactly 0.00001 is banded. This small trapezoid's range
// comes out as that double exactly; the cells then show the colours from blue to red.
TEST(BandFill, RangeOfExactlyTheThresholdIsBanded) {
    bndInit();
    loadElement({{0, 0}, {0.0046, 0}, {0.0046, 0.013295652173913044}, {0, 0.0046}}, 2);
    ASSERT_EQ(sdvDetMax - sdvDetMin, 0.00001);
    Picture pic(201, 401, -0.0005, 0.0051, -0.0005, 0.0138);
    bndFillElement();
    EXPECT_EQ(pic.at(0.0003, 0.0003), bndColors[0]);       // by node 1, the smallest
    EXPECT_EQ(pic.at(0.0044, 0.0125), bndColors[8]);       // by node 3, the largest
    elmNumNodes = 0;
}

// A distorted Q8: every cell whose four corners lie strictly inside one band is filled with
// that band's colour at its centre.
TEST(BandFill, DistortedQ8CellsShowTheBandOfTheirDeterminant) {
    bndInit();
    loadElement({{0, 0}, {4, 0}, {4, 3}, {0, 3}, {2, 0.6}, {4.6, 1.5}, {2, 3}, {0.3, 1.5}}, 16);
    ASSERT_GT(sdvDetMax - sdvDetMin, 0.1);
    Picture pic(601, 451, -1, 5, -0.75, 3.75);
    bndFillElement();

    const int n = sdvNumDiv;
    const double step = (sdvDetMax - sdvDetMin) / 9;
    auto bandOf = [&](double det) {
        const double f = (det - sdvDetMin) / step;
        if (std::fabs(f - std::round(f)) < 1e-6) return 0;  // too close to a level to judge
        return static_cast<int>(std::floor(f)) + 1;
    };
    int checked = 0;
    std::vector<int> seen(10, 0);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const Sample* c[4] = {&sdvGrid[i][j], &sdvGrid[i + 1][j], &sdvGrid[i + 1][j + 1],
                                  &sdvGrid[i][j + 1]};
            const int b = bandOf(c[0]->detJ);
            if (b < 1 || b > 9) continue;
            bool same = true;
            for (const Sample* s : c) same = same && bandOf(s->detJ) == b;
            if (!same) continue;
            const double x = (c[0]->x + c[1]->x + c[2]->x + c[3]->x) / 4;
            const double y = (c[0]->y + c[1]->y + c[2]->y + c[3]->y) / 4;
            EXPECT_EQ(pic.at(x, y), bndColors[b - 1]) << "cell " << i << "," << j;
            ++checked;
            seen[b] = 1;
        }
    }
    EXPECT_GT(checked, 40);
    int bandsSeen = 0;
    for (int b = 1; b <= 9; ++b) bandsSeen += seen[b];
    EXPECT_GE(bandsSeen, 4);
    elmNumNodes = 0;
}
