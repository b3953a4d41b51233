// What a finite element program sees, in the window of the shipped layout: the points of a rule
// marked on the element and in the parent view with the readout's conclusion, the probe that
// snaps to them, the Jacobian matrix and its arrows, the renumbering of a clockwise element and
// the bands painted by a shape function. Each option, turned off again, leaves the pictures
// exactly as they were.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <QImage>

#include "app/driver.h"
#include "commands/view_options.h"
#include "display/colorby.h"
#include "display/jacview.h"
#include "display/legend.h"
#include "display/parent.h"
#include "display/points.h"
#include "element/grid/gridshape.h"
#include "element/quadrature.h"
#include "element/renumber.h"
#include "test_shell.h"
#include "test_support.h"

namespace {

constexpr int kW = 400;
constexpr int kH = 300;

const std::vector<Node> kQ8Distorted = {{1, 1}, {9, 1}, {9, 9}, {1, 9},
                                        {5, 1}, {9, 5}, {5, 0}, {1, 5}};
const std::vector<Node> kT6 = {{0, 0}, {8, 0}, {4, 7}, {1.71, -1.49}, {6.72, 4.31}, {1.2, -0.54}};
const std::vector<Node> kQ4Clockwise = {{1, 1}, {1, 9}, {9, 9}, {9, 1}};

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class SolverView : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(openTestShell(std::string(ZEMLO_SOURCE_DIR) + "/res/zemlo.led", kW, kH));
        ASSERT_NE(prnCanvas, nullptr);
        ASSERT_NE(rdoLabel, nullptr);
        gui::setModalAnswerer([this](const gui::ModalRequest& r) {
            requests_.push_back(r);
            gui::ModalAnswer a;
            a.cancel = answer_.empty();
            if (!answer_.empty()) a.texts = {answer_};
            return a;
        });
    }
    void TearDown() override { closeTestShell(); }

    QImage canvas() const { return draw::canvasImage(dspCanvas)->copy(); }
    QImage parentView() const { return draw::canvasImage(prnCanvas)->copy(); }
    QImage legend() const { return draw::canvasImage(lgdCanvas)->copy(); }
    void pixelOf(double x, double y, int* px, int* py) const {
        canvasPixelOf(x, y, kW, kH, px, py);
    }
    // The mark of a point centred on (px, py): its centre's colour, the white ring and the black
    // border four and five pixels out.
    static bool markCentredAt(const QImage& img, int px, int py, bool positive) {
        const draw::Color centre = rgb(img, px, py);
        const bool border = rgb(img, px + 5, py) == draw::kBlack && rgb(img, px - 5, py) == draw::kBlack;
        const bool ring = rgb(img, px + 4, py) == draw::kWhite && rgb(img, px - 4, py) == draw::kWhite;
        if (positive) return border && ring && centre == draw::encodeColor(0, 170, 0);
        return border && ring && centre == draw::kBlack && rgb(img, px + 3, py) == draw::kRed;
    }
    // The mark of a point at (px, py) or a pixel beside it: a point halfway between pixels
    // (x = 5 on this canvas) may be rounded to either.
    static bool markAt(const QImage& img, int px, int py, bool positive) {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (markCentredAt(img, px + dx, py + dy, positive)) return true;
        return false;
    }

    std::vector<gui::ModalRequest> requests_;
    std::string answer_;
};

}  // namespace

// The readout's conclusion for a table of elements and rules, chosen through the submenu's
// items; the marks of the points on the element and in the parent view by the sign of det J;
// "desligado" gives back the pictures and the line as they were.
TEST_F(SolverView, PointsOfARuleAndTheirConclusion) {
    struct Case {
        const char* what;
        const std::vector<Node>* nodes;
        const char* item;
        const char* rule;
        const char* conclusion;
    };
    const std::vector<Node> q4 = {{1, 1}, {9, 1}, {9, 9}, {1, 9}};
    const Case kCases[] = {
        {"folded Q8, reduced rule", &kQ8Distorted, "points2x2Item", "2x2",
         "regra 2×2: det J > 0 nos 4 pontos (mín. 4) — um programa que só verifica aí aceitaria "
         "este elemento inválido"},
        {"folded Q8, full rule", &kQ8Distorted, "points3x3Item", "3x3",
         "regra 3×3: det J ≤ 0 em 3 dos 9 pontos (mín. -2) — um programa que só verifica aí "
         "recusaria este elemento inválido"},
        {"T6, three points", &kT6, "points3Item", "3",
         "regra de 3 pontos: det J > 0 nos 3 pontos (mín. 0.8934) — um programa que só verifica "
         "aí aceitaria este elemento inválido"},
        {"T6, six points", &kT6, "points6Item", "6",
         "regra de 6 pontos: det J ≤ 0 em 1 dos 6 pontos (mín. -0.3372) — um programa que só "
         "verifica aí recusaria este elemento inválido"},
        {"valid Q4", &q4, "points2x2Item", "2x2",
         "regra 2×2: det J > 0 nos 4 pontos (mín. 16) — um programa que só verifica aí aceita; o "
         "elemento é válido"},
        {"clockwise Q4", &kQ4Clockwise, "pointsNodesItem", "nos",
         "nos nós: det J ≤ 0 em 4 dos 4 nós (mín. -16) — um programa que só verifica aí "
         "recusaria este elemento horário"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        placeElement(*c.nodes);
        const std::string offLine = readoutText();
        const QImage offCanvas = canvas(), offParent = parentView();
        chooseItem(c.item);
        EXPECT_EQ(iptRuleName(), c.rule);
        EXPECT_EQ(gui::getAttribute(gui::getHandle(c.item), "VALUE"), "ON");
        EXPECT_EQ(gui::getAttribute(gui::getHandle("pointsOffItem"), "VALUE"), "OFF");
        const std::string line = readoutText();
        EXPECT_TRUE(contains(line, c.conclusion)) << line;
        // The verdict still comes first.
        EXPECT_EQ(line.substr(0, offLine.find(" · ")), offLine.substr(0, offLine.find(" · ")));
        QdrRule rule;
        PchResult result;
        ASSERT_EQ(iptCurrent(&rule, &result), 1);
        const ElementType* type = shpTypeOf(elmNumNodes);
        for (int k = 0; k < rule.count; ++k) {
            double x, y;
            type->position(elmNodes, rule.r[k], rule.s[k], &x, &y);
            int px, py;
            pixelOf(x, y, &px, &py);
            EXPECT_TRUE(markAt(canvas(), px, py, result.det[k] > 0)) << "point " << k + 1;
            parentPixelOf(rule.r[k], rule.s[k], &px, &py);
            EXPECT_TRUE(markAt(parentView(), px, py, result.det[k] > 0)) << "point " << k + 1;
        }
        chooseItem("pointsOffItem");
        EXPECT_EQ(iptRuleName(), "");
        EXPECT_EQ(readoutText(), offLine);
        EXPECT_EQ(canvas(), offCanvas);
        EXPECT_EQ(parentView(), offParent);
    }
    // A rule of the other family names itself and draws nothing.
    placeElement(kT6);
    const QImage offCanvas = canvas();
    chooseItem("points2x2Item");
    EXPECT_TRUE(contains(readoutText(), "regra 2×2: só para quadriláteros")) << readoutText();
    EXPECT_EQ(canvas(), offCanvas);
}

// Within a few pixels of a point the probe names it and shows det J there; farther, the probe
// is the ordinary one.
TEST_F(SolverView, ProbeSnapsToAPoint) {
    placeElement(kQ8Distorted);
    chooseItem("points2x2Item");
    QdrRule rule;
    PchResult result;
    ASSERT_EQ(iptCurrent(&rule, &result), 1);
    double x, y;
    shpTypeOf(8)->position(elmNodes, rule.r[3], rule.s[3], &x, &y);
    int px, py;
    pixelOf(x, y, &px, &py);
    drvMouseMv(drvDataScreen, px + 3, py - 2, "");
    EXPECT_TRUE(contains(probeLineText(), "regra 2×2, ponto 4: (r, s) = (0.5774, 0.5774) · det J = 4"))
        << probeLineText();
    drvMouseMv(drvDataScreen, px + 12, py, "");
    EXPECT_FALSE(contains(probeLineText(), "ponto 4")) << probeLineText();
    EXPECT_TRUE(contains(probeLineText(), "(r, s) = (")) << probeLineText();
}

// "Matriz jacobiana": the probe adds J, its inverse and its condition number, and draws the
// tangent arrows on the canvas and the directions in the parent view; once the pointer leaves,
// both pictures are exactly as before, and with the option off the probe draws nothing.
TEST_F(SolverView, JacobianMatrixAndItsArrows) {
    // x = 5 + 4r + s, y = 5 + 0.5r + 3s: J = [4 1; 0.5 3] everywhere.
    placeElement({{0, 1.5}, {8, 2.5}, {10, 8.5}, {2, 7.5}});
    const QImage offCanvas = canvas(), offParent = parentView();
    int px, py;
    pixelOf(5.0, 5.0, &px, &py);
    drvMouseMv(drvDataScreen, px, py, "");
    EXPECT_FALSE(contains(probeLineText(), "J = ["));
    drvProbeLeave(nullptr);
    EXPECT_EQ(canvas(), offCanvas);
    chooseItem("jacobianItem");
    ASSERT_EQ(jcvShown, 1);
    drvMouseMv(drvDataScreen, px, py, "");
    const std::string line = probeLineText();
    EXPECT_TRUE(contains(line, "det J = 11.5 · J = [4 1; 0.5 3] · J⁻¹ = [0.2609 -0.08696; -0.04348 0.3478] · "
                               "cond(J) = 1.691"))
        << line;
    EXPECT_NE(canvas(), offCanvas);
    EXPECT_NE(parentView(), offParent);
    // The r arrow runs along (4, 0.5) from the point: a pixel on it 40 pixels out is changed.
    const QImage on = canvas();
    const double f = 40.0 / std::hypot(4.0, 0.5);
    const int ax = px + static_cast<int>(std::lround(4.0 * f)),
              ay = py - static_cast<int>(std::lround(0.5 * f));
    EXPECT_NE(rgb(on, ax, ay), rgb(offCanvas, ax, ay));
    // Moving on erases the old arrows before drawing new ones.
    drvMouseMv(drvDataScreen, px + 7, py + 5, "");
    drvProbeLeave(nullptr);
    EXPECT_EQ(canvas(), offCanvas);
    EXPECT_EQ(parentView(), offParent);
    chooseItem("jacobianItem");
    EXPECT_EQ(jcvShown, 0);
}

// A clockwise element of every type reads horário; "Inverter a numeração" makes it valid with
// its certified range negated, as one step that undo takes back; a folded one stays inválido.
TEST_F(SolverView, ReverseNumberingTurnsAClockwiseElementValid) {
    for (int k = 0; k < shpNumTypes; ++k) {
        const ElementType& t = shpTypes[k];
        SCOPED_TRACE(t.name);
        std::vector<Node> nodes;
        for (int i = 0; i < t.count; ++i)
            nodes.push_back({5.0 - 3.0 * t.nodes[i][0] + 0.3 * t.nodes[i][1] * t.nodes[i][1],
                             5.0 + 2.0 * t.nodes[i][1] + 0.2 * t.nodes[i][0]});
        placeElement(nodes);
        hstClear();
        rfsViewsChanged(kRfsRedraw);   // the controls, as after a load
        ASSERT_EQ(bdsVerdict(bdsBounds), kBdsClockwise);
        EXPECT_EQ(readoutText().rfind("horário: det J < 0 em todo o elemento (numeração no "
                                      "sentido horário) · ", 0),
                  0u)
            << readoutText();
        const DetBounds before = bdsBounds;
        chooseItem("reverseItem");
        ASSERT_EQ(bdsVerdict(bdsBounds), kBdsValid);
        EXPECT_EQ(readoutText().rfind("válido · ", 0), 0u) << readoutText();
        const double gap = 2 * std::fmax(1e-9 * std::fabs(before.lower), 4 * before.errorBound);
        EXPECT_NEAR(bdsBounds.lower, -before.upper, gap);
        EXPECT_NEAR(bdsBounds.upper, -before.lower, gap);
        EXPECT_EQ(hstUndoCount(), 1);
        chooseItem("undoItem");
        EXPECT_EQ(bdsVerdict(bdsBounds), kBdsClockwise);
        for (int i = 0; i < t.count; ++i) {
            EXPECT_EQ(elmNodes[i].x, nodes[i].x);
            EXPECT_EQ(elmNodes[i].y, nodes[i].y);
        }
    }
    placeElement(kQ8Distorted);
    EXPECT_EQ(readoutText().rfind("inválido: det J < 0 em parte do elemento · ", 0), 0u);
}

// "função de forma N_k" on q8.dat, node 5 from the form: the bands follow N_5, 1 at node 5 (the
// top band there) and 0 at the other nodes, and sum with the other functions to 1 at every
// sample; the legend is titled N_5 and the readout says what is painted. det J gives the
// pictures back.
TEST_F(SolverView, ColourByAShapeFunction) {
    const std::vector<Node> q8 = {{1, 1}, {9, 1}, {9, 9}, {1, 9}, {5, 1}, {9, 5}, {5, 9}, {1, 5}};
    placeElement(q8);
    const std::string offLine = readoutText();
    const QImage offCanvas = canvas(), offParent = parentView(), offLegend = legend();
    answer_ = "5";
    chooseItem("colorShapeItem");
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_EQ(requests_[0].kind, gui::ModalRequest::Kind::Form);
    ASSERT_EQ(cbyQuantity(), kCbyShape);
    EXPECT_EQ(cbyNode(), 4);
    EXPECT_EQ(gui::getAttribute(gui::getHandle("colorShapeItem"), "VALUE"), "ON");
    EXPECT_EQ(gui::getAttribute(gui::getHandle("colorDetJItem"), "VALUE"), "OFF");
    EXPECT_TRUE(contains(readoutText(), " · cores: função de forma N_5")) << readoutText();
    EXPECT_EQ(readoutText().substr(0, 7), offLine.substr(0, 7));
    // N_5 at the samples of the grid that are nodes: 1 at node 5, 0 at the others.
    Sample** grid = cbyGrid();
    ASSERT_NE(grid, nullptr);
    const int n = sdvNumDiv;
    struct At { int i, j; double value; };
    const At kNodes[] = {{0, 0, 0}, {n, 0, 0}, {n, n, 0}, {0, n, 0}, {n / 2, 0, 1}, {n, n / 2, 0}};
    for (const At& a : kNodes) EXPECT_NEAR(grid[a.i][a.j].detJ, a.value, 1e-15);
    double lo, hi;
    cbyRange(&lo, &hi);
    EXPECT_EQ(hi, 1.0);
    EXPECT_EQ(lo, 0.0);   // a mid-side function of Q8 is never negative
    cbySet(kCbyShape, 0);
    cbyRange(&lo, &hi);
    EXPECT_LT(lo, -0.1);   // a corner's has negative lobes
    // The sum over every node's function is 1 at every sample.
    std::vector<Sample**> all;
    std::vector<std::vector<double>> values(8);
    for (int k = 0; k < 8; ++k) {
        cbySet(kCbyShape, k);
        Sample** g = cbyGrid();
        for (int i = 0; i <= n; ++i)
            for (int j = 0; j <= n; ++j) values[k].push_back(g[i][j].detJ);
    }
    for (std::size_t p = 0; p < values[0].size(); ++p) {
        double sum = 0.0;
        for (int k = 0; k < 8; ++k) sum += values[k][p];
        EXPECT_NEAR(sum, 1.0, 1e-14) << p;
    }
    cbySet(kCbyShape, 4);
    rfsFiguresChanged();
    dspRedraw();
    // Next to node 5 the element is in the top band; next to node 1, where N_5 is 0, it is not.
    int px, py;
    pixelOf(5.0, 1.2, &px, &py);
    EXPECT_EQ(bandOf(rgb(canvas(), px, py)), 8);
    pixelOf(1.3, 1.3, &px, &py);
    EXPECT_LT(bandOf(rgb(canvas(), px, py)), 3);
    EXPECT_NE(legend(), offLegend);
    const auto& texts = draw::canvasTexts(lgdCanvas);
    bool titled = false;
    for (const auto& t : texts) titled = titled || t.text == "N_5";
    EXPECT_TRUE(titled);
    // A node number that does not serve is refused and the form comes back; Cancel keeps N_5.
    requests_.clear();
    answer_ = "9";
    int calls = 0;
    gui::setModalAnswerer([&](const gui::ModalRequest& r) {
        requests_.push_back(r);
        gui::ModalAnswer a;
        a.cancel = ++calls > 2;
        if (r.kind == gui::ModalRequest::Kind::Form) a.texts = {"9"};
        return a;
    });
    chooseItem("colorShapeItem");
    ASSERT_EQ(requests_.size(), 3u);
    EXPECT_EQ(requests_[1].kind, gui::ModalRequest::Kind::Message);
    EXPECT_EQ(cbyNode(), 4);
    EXPECT_EQ(gui::getAttribute(gui::getHandle("colorShapeItem"), "VALUE"), "ON");
    chooseItem("colorDetJItem");
    EXPECT_EQ(cbyQuantity(), kCbyDetJ);
    EXPECT_EQ(readoutText(), offLine);
    EXPECT_EQ(canvas(), offCanvas);
    EXPECT_EQ(parentView(), offParent);
    EXPECT_EQ(legend(), offLegend);
}

// For every type, on a grid whose samples include the nodes (n = 6: halves and thirds), the
// painted N_k is 1 at node k and 0 at the other nodes, and the functions of all nodes add up to
// 1 at every sample.
TEST_F(SolverView, ShapeFunctionsOfEveryTypeAtTheNodesAndTheirSum) {
    for (int t = 0; t < shpNumTypes; ++t) {
        const ElementType& type = shpTypes[t];
        SCOPED_TRACE(type.name);
        std::vector<Node> nodes;
        for (int i = 0; i < type.count; ++i)
            nodes.push_back({3.0 + 2.0 * type.nodes[i][0] + 0.1 * std::sin(i),
                             4.0 + 1.5 * type.nodes[i][1] + 0.1 * std::cos(i)});
        placeElement(nodes);
        ASSERT_EQ(sdvSetNumDiv(6), 1);
        const int n = 6, tri = type.family;
        std::vector<double> along(n + 1);
        grdAlong(n, tri, along.data());
        // The sample at each node's parametric place.
        std::vector<std::pair<int, int>> at;
        for (int j = 0; j < type.count; ++j) {
            double best = 1e9;
            std::pair<int, int> where{0, 0};
            for (int i = 0; i <= n; ++i) {
                for (int k = 0; k < grdRowLength(n, tri, i); ++k) {
                    double r, s;
                    grdSampleParam(n, tri, along.data(), i, k, &r, &s);
                    const double d = std::hypot(r - type.nodes[j][0], s - type.nodes[j][1]);
                    if (d < best) best = d, where = {i, k};
                }
            }
            ASSERT_LT(best, 1e-12) << "node " << j + 1;
            at.push_back(where);
        }
        std::vector<double> sum;
        for (int k = 0; k < type.count; ++k) {
            cbySet(kCbyShape, k);
            Sample** g = cbyGrid();
            ASSERT_NE(g, nullptr);
            for (int j = 0; j < type.count; ++j)
                EXPECT_NEAR(g[at[j].first][at[j].second].detJ, j == k ? 1.0 : 0.0, 1e-12)
                    << "N_" << k + 1 << " at node " << j + 1;
            std::size_t p = 0;
            for (int i = 0; i <= n; ++i) {
                for (int m = 0; m < grdRowLength(n, tri, i); ++m, ++p) {
                    if (sum.size() <= p) sum.push_back(0.0);
                    sum[p] += g[i][m].detJ;
                    // The painted grid keeps the samples' own world points.
                    EXPECT_EQ(g[i][m].x, sdvGrid[i][m].x);
                }
            }
        }
        for (double v : sum) EXPECT_NEAR(v, 1.0, 1e-13);
        cbyReset();
    }
}
