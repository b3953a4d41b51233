// The picture's options of the menu "Vista": the colour scale of the bands (the element's,
// centred on zero, fixed), colours that follow a drag, and the nodes' numbers; driven through
// the menu items and the canvas's mouse events, checked by reading pixels at known world
// points. With every option off the picture is the one of start-up (the reference pictures of
// pixels_test hold it).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QAction>
#include <QImage>

#include "commands/scale.h"
#include "display/bands.h"
#include "display/export.h"
#include "display/legend.h"
#include "display/nodenumbers.h"
#include "display/noderegion.h"
#include "display/readout.h"
#include "display/refresh.h"
#include "display/scale.h"
#include "element/actions/element_actions.h"
#include "element/probe/invmap.h"
#include "element/numtext.h"
#include "element/actions/subdiv_actions.h"
#include "test_shell.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr int kW = 400;
constexpr int kH = 300;

// The program's canvas, legend and readout, and the options' items as the shipped layout
// binds them.
const char* const kLayout =
    "topmsg = label(\"inicio\")\n"
    "datascreen = canvas[RASTERSIZE=400x300, RESIZE_CB=drvResize, BUTTON_CB=drvMouseBt,\n"
    "                    MOTION_CB=drvMouseMv, K_ANY=drvKeyCrtl](drvRedisplay)\n"
    "legend = canvas[RASTERSIZE=110x300, EXPAND=VERTICAL, CANFOCUS=NO,\n"
    "                RESIZE_CB=drvLegendResize](drvLegendRedisplay)\n"
    "readout = label[EXPAND=HORIZONTAL](\"\")\n"
    "scaleElementItem = item[AUTOTOGGLE=YES, VALUE=ON](\"do elemento\", drvScaleElement)\n"
    "scaleCentredItem = item[AUTOTOGGLE=YES, VALUE=OFF](\"centrada em zero\", drvScaleCentred)\n"
    "scaleFixedItem = item[AUTOTOGGLE=YES, VALUE=OFF](\"fixa...\", drvScaleFixed)\n"
    "numbers = item[AUTOTOGGLE=YES, VALUE=OFF](\"Números dos nós\", drvNodeNumbers)\n"
    "hatch = item[AUTOTOGGLE=YES, VALUE=OFF](\"Marcar det J < 0\", drvHatchNegative)\n"
    "gridLinesItem = item[AUTOTOGGLE=YES, VALUE=ON](\"Linhas da grade\", drvGridLines)\n"
    "gridAutoItem = item[AUTOTOGGLE=YES, VALUE=OFF](\"automáticas\", drvGridAuto)\n"
    "follow = item[AUTOTOGGLE=YES, VALUE=OFF](\"Cores durante o arraste\", drvDragColours)\n"
    "paletteRainbowItem = item[AUTOTOGGLE=YES, VALUE=ON](\"arco-íris\", drvPaletteRainbow)\n"
    "paletteSequentialItem = item[AUTOTOGGLE=YES, VALUE=OFF](\"sequencial\",\n"
    "                             drvPaletteSequential)\n"
    "paletteDivergingItem = item[AUTOTOGGLE=YES, VALUE=OFF](\"divergente\", drvPaletteDiverging)\n"
    "escala = menu(scaleElementItem, scaleCentredItem, scaleFixedItem)\n"
    "paleta = menu(paletteRainbowItem, paletteSequentialItem, paletteDivergingItem)\n"
    "vista = menu(numbers, hatch, gridLinesItem, gridAutoItem, follow, submenu(\"Escala de cores\", escala),\n"
    "             submenu(\"Paleta\", paleta))\n"
    "bar = menu(submenu(\"Vista\", vista))\n"
    "main = dialog[TITLE=zemlo, MENU=bar](vbox(topmsg, vbox(hbox(datascreen, legend), readout)))\n";

// A Q4 with its third corner dragged in to (4, 4): det J from -4 to 16, folded over near that
// corner.
const std::vector<Node> kFoldedQ4 = {{1, 1}, {9, 1}, {4, 4}, {1, 9}};

// The band a value takes among the levels, the end bands taking everything beyond them.
int bandAmong(double v, const std::vector<double>& levels) {
    const int last = static_cast<int>(levels.size()) - 2;
    int b = 0;
    while (b < last && v > levels[b + 1]) ++b;
    return b;
}

// Whether v lies within a fraction of a band of one of the inner levels, where the linear
// interpolation of the fill may put the pixel in the band next to it.
bool nearInnerLevel(double v, const std::vector<double>& levels) {
    const std::size_t n = levels.size() - 1;
    const double band = (levels[n] - levels[0]) / n;
    for (std::size_t k = 1; k < n; ++k)
        if (std::fabs(v - levels[k]) < 0.15 * band) return true;
    return false;
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::vector<double> levelsNow() {
    SclBands bands;
    sclBands(&bands);
    return std::vector<double>(bands.levels, bands.levels + bands.count + 1);
}

void expectLevels(const std::vector<double>& levels, const std::vector<double>& expected) {
    ASSERT_EQ(levels.size(), expected.size());
    for (std::size_t k = 0; k < levels.size(); ++k)
        EXPECT_NEAR(levels[k], expected[k], 1e-12 * std::fabs(expected.back())) << "level " << k;
}

// An element of a table of cases: its nodes, or an example file when they are empty.
struct ElementCase {
    const char* what;
    std::vector<Node> nodes;
    const char* file;
};

// Elements with a negative part: the T6 whose negative sliver the nine bands painted as
// det J = +20, the distorted Q8 and a clockwise Q4.
const ElementCase kWithNegativeParts[] = {
        {"T6", {{0, 0}, {8, 0}, {4, 7}, {1.71, -1.49}, {6.72, 4.31}, {1.2, -0.54}}, nullptr},
        {"Q8", {}, "q8-distorted.dat"},
        {"Q4, clockwise", {{1, 1}, {1, 9}, {9, 9}, {9, 1}}, nullptr},
};

class PictureOptions : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = makeScratchFolder("options");
        ASSERT_FALSE(dir_.empty());
        const fs::path file = dir_ / "zemlo.led";
        std::ofstream(file) << kLayout;
        ASSERT_TRUE(openTestShell(file.string(), kW, kH));
        // Files to open, forms to fill, integers to type, in the order they are asked for;
        // every request is kept.
        gui::setModalAnswerer([this](const gui::ModalRequest& r) {
            requests_.push_back(r);
            gui::ModalAnswer a;
            if (r.kind == gui::ModalRequest::Kind::FileOpen) {
                a.status = 0;
                a.path = file_;
            } else if (r.kind == gui::ModalRequest::Kind::Form) {
                a.cancel = forms_.empty();
                if (!forms_.empty()) {
                    a.texts = forms_.front();
                    forms_.pop_front();
                }
            } else if (r.kind == gui::ModalRequest::Kind::Integer) {
                a.typed = typed_;
            }
            return a;
        });
    }
    void TearDown() override {
        closeTestShell();
        fs::remove_all(dir_);
    }

    // A menu item chosen as the user chooses it: an on/off item flips, then its action runs.
    void choose(const char* name) { chooseItem(name); }
    std::string value(const char* name) const {
        return gui::getAttribute(gui::getHandle(name), "VALUE");
    }
    // The fixed scale's form, answered with the given texts (none: confirmed as it came).
    void chooseFixed(std::vector<std::string> texts) {
        forms_.push_back(std::move(texts));
        choose("scaleFixedItem");
    }
    void load(const char* name) {
        file_ = example(name);
        drvRead(nullptr);
    }
    // An element given by its nodes: rebuilt, fitted, shown.
    void place(const std::vector<Node>& nodes) {
        placeElement(nodes);
    }
    void show(const ElementCase& c) {
        if (c.file != nullptr) load(c.file);
        else place(c.nodes);
    }
    std::string readout() const { return gui::getAttribute(rdoLabel, "TITLE"); }
    QImage canvas() const { return draw::canvasImage(dspCanvas)->copy(); }
    // The window-layer pixel of a world point of the drawing canvas.
    void pixelOf(double x, double y, int* px, int* py) const {
        canvasPixelOf(x, y, kW, kH, px, py);
    }
    // The texts the legend shows, in drawing order.
    std::vector<std::string> legendTexts() const {
        std::vector<std::string> texts;
        for (const draw::TextRecord& t : draw::canvasTexts(lgdCanvas)) texts.push_back(t.text);
        return texts;
    }
    // The picture's colours checked against the scale in use at 12 x 12 points of the parent
    // element, evenly spaced inside it (with the grid lines off): each point shows the band of its det J
    // among the scale's levels, the end bands taking values beyond them. Points near an inner
    // level, near a node's mark or where the element folds over itself are skipped. Returns
    // how many points were checked.
    int expectBandsFollowTheScale() {
        const QImage img = canvas();
        const std::vector<double> levels = levelsNow();
        int checked = 0;
        for (int i = 1; i < 13; ++i)
            for (int j = 1; j < 13; ++j) {
                const double r = -1 + i / 6.5, s = -1 + j / 6.5;
                double det = 0.0, x = 0.0, y = 0.0;
                shpDetJ(r, s, &det);
                shpPosition(r, s, &x, &y);
                if (nearInnerLevel(det, levels)) continue;
                InvResult found;
                if (invProbe(x, y, &found) != kInvInside || found.count != 1 || found.more) continue;
                bool nearNode = false;
                for (int k = 0; k < elmNumNodes; ++k)
                    nearNode |= std::hypot(elmNodes[k].x - x, elmNodes[k].y - y) < 0.4;
                if (nearNode) continue;
                int px = 0, py = 0;
                pixelOf(x, y, &px, &py);
                EXPECT_EQ(bandNow(rgb(img, px, py)), bandAmong(det, levels))
                    << "(r, s) = (" << r << ", " << s << "), det J = " << det;
                ++checked;
            }
        return checked;
    }

    // Every third pixel of a picture under a scale with 0 a level: a pixel in a band colour
    // below 0 shows a point of the element (found by the probe) with det J below `near`, one
    // in a colour above 0 a point with det J above -near; no colour stands for both signs.
    // Pixels of no band colour (lines), of the nodes' marks and by the edge of a colour are
    // passed over. Returns how many were checked, and in *below how many of them show a colour below
    // 0.
    int expectBandsMatchTheSign(const QImage& img, double near, int* below = nullptr) {
        SclBands bands;
        sclBands(&bands);
        EXPECT_GT(bands.zeroLevel, 0);
        int checked = 0;
        const WorldWindow& w = vwWindow;
        for (int py = 1; py < kH - 1; py += 3)
            for (int px = 1; px < kW - 1; px += 3) {
                const int band = bandNow(rgb(img, px, py));
                bool inside = band >= 0;   // a pixel by a colour's edge may be the edge's
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        inside &= rgb(img, px + dx, py + dy) == rgb(img, px, py);
                for (int k = 0; k < elmNumNodes && inside; ++k) {   // the red marks
                    int nx = 0, ny = 0;
                    pixelOf(elmNodes[k].x, elmNodes[k].y, &nx, &ny);
                    inside = std::abs(nx - px) > 5 || std::abs(ny - py) > 5;
                }
                if (!inside) continue;
                const double x = w.xmin + px * (w.xmax - w.xmin) / (kW - 1);
                const double y = w.ymin + (kH - 1 - py) * (w.ymax - w.ymin) / (kH - 1);
                InvResult found;
                if (invProbe(x, y, &found) != kInvInside || found.more) continue;
                bool negative = false, positive = false;
                for (int k = 0; k < found.count; ++k) {
                    negative |= found.points[k].det < near;
                    positive |= found.points[k].det > -near;
                }
                if (band < bands.zeroLevel && below != nullptr) ++*below;
                if (band < bands.zeroLevel)
                    EXPECT_TRUE(negative) << "a colour below 0 at pixel " << px << ", " << py;
                else
                    EXPECT_TRUE(positive) << "a colour above 0 at pixel " << px << ", " << py;
                ++checked;
            }
        return checked;
    }

    fs::path dir_;
    std::string file_;
    std::string typed_;
    std::deque<std::vector<std::string>> forms_;
    std::vector<gui::ModalRequest> requests_;
};

// "centrada em zero" gives eleven levels symmetric about 0 to the bit, 0 the sixth of them,
// and the diverging palette, the user having chosen none: every point's colour follows the
// levels, the legend and the readout name them, and seen closely about the folded Q4's fold
// no pixel covered by negative det J alone takes a positive band's colour, nor the other way
// round. Back to "do elemento", the picture is the first, in the start's colours.
TEST_F(PictureOptions, CentredScalePutsZeroOnABandBoundary) {
    dspGridLines = 0;
    place(kFoldedQ4);
    EXPECT_EQ(levelsNow(), std::vector<double>(sdvLevels, sdvLevels + 10));
    EXPECT_GT(expectBandsFollowTheScale(), 60);
    choose("scaleCentredItem");
    EXPECT_EQ(sclMode(), kSclCentred);
    EXPECT_EQ(value("scaleCentredItem"), "ON");
    EXPECT_EQ(value("scaleElementItem"), "OFF");
    EXPECT_EQ(value("scaleFixedItem"), "OFF");
    EXPECT_EQ(picPalette(), kPalDiverging);
    const std::vector<double> levels = levelsNow();
    ASSERT_EQ(levels.size(), 11u);
    for (int k = 0; k <= 10; ++k) EXPECT_EQ(levels[k], -levels[10 - k]) << k;
    EXPECT_EQ(levels[10], 16.0);
    EXPECT_EQ(levels[5], 0.0);
    EXPECT_GT(expectBandsFollowTheScale(), 60);
    EXPECT_TRUE(endsWith(readout(), " · escala centrada em zero")) << readout();
    std::vector<std::string> labels;
    for (double v : levels) labels.push_back(numFormat(v, 4));
    labels.push_back("0");   // the zero tick, on the sixth level
    EXPECT_EQ(legendTexts(), labels);
    EXPECT_EQ(labels[5], "0");

    // About a point of the fold (found by bisection on the line s = 0.9), on a grid fine
    // enough that the fill's interpolation along the cells' sides puts 0 where it lies.
    typed_ = "60";
    drvNumSdv(nullptr);
    ASSERT_EQ(sdvNumDiv, 60);
    double lo = -1, hi = 1, d = 0.0, fx = 0.0, fy = 0.0;
    for (int k = 0; k < 60; ++k) {
        const double mid = 0.5 * (lo + hi);
        shpDetJ(mid, 0.9, &d);
        (d > 0 ? lo : hi) = mid;
    }
    shpPosition(lo, 0.9, &fx, &fy);
    vwWindow = {fx - 0.4, fx + 0.4, fy - 0.3, fy + 0.3};
    vwFitWindow(1.0, vwWindow);
    dspRedraw();
    const int counted = expectBandsMatchTheSign(canvas(), 0.15 * 16 / 5);
    EXPECT_GE(counted, 200);

    // Back to the element's own scale, and the picture is the one before the centred scale.
    choose("scaleElementItem");
    EXPECT_EQ(sclMode(), kSclElement);
    EXPECT_EQ(picPalette(), kPalRainbow);
    EXPECT_EQ(value("scaleCentredItem"), "OFF");
    EXPECT_EQ(value("scaleElementItem"), "ON");
    EXPECT_EQ(readout().find("escala"), std::string::npos) << readout();
    vwFit();
    const QImage fitted = canvas();
    choose("scaleCentredItem");
    EXPECT_NE(canvas(), fitted);
    choose("scaleElementItem");
    EXPECT_EQ(canvas(), fitted);
}

// Elements of constant det J: under the element's scale one colour whatever the sign (the
// first band, the legend "constante"); centred on zero, the sign shows: the perfect square is
// in the top band, its clockwise mirror in the lowest, and the legend shows the ten bands.
TEST_F(PictureOptions, CentredScaleTellsInvertedFromPerfect) {
    struct Case {
        const char* what;
        std::vector<Node> nodes;
        int centredBand;
    };
    const Case cases[] = {
        {"perfect", {{1, 1}, {9, 1}, {9, 9}, {1, 9}}, 9},
        {"clockwise", {{1, 1}, {1, 9}, {9, 9}, {9, 1}}, 0},
        {"triangle, clockwise", {{1, 1}, {5, 9}, {9, 1}}, 0},
    };
    dspGridLines = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        choose("scaleElementItem");
        place(c.nodes);
        int px = 0, py = 0;
        pixelOf(4.7, 3.3, &px, &py);   // inside every case, off the grid lines
        EXPECT_EQ(bandNow(rgb(canvas(), px + 1, py)), 0);
        const std::vector<std::string> constant = legendTexts();
        ASSERT_EQ(constant.size(), 2u);
        EXPECT_EQ(constant[1], "constante");

        choose("scaleCentredItem");
        EXPECT_EQ(bandNow(rgb(canvas(), px + 1, py)), c.centredBand);
        EXPECT_EQ(legendTexts().size(), 12u);   // eleven levels and the zero tick
    }
}

// Under "centrada em zero" no band holds both signs, in any palette: the T6 whose negative
// sliver the nine bands painted as det J = +20, the distorted Q8 and a clockwise Q4 show a
// colour below 0 only where det J is negative and a colour above it only where it is
// positive, and their negative parts in colours below 0.
TEST_F(PictureOptions, ZeroIsABandBoundaryInEveryPalette) {
    const char* const palettes[] = {"paletteRainbowItem", "paletteSequentialItem",
                                    "paletteDivergingItem"};
    dspGridLines = 0;
    for (const ElementCase& c : kWithNegativeParts) {
        show(c);
        typed_ = "60";
        drvNumSdv(nullptr);
        choose("scaleCentredItem");
        for (const char* palette : palettes) {
            SCOPED_TRACE(std::string(c.what) + ", " + palette);
            choose(palette);
            EXPECT_EQ(value(palette), "ON");
            SclBands bands;
            sclBands(&bands);
            ASSERT_EQ(bands.count, 10);
            ASSERT_EQ(bands.levels[bands.zeroLevel], 0.0);
            const double band = bands.levels[10] / 5;
            int below = 0;
            EXPECT_GE(expectBandsMatchTheSign(canvas(), 0.15 * band, &below), 200);
            if (sdvDetMin < -0.15 * band) { EXPECT_GE(below, 10) << "the negative part is seen"; }
        }
    }
}

// "Marcar det J < 0" hatches the negative part and nothing else, in black and white lines: a
// pixel the hatch changes lies where the element has det J < 0 (within a pixel: a line's end
// may reach past the zero level by one), and no patch of the negative part 9 pixels across is
// left without a hatch pixel. A clockwise Q4 is hatched all over, a valid one not at all.
TEST_F(PictureOptions, HatchCoversTheNegativePartAndNothingElse) {
    std::vector<ElementCase> cases(std::begin(kWithNegativeParts), std::end(kWithNegativeParts));
    cases.insert(cases.end(), {
        {"T3, clockwise", {{1, 1}, {5, 9}, {9, 1}}, nullptr},
        {"Q4, valid", {{1, 1}, {9, 1}, {9, 9}, {1, 9}}, nullptr},
    });
    dspGridLines = 0;
    choose("scaleCentredItem");
    int allPatches = 0;
    for (const ElementCase& c : cases) {
        SCOPED_TRACE(c.what);
        show(c);
        typed_ = "60";
        drvNumSdv(nullptr);
        const QImage off = canvas();
        choose("hatch");
        EXPECT_TRUE(picOptions.hatchNegative);
        const QImage on = canvas();
        choose("hatch");
        EXPECT_EQ(canvas(), off);
        const WorldWindow& w = vwWindow;
        // det J below this counts as negative: the fill's own interpolation tolerance.
        const double near = 0.02 * std::fmax(std::fabs(sdvDetMin), std::fabs(sdvDetMax));
        const auto negativeAt = [&](int px, int py) {
            const double x = w.xmin + px * (w.xmax - w.xmin) / (kW - 1);
            const double y = w.ymin + (kH - 1 - py) * (w.ymax - w.ymin) / (kH - 1);
            InvResult found;
            if (invProbe(x, y, &found) != kInvInside) return false;
            for (int k = 0; k < found.count; ++k)
                if (found.points[k].det < near) return true;
            return found.more != 0;
        };
        int black = 0, white = 0, stray = 0;
        std::vector<char> hatched(kW * kH, 0);
        for (int py = 0; py < kH; ++py)
            for (int px = 0; px < kW; ++px) {
                const draw::Color now = rgb(on, px, py);
                if (now == rgb(off, px, py)) continue;
                hatched[py * kW + px] = 1;
                black += now == draw::kBlack;
                white += now == draw::kWhite;
                bool negative = negativeAt(px, py);
                for (int dy = -1; dy <= 1 && !negative; ++dy)
                    for (int dx = -1; dx <= 1 && !negative; ++dx)
                        negative = negativeAt(px + dx, py + dy);
                stray += !negative;
            }
        EXPECT_EQ(stray, 0) << "hatch pixels where det J is positive";
        EXPECT_EQ(black + white, std::count(hatched.begin(), hatched.end(), 1));
        // Patches 9 pixels across, every one of whose points is negative (every fourth pixel
        // probed), hold a hatch pixel.
        int patches = 0, bare = 0;
        for (int py = 5; py + 5 < kH; py += 9)
            for (int px = 5; px + 5 < kW; px += 9) {
                bool negative = true;
                for (int dy = -4; dy <= 4 && negative; dy += 4)
                    for (int dx = -4; dx <= 4 && negative; dx += 4) {
                        const double x = w.xmin + (px + dx) * (w.xmax - w.xmin) / (kW - 1);
                        const double y = w.ymin + (kH - 1 - py - dy) * (w.ymax - w.ymin) / (kH - 1);
                        InvResult found;
                        negative = invProbe(x, y, &found) == kInvInside && found.count > 0 &&
                                   found.points[0].det < -near;
                    }
                if (!negative) continue;
                ++patches;
                bool any = false;
                for (int dy = -4; dy <= 4; ++dy)
                    for (int dx = -4; dx <= 4; ++dx) any |= hatched[(py + dy) * kW + px + dx] != 0;
                bare += !any;
            }
        allPatches += patches;
        if (sdvDetMin < -near) {
            EXPECT_GT(black, 0);
            EXPECT_GT(white, 0);
        } else {
            EXPECT_EQ(black + white, 0);
        }
        EXPECT_EQ(bare, 0) << "of " << patches << " negative patches";
        std::printf("%s: %d black, %d white hatch pixels, %d negative patches\n", c.what, black,
                    white, patches);
    }
    EXPECT_GT(allPatches, 100);
}

// Automatic grid lines on the element canvas: at n = 10 every line, as with the lines on; at
// n = 2000 (cells of a fraction of a pixel) the picture with the lines off plus the element's
// outline in black, the bands showing as they do without lines.
TEST_F(PictureOptions, AutomaticGridLinesLeaveTheBandsVisible) {
    load("q8-distorted.dat");
    for (int n : {10, 2000}) {
        SCOPED_TRACE(n);
        typed_ = std::to_string(n);
        drvNumSdv(nullptr);
        ASSERT_EQ(sdvNumDiv, n);
        const QImage lines = canvas();
        choose("gridLinesItem");   // off
        const QImage none = canvas();
        choose("gridAutoItem");
        const QImage automatic = canvas();
        choose("gridLinesItem");   // on
        EXPECT_EQ(canvas(), lines);
        if (n == 10) {
            EXPECT_EQ(automatic, lines);
            continue;
        }
        int outline = 0, other = 0, banded = 0, bandedWithout = 0, bandedUnder = 0;
        for (int py = 0; py < kH; ++py)
            for (int px = 0; px < kW; ++px) {
                const draw::Color a = rgb(automatic, px, py), b = rgb(none, px, py);
                banded += bandNow(a) >= 0;
                bandedWithout += bandNow(b) >= 0;
                bandedUnder += bandNow(rgb(lines, px, py)) >= 0;
                if (a == b) continue;
                (a == draw::kBlack ? outline : other) += 1;
            }
        EXPECT_GT(outline, 200);
        EXPECT_EQ(other, 0);
        EXPECT_GT(banded, bandedWithout * 95 / 100);
        EXPECT_LT(bandedUnder, banded / 2) << "all the lines bury the bands";
    }
}

// "fixa..." offers the limits of the levels in use; OK as they came locks them, 0 a level
// between limits of opposite signs, and a drag (past them: the end colour, never a gap), a
// new n and a load keep them; typed limits of one sign lock ten levels from one to the other.
TEST_F(PictureOptions, FixedScaleKeepsItsLevels) {
    dspGridLines = 0;
    place(kFoldedQ4);
    chooseFixed({});
    // The element's levels straddle 0 without it: locked from their ends with 0 a level, five
    // bands of a fifth of 16 above it and one band below it.
    const std::vector<double> locked = levelsNow();
    expectLevels(locked, {-4, 0, 3.2, 6.4, 9.6, 12.8, 16});
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_EQ(requests_[0].title, "Escala fixa");
    EXPECT_EQ(requests_[0].texts, (std::vector<std::string>{"-4", "16"}));
    EXPECT_EQ(sclMode(), kSclFixed);
    EXPECT_EQ(value("scaleFixedItem"), "ON");
    EXPECT_EQ(value("scaleElementItem"), "OFF");
    EXPECT_EQ(levelsNow(), locked);
    EXPECT_TRUE(endsWith(readout(), " · escala fixa -4 a 16")) << readout();

    // Node 3 dragged from (4, 4) out to (12, 12): det J reaches 28, beyond the top level.
    int px = 0, py = 0, tx = 0, ty = 0;
    pixelOf(4, 4, &px, &py);
    pixelOf(12, 12, &tx, &ty);
    gui::canvasButton(drvDataScreen, gui::kButtonLeft, 1, px, py);
    ASSERT_EQ(pckDragging, 1);
    gui::canvasMotion(drvDataScreen, tx, ty);
    gui::canvasButton(drvDataScreen, gui::kButtonLeft, 0, tx, ty);
    ASSERT_GT(sdvDetMax, 20.0);
    EXPECT_EQ(levelsNow(), locked);
    vwFit();
    EXPECT_GT(expectBandsFollowTheScale(), 60);
    // No gap: every point of the element is band-coloured.
    const QImage dragged = canvas();
    int gaps = 0;
    for (int i = 0; i <= 40; ++i)
        for (int j = 0; j <= 40; ++j) {
            double x = 0.0, y = 0.0;
            shpPosition(-0.95 + i * 0.0475, -0.95 + j * 0.0475, &x, &y);
            pixelOf(x, y, &px, &py);
            gaps += bandNow(rgb(dragged, px, py)) < 0;
        }
    EXPECT_LE(gaps, 12) << "only at the node marks";

    typed_ = "20";
    drvNumSdv(nullptr);
    ASSERT_EQ(sdvNumDiv, 20);
    EXPECT_EQ(levelsNow(), locked);
    load("q8-distorted.dat");
    ASSERT_EQ(elmNumNodes, 8);
    EXPECT_EQ(levelsNow(), locked);
    EXPECT_EQ(legendTexts(), (std::vector<std::string>{"-4", "0", "3.2", "6.4", "9.6", "12.8",
                                                        "16", "0"}));
    EXPECT_GT(expectBandsFollowTheScale(), 60);

    chooseFixed({"-5", "20"});   // round steps of 5
    const std::vector<double> typed = levelsNow();
    expectLevels(typed, {-5, 0, 5, 10, 15, 20});
    chooseFixed({"-3", "17"});   // no round step fits: five bands of a fifth of 17 above 0
    expectLevels(levelsNow(), {-3, 0, 3.4, 6.8, 10.2, 13.6, 17});
    chooseFixed({"2", "20"});   // one sign: ten levels evenly from one limit to the other
    const std::vector<double> even = levelsNow();
    ASSERT_EQ(even.size(), 10u);
    for (int k = 1; k <= 8; ++k) EXPECT_NEAR(even[k], 2.0 + k * 2.0, 1e-12) << k;
    EXPECT_EQ(even[9], 20.0);
    chooseFixed({"-30", "17"});
    expectLevels(levelsNow(), {-30, -24, -18, -12, -6, 0, 6, 12, 17});
    chooseFixed({"-5", "20"});
    EXPECT_TRUE(endsWith(readout(), " · escala fixa -5 a 20")) << readout();
    EXPECT_GT(expectBandsFollowTheScale(), 60);
}

// Typed limits that steps of 1, 2 or 5 times a power of ten cut into 4 to 10 bands get those
// round levels, the most bands that fit (with 0 a level and at most five bands on a side when
// the limits straddle it); others get the levels of before.
TEST(FixedScale, RoundLevelsForTypedLimits) {
    struct Case {
        double lo, hi;
        std::vector<double> levels;   // empty: no round step fits
    };
    const Case cases[] = {
        {-20, 20, {-20, -15, -10, -5, 0, 5, 10, 15, 20}},   // eight bands of 5
        {0, 1, {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1}},
        {0, 100, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},
        {-1, 1, {-1, -0.8, -0.6, -0.4, -0.2, 0, 0.2, 0.4, 0.6, 0.8, 1}},
        {-0.5, 2, {-0.5, 0, 0.5, 1, 1.5, 2}},               // 0.25 is no round step
        {3, 23, {3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23}},   // limits not on the steps
        {1000, 1600, {1000, 1100, 1200, 1300, 1400, 1500, 1600}},
        {-30, 20, {-30, -20, -10, 0, 10, 20}},   // steps of 5 would put six bands below 0
        {0, 3, {0, 0.5, 1, 1.5, 2, 2.5, 3}},
        {0, 7, {0, 1, 2, 3, 4, 5, 6, 7}},
        {0.1, 0.13, {0.1, 0.105, 0.11, 0.115, 0.12, 0.125, 0.13}},
        {0, 13, {}},     // 13 bands of 1, 6.5 of 2: none
        {0, 0.37, {}},
        {-3, 17, {}},    // 0 would lie inside a band
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lo) + " to " + std::to_string(c.hi));
        ASSERT_EQ(sclFixRange(c.lo, c.hi), kSclFixOk);
        const std::vector<double> levels = levelsNow();
        if (c.levels.empty()) {
            EXPECT_TRUE(levels.size() == 10u || levels.front() < 0.0) << levels.size();
            continue;
        }
        expectLevels(levels, c.levels);
        for (std::size_t k = 0; k < levels.size(); ++k)
            EXPECT_EQ(numFormat(levels[k], 4), numFormat(c.levels[k], 4)) << "level " << k;
    }
    sclReset();
}

// Limits that cannot make a scale are refused with a message box, and nothing changes: the
// scale in use, its levels, its item's mark. Cancel changes nothing without a word.
TEST_F(PictureOptions, FixedScaleRefusesUnusableLimits) {
    struct Case {
        std::vector<std::string> typed;
        const char* message;   // found in the message box's text
    };
    const Case cases[] = {
        {{"abc", "20"}, "O mínimo não é um número: \"abc\""},
        {{"-5", "1,5"}, "O máximo não é um número: \"1,5\""},
        {{"1e999", "2"}, "O mínimo não é um número finito"},
        {{"-5", "nan"}, "O máximo não é um número finito"},
        {{"20", "-5"}, "O mínimo (20) deve ser menor que o máximo (-5)"},
        {{"5", "5"}, "O mínimo (5) deve ser menor que o máximo (5)"},
        {{"-1e308", "1e308"}, "afastados demais"},
        {{"1", "1.0000000000000002"}, "próximos demais"},
        {{"", ""}, "O mínimo não é um número"},
    };
    place(kFoldedQ4);
    choose("scaleCentredItem");
    const std::vector<double> centred = levelsNow();
    const QImage picture = canvas();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed[0] + " / " + c.typed[1]);
        requests_.clear();
        chooseFixed(c.typed);
        ASSERT_EQ(requests_.size(), 2u);
        EXPECT_EQ(requests_[1].kind, gui::ModalRequest::Kind::Message);
        EXPECT_EQ(requests_[1].title, kMsgErrorTitle);
        EXPECT_NE(requests_[1].text.find(c.message), std::string::npos) << requests_[1].text;
        EXPECT_NE(requests_[1].text.find("A escala não foi alterada."), std::string::npos);
        EXPECT_EQ(sclMode(), kSclCentred);
        EXPECT_EQ(levelsNow(), centred);
        EXPECT_EQ(value("scaleFixedItem"), "OFF");
        EXPECT_EQ(value("scaleCentredItem"), "ON");
    }
    requests_.clear();
    choose("scaleFixedItem");   // no form answer queued: cancelled
    EXPECT_EQ(requests_.size(), 1u);
    EXPECT_EQ(sclMode(), kSclCentred);
    EXPECT_EQ(value("scaleFixedItem"), "OFF");
    EXPECT_EQ(canvas(), picture);

    // A constant element's own levels have no width: confirmed as they came, refused.
    choose("scaleElementItem");
    load("q4.dat");
    requests_.clear();
    chooseFixed({});
    ASSERT_EQ(requests_.size(), 2u);
    EXPECT_EQ(requests_[0].texts, (std::vector<std::string>{"16", "16"}));
    EXPECT_NE(requests_[1].text.find("O mínimo (16) deve ser menor que o máximo (16)"),
              std::string::npos);
    EXPECT_EQ(sclMode(), kSclElement);
}

// A drag's motion with the colours following it redraws the moved element in full (the very
// picture dspRedraw gives), band pixels included; without them the rubber band leaves every
// band pixel as it was. The release ends both the same. Turned on during a drag, the option
// waits for the next drag.
TEST_F(PictureOptions, ColoursFollowTheDragOnRequest) {
    QImage released[2];
    for (int follow = 0; follow <= 1; ++follow) {
        SCOPED_TRACE(follow ? "colours follow" : "rubber band");
        if (follow) choose("follow");
        EXPECT_EQ(pckColoursFollow, follow);
        place(kFoldedQ4);
        const QImage before = canvas();
        int px = 0, py = 0, tx = 0, ty = 0;
        pixelOf(4, 4, &px, &py);
        pixelOf(7, 6, &tx, &ty);
        gui::canvasButton(drvDataScreen, gui::kButtonLeft, 1, px, py);
        ASSERT_EQ(pckDragging, 1);
        gui::canvasMotion(drvDataScreen, tx, ty);
        const QImage during = canvas();
        // Pixels that changed otherwise than the rubber band's XOR with white changes them.
        int recoloured = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const draw::Color a = rgb(before, x, y), b = rgb(during, x, y);
                recoloured += a != b && b != (a ^ draw::kWhite);
            }
        if (follow) {
            EXPECT_GT(recoloured, 2000);
            dspRedraw();
            EXPECT_EQ(canvas(), during);
        } else {
            EXPECT_EQ(recoloured, 0);
        }
        gui::canvasButton(drvDataScreen, gui::kButtonLeft, 0, tx, ty);
        released[follow] = canvas();
    }
    EXPECT_EQ(released[0], released[1]);

    // On since the previous drag; off in the middle of this one: its motions still redraw.
    place(kFoldedQ4);
    int px = 0, py = 0;
    pixelOf(4, 4, &px, &py);
    gui::canvasButton(drvDataScreen, gui::kButtonLeft, 1, px, py);
    gui::canvasMotion(drvDataScreen, px + 30, py - 20);
    choose("follow");
    EXPECT_EQ(pckColoursFollow, 0);
    gui::canvasMotion(drvDataScreen, px + 60, py - 40);
    const QImage during = canvas();
    dspRedraw();
    EXPECT_EQ(canvas(), during);
    gui::canvasButton(drvDataScreen, gui::kButtonLeft, 0, px + 60, py - 40);
    EXPECT_EQ(pckDragging, 0);
}

// Each node's number beside its mark, black on white over whatever lies there, in the canvas's
// texts; off again, the picture is the one without them. Copies of the picture hold them too.
TEST_F(PictureOptions, NodeNumbersBesideTheMarks) {
    load("q8-distorted.dat");
    const QImage off = canvas();
    EXPECT_TRUE(draw::canvasTexts(dspCanvas).empty());
    choose("numbers");
    EXPECT_EQ(nnrShown, 1);
    const QImage on = canvas();
    const std::vector<draw::TextRecord>& texts = draw::canvasTexts(dspCanvas);
    ASSERT_EQ(texts.size(), 8u);
    int overBands = 0;
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i + 1);
        const draw::TextRecord& t = texts[i];
        EXPECT_EQ(t.text, std::to_string(i + 1));
        // Beside the mark, clear of it: the digit's cell, 6 columns right of the text's start
        // and 8 rows above its base line, lies within 20 pixels of the node and outside the
        // 7 x 7 mark.
        int px = 0, py = 0;
        pixelOf(elmNodes[i].x, elmNodes[i].y, &px, &py);
        const int left = t.x, right = t.x + 5, top = t.y - 8, bottom = t.y;
        EXPECT_LE(std::max(std::abs(left - px), std::abs(right - px)), 20);
        EXPECT_LE(std::max(std::abs(top - py), std::abs(bottom - py)), 20);
        EXPECT_TRUE(left > px + 3 || right < px - 3 || top > py + 3 || bottom < py - 3);
        // The cell, whole on the canvas: black and white only, some of each.
        ASSERT_TRUE(left >= 0 && right < kW && top >= 0 && bottom < kH);
        int black = 0, white = 0, other = 0, banded = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) {
                const draw::Color c = rgb(on, x, y);
                black += c == draw::kBlack;
                white += c == draw::kWhite;
                other += c != draw::kBlack && c != draw::kWhite;
                banded += bandNow(rgb(off, x, y)) >= 0;
            }
        EXPECT_GE(black, 5);
        EXPECT_GE(white, 10);
        EXPECT_EQ(other, 0);
        overBands += banded > 10;
    }
    EXPECT_GE(overBands, 3);   // the numbers inside the element lie over the bands

    // An exported PNG is the canvas's picture, numbers included. A hard copy of twice the size
    // holds them too, on boxes at its scale: it differs from the copy without them in black and
    // white pixels only.
    const fs::path png = dir_ / "numbers.png";
    ASSERT_EQ(expWriteFile(png.string()), kExpWritten);
    EXPECT_EQ(QImage(QString::fromStdString(png.string())).convertToFormat(on.format()), on);
    const QImage withNumbers = draw::hardcopyToImage(2 * kW, 2 * kH, dspCanvas, dspRedraw);
    choose("numbers");
    EXPECT_EQ(nnrShown, 0);
    EXPECT_EQ(canvas(), off);
    const QImage without = draw::hardcopyToImage(2 * kW, 2 * kH, dspCanvas, dspRedraw);
    int changed = 0, white = 0;
    for (int y = 0; y < 2 * kH; ++y)
        for (int x = 0; x < 2 * kW; ++x) {
            if (withNumbers.pixel(x, y) == without.pixel(x, y)) continue;
            ++changed;
            const draw::Color c = rgb(withNumbers, x, y);
            EXPECT_TRUE(c == draw::kBlack || c == draw::kWhite) << x << ", " << y;
            white += c == draw::kWhite;
        }
    EXPECT_GT(white, 1000);   // boxes of twice the screen's size
    EXPECT_GT(changed - white, 80);
}

// The shipped layout has every option on the menu "Vista", off at start, the element's own
// scale marked, each item bound to its action.
TEST(PictureOptionsLayout, ShippedMenuHoldsTheOptions) {
    ASSERT_TRUE(openTestShell(std::string(ZEMLO_SOURCE_DIR) + "/res/zemlo.led", kW, kH));
    struct Item {
        const char* name;   // "" for an unnamed item, found by its action
        const char* action;
        const char* title;
        const char* value;
        const char* accel;   // with Ctrl: no option takes a plain key of the canvas
    };
    const Item items[] = {
        {"scaleElementItem", "drvScaleElement", "do elemento", "ON", "Ctrl+1"},
        {"scaleCentredItem", "drvScaleCentred", "centrada em zero", "OFF", "Ctrl+2"},
        {"scaleFixedItem", "drvScaleFixed", "fixa...", "OFF", "Ctrl+3"},
        {"", "drvMinMark", "Marcar o mínimo de det J", "OFF", "Ctrl+M"},
        {"", "drvNodeNumbers", "Números dos nós", "OFF", "Ctrl+N"},
        {"", "drvDragColours", "Cores durante o arraste", "OFF", "Ctrl+D"},
        {"", "drvNodeRegion", "Região válida do nó", "OFF", "Ctrl+R"},
        {"jacobianItem", "drvJacobianMatrix", "Matriz jacobiana", "OFF", "Ctrl+K"},
        {"colorDetJItem", "drvColorDetJ", "det J", "ON", ""},
        {"colorShapeItem", "drvColorShape", "função de forma N_k...", "OFF", ""},
        {"paletteRainbowItem", "drvPaletteRainbow", "arco-íris", "ON", ""},
        {"paletteSequentialItem", "drvPaletteSequential", "sequencial", "OFF", ""},
        {"paletteDivergingItem", "drvPaletteDiverging", "divergente", "OFF", ""},
        {"gridLinesItem", "drvGridLines", "Linhas da grade", "ON", ""},
        {"gridAutoItem", "drvGridAuto", "Linhas da grade automáticas", "OFF", ""},
    };
    // Every item of the menu bar's menus, depth first.
    std::vector<gui::Handle> found;
    std::vector<gui::Handle> todo = {gui::getHandle(gui::getAttribute(gui::getHandle("main"), "MENU"))};
    while (!todo.empty()) {
        gui::Handle e = todo.back();
        todo.pop_back();
        if (e == nullptr) continue;
        if (e->kind == "item") found.push_back(e);
        todo.insert(todo.end(), e->children.begin(), e->children.end());
    }
    for (const Item& item : items) {
        SCOPED_TRACE(item.action);
        auto it = std::find_if(found.begin(), found.end(), [&](gui::Handle h) {
            return gui::getAttribute(h, "ACTION") == item.action;
        });
        ASSERT_NE(it, found.end());
        if (*item.name != '\0') {
            EXPECT_EQ(gui::getHandle(item.name), *it);
        }
        EXPECT_EQ(gui::getAttribute(*it, "TITLE"), item.title);
        EXPECT_EQ(gui::getAttribute(*it, "VALUE"), item.value);
        EXPECT_EQ(gui::getAttribute(*it, "ACCEL"), item.accel);
        EXPECT_TRUE(static_cast<QAction*>((*it)->native)->isCheckable());
    }
    EXPECT_EQ(sclMode(), kSclElement);
    EXPECT_EQ(nnrShown, 0);
    EXPECT_EQ(pckColoursFollow, 0);
    EXPECT_EQ(nrgShown, 0);
    EXPECT_EQ(jcvShown, 0);
    EXPECT_EQ(cbyQuantity(), kCbyDetJ);
    EXPECT_EQ(iptRuleName(), "");
    // The points' submenu: one item per rule, "desligado" on.
    for (const char* name : {"pointsOffItem", "pointsNodesItem", "points1x1Item", "points2x2Item",
                             "points3x3Item", "points4x4Item", "points1Item", "points3Item",
                             "points6Item", "points7Item", "points12Item"}) {
        gui::Handle h = gui::getHandle(name);
        ASSERT_NE(h, nullptr) << name;
        EXPECT_EQ(gui::getAttribute(h, "ACTION"), "drvPoints");
        EXPECT_EQ(gui::getAttribute(h, "VALUE"), std::string(name) == "pointsOffItem" ? "ON" : "OFF");
    }
    closeTestShell();
}

}  // namespace
