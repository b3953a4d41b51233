// The bands painted by the scaled Jacobian and the inverse condition number through "Vista →
// Colorir por", in the window of the shipped layout: at the centres of the cells of a table of
// elements the picture has the colour of the measure's band there, ten fixed bands from -1 to 1
// with 0 a level; the legend runs from -1 to 1; the minimum's marker stands at the certified
// minimum of the measure painted; det J chosen again gives back the pictures as they were.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <QImage>

#include "display/colorby.h"
#include "display/legend.h"
#include "display/minmark.h"
#include "display/parent.h"
#include "element/certify/measure.h"
#include "element/certify/quality.h"
#include "element/grid/gridshape.h"
#include "test_shell.h"
#include "test_support.h"

namespace {

constexpr int kW = 400;
constexpr int kH = 300;

class QualityView : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(openTestShell(std::string(ZEMLO_SOURCE_DIR) + "/res/zemlo.led", kW, kH));
        ASSERT_NE(rdoLabel, nullptr);
        ASSERT_NE(lgdCanvas, nullptr);
    }
    void TearDown() override { closeTestShell(); }
    static QImage canvas() { return draw::canvasImage(dspCanvas)->copy(); }
    static QImage parentView() { return draw::canvasImage(prnCanvas)->copy(); }
    static QImage legend() { return draw::canvasImage(lgdCanvas)->copy(); }
};

bool hasText(draw::Canvas* c, const std::string& text) {
    for (const auto& t : draw::canvasTexts(c))
        if (t.text == text) return true;
    return false;
}

// The band (0 to 9) of a value among the fixed levels (k - 5) / 5; -1 within margin of a level,
// where the fill's interpolation between samples may fall either side.
int bandOfValue(double v, double margin) {
    for (int k = 1; k < 10; ++k)
        if (std::fabs(v - (k - 5) / 5.0) < margin) return -1;
    int band = 0;
    while (band < 9 && v >= (band - 4) / 5.0) ++band;
    return band;
}

struct Case {
    const char* what;
    std::vector<Node> nodes;
};

const Case kCases[] = {
    {"6:1 rectangle", {{0, 0}, {6, 0}, {6, 1}, {0, 1}}},                     // SJ 1, ICN 0.324
    {"rhombus of 30 degrees", {{0, 0}, {4, 0}, {4 + 3.4641016, 2}, {3.4641016, 2}}},   // 0.5
    {"distorted Q4", {{1, 1}, {9, 2}, {7, 7}, {2, 9}}},
    {"Q8 with curved sides",
     {{1, 1}, {9, 1}, {9, 9}, {1, 9}, {5, 0.2}, {9.6, 5}, {5, 8.2}, {1.5, 5}}},
    {"T6 with a quarter-point node", {{4, 0}, {0, 4}, {0, 0}, {2, 2}, {0, 2}, {1, 0}}},
    {"T10", {{0, 0}, {9, 0}, {3, 7}, {3.2, 0.3}, {6, -0.2}, {7.9, 2.4}, {5.8, 4.6}, {2, 4.8},
             {1.1, 2.2}, {4.1, 2.4}}},
};

// At the centre of every cell of the grid (the mean of its corners' parametric points), the
// picture shows the band of the measure there, for both measures and every element of the table.
TEST_F(QualityView, BandsOfTheMeasureAtCellCentres) {
    const struct {
        const char* item;
        CbyQuantity quantity;
        bool sj;
    } kItems[] = {{"colorSjItem", kCbyScaledJacobian, true},
                  {"colorIcnItem", kCbyInverseCondition, false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        placeElement(c.nodes);
        const ElementType& type = *shpTypeOf(elmNumNodes);
        const int n = sdvNumDiv, tri = type.family;
        std::vector<double> along(n + 1);
        grdAlong(n, tri, along.data());
        for (const auto& item : kItems) {
            SCOPED_TRACE(item.item);
            chooseItem(item.item);
            ASSERT_EQ(cbyQuantity(), item.quantity);
            const QImage img = canvas();
            SclBands bands;
            cbyBands(&bands);
            ASSERT_EQ(bands.count, 10);
            EXPECT_EQ(bands.zeroLevel, 5);
            int checked = 0, wrong = 0;
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < grdRowLength(n, tri, i) - (tri ? 0 : 1); ++j) {
                    // A square cell (i, j)-(i + 1, j + 1); on the triangle the upright cell
                    // (i, j), (i + 1, j), (i + 1, j + 1).
                    double r[3], s[3];
                    grdSampleParam(n, tri, along.data(), i, j, &r[0], &s[0]);
                    grdSampleParam(n, tri, along.data(), i + 1, j, &r[1], &s[1]);
                    grdSampleParam(n, tri, along.data(), i + (tri ? 1 : 0), j + 1, &r[2], &s[2]);
                    const double cr = tri ? (r[0] + r[1] + r[2]) / 3 : 0.5 * (r[1] + r[2]);
                    const double cs = tri ? (s[0] + s[1] + s[2]) / 3 : 0.5 * (s[1] + s[2]);
                    double sj, icn, x, y;
                    msrAt(&type, elmNodes, cr, cs, &sj, &icn);
                    const int band = bandOfValue(item.sj ? sj : icn, 0.03);
                    if (band < 0) continue;
                    shpPosition(cr, cs, &x, &y);
                    int px, py;
                    canvasPixelOf(x, y, kW, kH, &px, &py);
                    ++checked;
                    wrong += rgb(img, px, py) != bndBandColor(bands, band);
                }
            EXPECT_GT(checked, 10);
            EXPECT_EQ(wrong, 0) << "of " << checked;
        }
        chooseItem("colorDetJItem");
    }
}

// A 10:1 rectangle: one band for SJ (the top) and one for ICN (the first above 0); the legend
// titled and labelled from -1 to 1; the readout names the quantity; the marker at the certified
// minimum with its value; det J again restores the canvas, the parent view, the legend and the
// readout exactly.
TEST_F(QualityView, LegendMarkerAndBackToDetJ) {
    placeElement({{0, 0}, {10, 0}, {10, 1}, {0, 1}});
    chooseItem("colorDetJItem");
    const std::string offLine = readoutText();
    const QImage offCanvas = canvas(), offParent = parentView(), offLegend = legend();
    EXPECT_NE(offLine.find("JE mín 1 (aceitável) · ICN mín 0.198 (fora do intervalo aceitável)"),
              std::string::npos)
        << offLine;
    chooseItem("colorIcnItem");
    EXPECT_EQ(gui::getAttribute(gui::getHandle("colorIcnItem"), "VALUE"), "ON");
    EXPECT_EQ(gui::getAttribute(gui::getHandle("colorDetJItem"), "VALUE"), "OFF");
    EXPECT_NE(readoutText().find(" · cores: ICN"), std::string::npos) << readoutText();
    SclBands bands;
    cbyBands(&bands);
    int px, py;
    canvasPixelOf(5.5, 0.55, kW, kH, &px, &py);   // inside a cell, off the grid's lines
    EXPECT_EQ(rgb(canvas(), px, py), bndBandColor(bands, 5));
    EXPECT_TRUE(hasText(lgdCanvas, "ICN"));
    EXPECT_TRUE(hasText(lgdCanvas, "-1"));
    EXPECT_TRUE(hasText(lgdCanvas, "1"));
    EXPECT_TRUE(hasText(lgdCanvas, "0"));
    chooseItem("colorSjItem");
    EXPECT_EQ(rgb(canvas(), px, py), bndBandColor(bands, 9));
    EXPECT_TRUE(hasText(lgdCanvas, "JE"));
    // The marker: at the certified minimum of the measure painted, labelled with its value.
    mmkShown = 1;   // as "Marcar o mínimo de det J" sets it
    chooseItem("colorIcnItem");
    double r = 9, s = 9;
    ASSERT_EQ(mmkParamPoint(&r, &s), 1);
    EXPECT_EQ(r, qlyBounds.icn.r);
    EXPECT_EQ(s, qlyBounds.icn.s);
    EXPECT_EQ(mmkLabel(), "0.198");
    EXPECT_TRUE(hasText(dspCanvas, "0.198"));
    mmkShown = 0;
    chooseItem("colorDetJItem");
    EXPECT_EQ(readoutText(), offLine);
    EXPECT_EQ(canvas(), offCanvas);
    EXPECT_EQ(parentView(), offParent);
    EXPECT_EQ(legend(), offLegend);
}

}  // namespace
