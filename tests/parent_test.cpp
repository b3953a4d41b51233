// The parent view beside the element, the linked pointers between the two canvases and the
// minimum's marker, driven through the program's own start-up, menu items and canvas events;
// and the element's picture unchanged by all of them while they are off or absent.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <QAction>
#include <QImage>
#include <QWidget>

#include "display/bands.h"
#include "display/legend.h"
#include "display/minmark.h"
#include "display/parent.h"
#include "display/readout.h"
#include "display/refresh.h"
#include "display/scale.h"
#include "display/zerolevel.h"
#include "element/certify/bounds.h"
#include "element/actions/element_actions.h"
#include "element/grid/gridshape.h"
#include "element/probe/invmap.h"
#include "element/numtext.h"
#include "element/grid/subdiv.h"
#include "test_shell.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// The program's elements with the callbacks of the shipped layout and the view options' items.
const char* const kBase =
    "topmsg = label(\"inicio\")\n"
    "datascreen = canvas[RASTERSIZE=400x300, RESIZE_CB=drvResize, BUTTON_CB=drvMouseBt,\n"
    "                    MOTION_CB=drvMouseMv, K_ANY=drvKeyCrtl, LEAVEWINDOW_CB=drvProbeLeave]"
    "(drvRedisplay)\n"
    "zero = item[AUTOTOGGLE=YES, VALUE=OFF](\"det J = 0\", drvZeroLevel)\n"
    "minimum = item[AUTOTOGGLE=YES, VALUE=OFF](\"Marcar o mínimo de det J\", drvMinMark)\n"
    "hatch = item[AUTOTOGGLE=YES, VALUE=OFF](\"Marcar det J < 0\", drvHatchNegative)\n"
    "gridLinesItem = item[AUTOTOGGLE=YES, VALUE=ON](\"Linhas da grade\", drvGridLines)\n"
    "gridAutoItem = item[AUTOTOGGLE=YES, VALUE=OFF](\"automáticas\", drvGridAuto)\n"
    "vista = menu(zero, minimum, hatch, gridLinesItem, gridAutoItem)\n"
    "bar = menu(submenu(\"Vista\", vista))\n"
    "readout = label[EXPAND=HORIZONTAL](\"\")\n";
// How many of a picture's pixels have the colour of a band.
int bandedPixels(const QImage& img) {
    int count = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) count += bandOf(rgb(img, x, y)) >= 0;
    return count;
}

// With the parent view beside the canvas, at the shipped layout's size.
const std::string kWithParent = std::string(kBase) +
    "parent = canvas[RASTERSIZE=160x160, EXPAND=NO, CANFOCUS=NO, RESIZE_CB=drvParentResize,\n"
    "                MOTION_CB=drvParentMotion, LEAVEWINDOW_CB=drvParentLeave]"
    "(drvParentRedisplay)\n"
    "main = dialog[TITLE=zemlo, MENU=bar](vbox(topmsg, hbox(datascreen, vbox(parent, fill())), "
    "readout))\n";
// Without it.
const std::string kWithout =
    std::string(kBase) + "main = dialog[TITLE=zemlo, MENU=bar](vbox(topmsg, datascreen, readout))\n";

// The quarter-point T6: node 4 beyond the quarter point of side 1-2, next to node 1.
const std::vector<Node> kQuarterPointT6 = {{1, 1}, {9, 1}, {5, 8}, {2.5, 1}, {7, 4.5}, {3, 4.5}};
// A Q8 whose mid-side nodes are moved about: det J is smallest inside the element, at
// (r, s) near (-0.36, -0.29).
const std::vector<Node> kInnerMinimumQ8 = {{1, 1},   {9, 1},   {9, 9}, {1, 9},
                                           {5.5, 0.5}, {7, 4.5}, {4, 7}, {-1, 5.5}};
// An arrowhead: the notch is covered twice, (3, 3) by (r, s) = (0, 0) and (0.5, 0.5).
const std::vector<Node> kArrowhead = {{0, 0}, {10, 0}, {2, 2}, {0, 10}};

class Parent : public ::testing::Test {
protected:
    // Opens the program on a layout text, or on the shipped layout file when layout is empty.
    void open(const std::string& layout) {
        if (layout.empty()) {
            ASSERT_TRUE(openTestShell(std::string(ZEMLO_SOURCE_DIR) + "/res/zemlo.led", 400, 300));
        } else {
            dir_ = makeScratchFolder("parent");
            ASSERT_FALSE(dir_.empty());
            const fs::path file = dir_ / "zemlo.led";
            std::ofstream(file) << layout;
            ASSERT_TRUE(openTestShell(file.string(), 400, 300));
        }
        gui::setModalAnswerer([this](const gui::ModalRequest& r) {
            gui::ModalAnswer a;
            a.status = r.kind == gui::ModalRequest::Kind::FileOpen && !next_.empty() ? 0 : -1;
            a.path = next_;
            a.button = 2;   // opening another file discards unsaved changes
            return a;
        });
    }
    void TearDown() override {
        closeTestShell();
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    void load(const std::string& path) {
        next_ = path;
        drvRead(nullptr);
    }
    // An element given by its nodes, as a load leaves it: rebuilt, fitted, every view refreshed.
    void place(const std::vector<Node>& nodes) {
        placeElement(nodes);
    }
    // Chooses a menu item of the view options, as the user does.
    void choose(const char* item) { chooseItem(item); }
    QImage canvas() const { return draw::canvasImage(dspCanvas)->copy(); }
    QImage parentView() const { return draw::canvasImage(prnCanvas)->copy(); }
    std::string readout() const { return gui::getAttribute(rdoLabel, "TITLE"); }

    // The window-layer pixel of a world point of the drawing canvas.
    void pixelOf(double x, double y, int* px, int* py) const {
        canvasPixelOf(x, y, 400, 300, px, py);
    }

    fs::path dir_;
    std::string next_;
};

// The pixels about (x, y), for a failure's message: '#' black, '.' white, 'o' any other colour.
std::string around(const QImage& img, int x, int y) {
    std::string text = "\n";
    for (int dy = -7; dy <= 7; ++dy, text += '\n')
        for (int dx = -7; dx <= 7; ++dx) {
            const draw::Color c = img.valid(x + dx, y + dy) ? rgb(img, x + dx, y + dy) : -1;
            text += c == draw::kBlack ? '#' : c == draw::kWhite ? '.' : 'o';
        }
    return text;
}

// The marker's look about a pixel: a black centre, a white ring three pixels out and black
// five out, each the same on all four sides; centred on (x, y) or on a neighbouring pixel,
// since a point on the border between two pixels may be rounded to either.
::testing::AssertionResult markerAt(const QImage& img, int x, int y) {
    auto is = [&](int cx, int cy, int dx, int dy, draw::Color c) {
        return img.valid(cx + dx, cy + dy) && rgb(img, cx + dx, cy + dy) == c;
    };
    for (int cy = y - 1; cy <= y + 1; ++cy)
        for (int cx = x - 1; cx <= x + 1; ++cx) {
            bool ok = is(cx, cy, 0, 0, draw::kBlack);
            for (const auto& d : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                ok = ok && is(cx, cy, 3 * d.first, 3 * d.second, draw::kWhite) &&
                     is(cx, cy, 5 * d.first, 5 * d.second, draw::kBlack);
            if (ok) return ::testing::AssertionSuccess();
        }
    return ::testing::AssertionFailure() << "no marker at " << x << ", " << y << around(img, x, y);
}

// A cross drawn in XOR about (x, y), 25 pixels across: along both axes, three to twelve
// pixels out, its arms' cores change by 0x7F7F7F and their sides (a pixel to either side) are
// inverted; the point itself and the pixels just beyond the arms stay as they were.
::testing::AssertionResult crossAt(const QImage& now, const QImage& before, int x, int y) {
    if (now.pixel(x, y) != before.pixel(x, y))
        return ::testing::AssertionFailure() << "the pointed pixel changed";
    for (const auto& d : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        for (int k : {4, 7, 12}) {
            const int px = x + k * d.first, py = y + k * d.second;
            if (rgb(now, px, py) != (rgb(before, px, py) ^ 0x7F7F7F))
                return ::testing::AssertionFailure() << "no core at " << px << "," << py;
            for (int side : {-1, 1}) {
                const int sx = px + side * d.second, sy = py + side * d.first;
                if (rgb(now, sx, sy) != (rgb(before, sx, sy) ^ 0xFFFFFF))
                    return ::testing::AssertionFailure() << "side not inverted at " << sx << ","
                                                         << sy;
            }
        }
        const int ox = x + 14 * d.first, oy = y + 14 * d.second;
        if (rgb(now, ox, oy) != rgb(before, ox, oy))
            return ::testing::AssertionFailure() << "an arm longer than 12 at " << ox << "," << oy;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

// The quarter-point T6 reads invalid, and in the parent view of the shipped layout, at its
// size there, the part where det J < 0, a sliver below a pixel on the fitted drawing canvas,
// is a strip at node 1's corner in the first band's colour.
TEST_F(Parent, QuarterPointSliverIsVisible) {
    open("");
    ASSERT_NE(prnCanvas, nullptr);
    place(kQuarterPointT6);
    ASSERT_EQ(bdsVerdict(bdsBounds), kBdsInvalid);
    ASSERT_LT(sdvDetMin, 0.0);
    const QImage img = parentView();
    ASSERT_EQ(img.size(), QSize(160, 160));
    int nx, ny;
    parentPixelOf(1.0, 0.0, &nx, &ny);   // node 1
    // Pixels whose parametric point has det J clearly below 0 (a margin of a pixel's worth of
    // band edge) must show the first band's colour; there must be a strip of them.
    int negative = 0, wrong = 0;
    for (int y = ny - 40; y <= ny; ++y)
        for (int x = nx - 40; x <= nx; ++x) {
            double r, s, det;
            ASSERT_TRUE(prnPixelToParam(x, y, &r, &s));
            if (r < 0 || s < 0 || r + s > 1 || !shpDetJ(r, s, &det)) continue;
            if (det < 0.1 * sdvDetMin) {
                ++negative;
                wrong += rgb(img, x, y) != bndColors[0] && qGray(img.pixel(x, y)) > 60;
            }
        }
    EXPECT_GE(negative, 30);
    EXPECT_LE(wrong, negative / 10);
}

// The parent view's bands are, pixel for pixel, the element's own fill of the same grid laid
// into the parent element: the drawing's fill, every sample moved to its (r, s) and every node
// to its parametric position, on a canvas of the view's size and window. Under the element's
// colour scale and the centred one, at two n, grid lines hidden; black pixels (the view's
// outline and node numbers) are left out.
TEST_F(Parent, BandsAreTheElementsFillInTheParentElement) {
    open(kWithParent);
    dspGridLines = 0;
    for (const char* file : {"q8-distorted.dat", "t6-distorted.dat", "t10-distorted.dat"})
        for (const int n : {10, 37})
            for (const SclMode mode : {kSclElement, kSclCentred}) {
                SCOPED_TRACE(std::string(file) + ", n = " + std::to_string(n) + ", scale " +
                             std::to_string(mode));
                load(example(file));
                sdvSetNumDiv(n);
                sclSetMode(mode);
                rfsViewsChanged(kRfsRedraw);
                const QImage got = parentView();
                double x0, x1, y0, y1;
                draw::activate(prnCanvas);
                draw::getWindow(&x0, &x1, &y0, &y1);
                // The grid laid into the parent element: det J and the levels stay the element's.
                const bool tri = elmFamily() == 1;
                std::vector<double> along(n + 1);
                grdAlong(n, tri, along.data());
                for (int i = 0; i <= n; ++i)
                    for (int j = 0; j < grdRowLength(n, tri, i); ++j)
                        grdSampleParam(n, tri, along.data(), i, j, &sdvGrid[i][j].x,
                                       &sdvGrid[i][j].y);
                const ElementType* type = shpTypeOf(elmNumNodes);
                for (int k = 0; k < type->count; ++k)
                    elmNodes[k] = {type->nodes[k][0], type->nodes[k][1]};
                draw::Canvas* reference = draw::createImageCanvas(got.width(), got.height());
                draw::activate(reference);
                draw::clipArea(0, got.width() - 1, 0, got.height() - 1);
                draw::setViewport(0, got.width() - 1, 0, got.height() - 1);
                draw::setWindow(x0, x1, y0, y1);
                dspSetupCanvas();
                dspRedraw();
                const QImage want = draw::canvasImage(reference)->copy();
                draw::killCanvas(reference);
                draw::activate(dspCanvas);
                int compared = 0, differing = 0;
                for (int y = 0; y < got.height(); ++y)
                    for (int x = 0; x < got.width(); ++x) {
                        if (rgb(got, x, y) == draw::kBlack) continue;
                        ++compared;
                        if (got.pixel(x, y) != want.pixel(x, y) && ++differing <= 5)
                            ADD_FAILURE() << "pixel " << x << ", " << y;
                    }
                EXPECT_EQ(differing, 0);
                EXPECT_GT(compared, got.width() * got.height() / 2);
            }
}

// The parent view shows the grid lines and numbers every node at its parametric position.
TEST_F(Parent, GridLinesNodesAndNumbers) {
    open(kWithParent);
    for (const char* file : {"q8-distorted.dat", "t6-distorted.dat", "q9-distorted.dat"}) {
        SCOPED_TRACE(file);
        load(example(file));
        const QImage img = parentView();
        const int n = sdvNumDiv;
        const bool tri = elmFamily() == 1;
        std::vector<double> along(n + 1);
        grdAlong(n, tri, along.data());
        // Grid lines: the line r = along[1] (quadrilaterals) or s = 1/n (triangles) is black
        // halfway along.
        int gx, gy;
        if (tri) parentPixelOf(0.5 - 0.5 / n, 1.0 / n, &gx, &gy);
        else parentPixelOf(along[1], 0.05, &gx, &gy);
        EXPECT_EQ(rgb(img, gx, gy), draw::kBlack);
        // A red mark on every node, and its number drawn beside it.
        const ElementType* type = shpTypeOf(elmNumNodes);
        std::vector<std::string> numbers;
        for (const draw::TextRecord& t : draw::canvasTexts(prnCanvas)) numbers.push_back(t.text);
        ASSERT_EQ(numbers.size(), static_cast<std::size_t>(type->count));
        for (int k = 0; k < type->count; ++k) {
            int px, py;
            parentPixelOf(type->nodes[k][0], type->nodes[k][1], &px, &py);
            EXPECT_EQ(rgb(img, px, py), draw::kRed) << "node " << k + 1;
            EXPECT_EQ(numbers[k], std::to_string(k + 1));
            const draw::TextRecord& t = draw::canvasTexts(prnCanvas)[k];
            EXPECT_LT(std::hypot(t.x - px, t.y - py), 22.0) << "number of node " << k + 1;
        }
    }
    // Without an element: blank.
    elmNumNodes = 0;
    rfsElementChanged();
    const QImage blank = parentView();
    for (int y = 0; y < blank.height(); y += 3)
        for (int x = 0; x < blank.width(); x += 3) ASSERT_EQ(rgb(blank, x, y), draw::kWhite);
}

// The option marks the certified minimum at x(minR, minS) on the drawing canvas and at
// (minR, minS) in the parent view, with the value beside it, for a minimum at a corner of the
// parent element and one inside it; the marker follows the element; off again, both pictures
// are as they were.
TEST_F(Parent, MinimumMarked) {
    open(kWithParent);
    struct Case {
        const char* what;
        const char* file;
        std::vector<Node> nodes;
        bool interior;
    };
    const Case cases[] = {
        {"q8-distorted: on a side", "q8-distorted.dat", {}, false},
        {"quarter-point T6: at a corner", nullptr, kQuarterPointT6, false},
        {"Q8 with its minimum inside", nullptr, kInnerMinimumQ8, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.file != nullptr) load(example(c.file));
        else place(c.nodes);
        ASSERT_TRUE(bdsBounds.ok);
        const double r = bdsBounds.minR, s = bdsBounds.minS;
        const bool onBoundary = elmFamily() == 1 ? (r == 0 || s == 0 || r + s == 1)
                                                 : (std::fabs(r) == 1 || std::fabs(s) == 1);
        EXPECT_EQ(onBoundary, !c.interior) << r << ", " << s;
        const QImage offCanvas = canvas(), offParent = parentView();
        choose("minimum");
        ASSERT_EQ(mmkShown, 1);
        double x, y;
        ASSERT_TRUE(shpPosition(r, s, &x, &y));
        int px, py;
        pixelOf(x, y, &px, &py);
        EXPECT_TRUE(markerAt(canvas(), px, py)) << "canvas at " << x << ", " << y;
        parentPixelOf(r, s, &px, &py);
        EXPECT_TRUE(markerAt(parentView(), px, py)) << "parent view at " << r << ", " << s;
        // The value beside both markers, as four digits with a point.
        const std::string value = numFormat(bdsBounds.minValue, 4);
        for (draw::Canvas* on : {dspCanvas, prnCanvas}) {
            const auto& texts = draw::canvasTexts(on);
            ASSERT_FALSE(texts.empty());
            EXPECT_EQ(texts.back().text, value);
        }
        // A copy of the picture holds it too.
        pixelOf(x, y, &px, &py);
        EXPECT_TRUE(markerAt(draw::hardcopyToImage(400, 300, dspCanvas, dspRedraw), px, py));
        choose("minimum");
        EXPECT_EQ(mmkShown, 0);
        EXPECT_EQ(canvas(), offCanvas);
        EXPECT_EQ(parentView(), offParent);
    }
    // The marker follows a drag: node 3 of the square moved in to (4, 4) takes the minimum to
    // that corner.
    load(example("q4.dat"));
    choose("minimum");
    int px, py, tx, ty;
    pixelOf(9.0, 9.0, &px, &py);
    pixelOf(4.0, 4.0, &tx, &ty);
    gui::canvasButton(drvDataScreen, gui::kButtonLeft, 1, px, py);
    gui::canvasMotion(drvDataScreen, tx, ty);
    gui::canvasButton(drvDataScreen, gui::kButtonLeft, 0, tx, ty);
    EXPECT_NEAR(bdsBounds.minR, 1.0, 1e-9);
    EXPECT_NEAR(bdsBounds.minS, 1.0, 1e-9);
    double x, y;
    shpPosition(bdsBounds.minR, bdsBounds.minS, &x, &y);
    EXPECT_NEAR(x, 4.0, 0.01);
    EXPECT_NEAR(y, 4.0, 0.01);
    pixelOf(x, y, &px, &py);
    EXPECT_TRUE(markerAt(canvas(), px, py));
    parentPixelOf(bdsBounds.minR, bdsBounds.minS, &px, &py);
    EXPECT_TRUE(markerAt(parentView(), px, py));
}

// The probe on the drawing canvas shows a cross in the parent view at each point that maps
// under the pointer (two where the element folds); the pointer over the parent view shows a
// cross on the drawing canvas at x(r, s) and the point in the readout. Leaving erases them:
// both pictures are again exactly as they were.
TEST_F(Parent, LinkedPointers) {
    open(kWithParent);
    place(kArrowhead);
    const QImage element = canvas(), parent = parentView();
    const std::string summary = readout();

    int px, py;
    pixelOf(3.0, 3.0, &px, &py);
    gui::canvasMotion(drvDataScreen, px, py);
    double wx, wy;
    draw::canvasToWorld(px, draw::flipRow(py), &wx, &wy);
    pckRoundPoint(&wx, &wy);
    InvResult found;
    ASSERT_EQ(invProbe(wx, wy, &found), kInvInside);
    ASSERT_EQ(found.count, 2);
    QImage now = parentView();
    for (int k = 0; k < found.count; ++k) {
        int cx, cy;
        parentPixelOf(found.points[k].r, found.points[k].s, &cx, &cy);
        EXPECT_TRUE(crossAt(now, parent, cx, cy)) << "point " << k;
    }
    EXPECT_EQ(canvas(), element);
    // Outside the element no cross is left in the parent view.
    pixelOf(6.0, 6.0, &px, &py);
    gui::canvasMotion(drvDataScreen, px, py);
    EXPECT_EQ(parentView(), parent);
    pixelOf(3.0, 3.0, &px, &py);
    gui::canvasMotion(drvDataScreen, px, py);
    gui::canvasLeave(drvDataScreen);
    EXPECT_EQ(parentView(), parent);
    EXPECT_EQ(readout(), summary);

    // The other way: (r, s) = (0.5, -0.5) of the parent view on the drawing canvas.
    int qx, qy;
    parentPixelOf(0.5, -0.5, &qx, &qy);
    gui::canvasMotion(gui::getHandle("parent"), qx, qy);
    double r, s, x, y;
    ASSERT_TRUE(prnPixelToParam(qx, qy, &r, &s));
    EXPECT_NEAR(r, 0.5, 0.01);
    EXPECT_NEAR(s, -0.5, 0.01);
    shpPosition(r, s, &x, &y);
    pixelOf(x, y, &px, &py);
    EXPECT_TRUE(crossAt(canvas(), element, px, py));
    EXPECT_EQ(parentView(), parent);
    EXPECT_EQ(readout(), prnProbeText(r, s));
    EXPECT_EQ(readout().rfind("(r, s) = (" + numFormat(r, 4) + ", " + numFormat(s, 4) +
                                  ") · (x, y) = (",
                              0),
              0u)
        << readout();
    EXPECT_NE(readout().find(" · det J = "), std::string::npos);
    // A second motion moves the cross: the first is erased.
    parentPixelOf(-0.5, 0.5, &qx, &qy);
    gui::canvasMotion(gui::getHandle("parent"), qx, qy);
    prnPixelToParam(qx, qy, &r, &s);
    shpPosition(r, s, &x, &y);
    pixelOf(x, y, &px, &py);
    int changed = 0;
    now = canvas();
    for (int yy = 0; yy < now.height(); ++yy)
        for (int xx = 0; xx < now.width(); ++xx)
            changed += now.pixel(xx, yy) != element.pixel(xx, yy) &&
                       std::abs(xx - px) + std::abs(yy - py) > 13;   // beyond the cross
    EXPECT_EQ(changed, 0);
    EXPECT_TRUE(crossAt(now, element, px, py));
    // Outside the parent element: no cross, and the readout says so.
    gui::canvasMotion(gui::getHandle("parent"), 2, 2);
    EXPECT_EQ(canvas(), element);
    EXPECT_NE(readout().find(" · fora do elemento pai"), std::string::npos) << readout();
    gui::canvasMotion(gui::getHandle("parent"), qx, qy);
    gui::canvasLeave(gui::getHandle("parent"));
    EXPECT_EQ(canvas(), element);
    EXPECT_EQ(readout(), summary);

    // A full drawing while the cross shows (the zero level chosen from the keyboard, say) takes
    // the cross with the old picture; leaving afterwards leaves that new picture alone.
    gui::canvasMotion(gui::getHandle("parent"), qx, qy);
    choose("zero");
    const QImage withLevel = canvas();
    ASSERT_NE(withLevel, element);
    gui::canvasLeave(gui::getHandle("parent"));
    EXPECT_EQ(canvas(), withLevel);
    dspRedraw();
    EXPECT_EQ(canvas(), withLevel);
}

// A drag changes the parent view with each motion: only the colours move, the nodes stay.
TEST_F(Parent, DragFollowsInTheParentView) {
    open(kWithParent);
    load(example("q4.dat"));   // det J = 16 everywhere: one colour
    // The band colours of a picture, but for red: the node marks are red too.
    auto colours = [](const QImage& img) {
        std::set<int> bands;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (bandOf(rgb(img, x, y)) >= 0 && rgb(img, x, y) != draw::kRed)
                    bands.insert(bandOf(rgb(img, x, y)));
        return bands.size();
    };
    EXPECT_EQ(colours(parentView()), 1u);
    int px, py, tx, ty;
    pixelOf(9.0, 9.0, &px, &py);
    pixelOf(6.0, 5.0, &tx, &ty);
    gui::canvasButton(drvDataScreen, gui::kButtonLeft, 1, px, py);
    ASSERT_EQ(pckDragging, 1);
    gui::canvasMotion(drvDataScreen, tx, ty);
    const QImage during = parentView();
    EXPECT_EQ(colours(during), 8u);
    int nx, ny;
    parentPixelOf(1.0, 1.0, &nx, &ny);   // node 3 stays at its corner of the parent element
    EXPECT_EQ(rgb(during, nx, ny), draw::kRed);
    gui::canvasButton(drvDataScreen, gui::kButtonLeft, 0, tx, ty);
    EXPECT_EQ(parentView(), during);
}

// The parent view keeps its samples' pixels from one drawing to the next only while it is
// drawn at the same size and scale: drawn by turns on canvases of two sizes, and with the
// element changed in between, each picture is the one drawn afresh (its grid's shape made
// anew, by a change of n and back).
TEST_F(Parent, PicturesOfEverySizeAsDrawnAfresh) {
    open(kWithParent);
    place(kInnerMinimumQ8);
    auto drawn = [](int side, bool afresh) {
        if (afresh) {
            const int n = sdvNumDiv;
            sdvSetNumDiv(n + 1);
            draw::Canvas* own = draw::createImageCanvas(side, side);   // a grid of n + 1 drawn
            draw::activate(own);
            prnRedraw();
            draw::killCanvas(own);
            sdvSetNumDiv(n);
        }
        draw::Canvas* own = draw::createImageCanvas(side, side);
        draw::activate(own);
        draw::clipArea(0, side - 1, 0, side - 1);
        draw::setViewport(0, side - 1, 0, side - 1);
        prnSetupCanvas();
        prnRedraw();
        const QImage picture = draw::canvasImage(own)->copy();
        draw::killCanvas(own);
        draw::activate(dspCanvas);
        return picture;
    };
    const QImage small = drawn(160, true), large = drawn(230, true);
    EXPECT_EQ(drawn(160, false), small);
    EXPECT_EQ(drawn(230, false), large);
    elmNodes[6] = {4.5, 7.5};   // det J changes, the parent element's pixels do not
    sdvRebuild();
    const QImage moved = drawn(230, false);
    EXPECT_NE(moved, large);
    EXPECT_EQ(drawn(230, true), moved);
}

// The zero level in the parent view: black with a white core where det J = 0, found by
// bisection along lines of constant s.
TEST_F(Parent, ZeroLevelInTheParentView) {
    open(kWithParent);
    place({{1, 1}, {9, 1}, {4, 4}, {1, 9}});   // det J from -4 to 16
    const QImage off = parentView();
    choose("zero");
    const QImage on = parentView();
    int checked = 0;
    for (double s = -0.1; s <= 1.0; s += 0.2) {
        double lo = -1, hi = 1, d;
        shpDetJ(hi, s, &d);
        if (d > 0) continue;
        for (int k = 0; k < 60; ++k) {
            const double mid = 0.5 * (lo + hi);
            shpDetJ(mid, s, &d);
            (d > 0 ? lo : hi) = mid;
        }
        int px, py;
        parentPixelOf(lo, s, &px, &py);
        int black = 0, white = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                black += rgb(on, px + dx, py + dy) == draw::kBlack;
                white += rgb(on, px + dx, py + dy) == draw::kWhite;
            }
        EXPECT_GE(black, 8) << "at " << lo << ", " << s;
        EXPECT_GE(white, 2) << "at " << lo << ", " << s;
        ++checked;
    }
    EXPECT_GE(checked, 3);
    choose("zero");
    EXPECT_EQ(parentView(), off);
}

// "Marcar det J < 0" hatches the parent view too: every pixel it changes lies where det J at
// that (r, s) is negative (within a pixel), and every patch of the negative part 9 pixels
// across holds one of its pixels; off again, the view is as before.
TEST_F(Parent, NegativePartHatchedInTheParentView) {
    open(kWithParent);
    place({{1, 1}, {9, 1}, {4, 4}, {1, 9}});   // det J from -4 to 16
    const QImage off = parentView();
    choose("hatch");
    const QImage on = parentView();
    draw::activate(prnCanvas);
    double x0, x1, y0, y1;
    draw::getWindow(&x0, &x1, &y0, &y1);
    int w = 0, h = 0;
    draw::getCanvasSize(&w, &h);
    draw::activate(dspCanvas);
    const auto detAt = [&](int px, int py) {
        const double r = x0 + px * (x1 - x0) / (w - 1), s = y0 + (h - 1 - py) * (y1 - y0) / (h - 1);
        double d = 1.0;
        if (std::fabs(r) > 1 || std::fabs(s) > 1) return 1.0;
        shpDetJ(r, s, &d);
        return d;
    };
    int changed = 0, stray = 0;
    for (int py = 1; py + 1 < h; ++py)
        for (int px = 1; px + 1 < w; ++px) {
            if (rgb(on, px, py) == rgb(off, px, py)) continue;
            ++changed;
            bool negative = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) negative |= detAt(px + dx, py + dy) < 0.3;
            stray += !negative;
        }
    EXPECT_GT(changed, 50);
    EXPECT_EQ(stray, 0);
    int patches = 0, bare = 0;
    for (int py = 5; py + 5 < h; py += 9)
        for (int px = 5; px + 5 < w; px += 9) {
            bool negative = true;
            for (int dy = -4; dy <= 4; dy += 4)
                for (int dx = -4; dx <= 4; dx += 4) negative &= detAt(px + dx, py + dy) < -0.3;
            if (!negative) continue;
            ++patches;
            bool any = false;
            for (int dy = -4; dy <= 4; ++dy)
                for (int dx = -4; dx <= 4; ++dx)
                    any |= rgb(on, px + dx, py + dy) != rgb(off, px + dx, py + dy);
            bare += !any;
        }
    EXPECT_GE(patches, 3);
    EXPECT_EQ(bare, 0);
    choose("hatch");
    EXPECT_EQ(parentView(), off);
}

// Automatic grid lines in the parent view: at n = 10 a cell is many pixels across and the
// lines are all there, as with the lines on; at n = 2000 only the outline is, as with them
// off.
TEST_F(Parent, AutomaticGridLinesInTheParentView) {
    open(kWithParent);
    place({{1, 1}, {9, 1}, {9, 9}, {1, 9}});
    for (int n : {10, 2000}) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(sdvSetNumDiv(n));
        rfsElementChanged(kRfsRedraw);
        const QImage lines = parentView();
        choose("gridLinesItem");   // off
        const QImage none = parentView();
        choose("gridAutoItem");    // on
        EXPECT_EQ(dspGridLines, kDspGridAuto);
        EXPECT_EQ(parentView(), n == 10 ? lines : none);
        EXPECT_NE(lines, none);
        choose("gridLinesItem");   // on again, the automatic lines off
        EXPECT_EQ(gui::getAttribute(gui::getHandle("gridAutoItem"), "VALUE"), "OFF");
        EXPECT_EQ(parentView(), lines);
    }
}

// "Elemento pai ao lado" in the shipped layout: the parent view grows to a square as large as
// the element canvas beside it (the two share their width, the square no taller than the
// canvas) and is drawn at that size; off, it is back at its size at start-up. The choice is
// kept in the user's configuration and taken again at the next start.
TEST_F(Parent, BesideTheElementAtItsSize) {
    gui::writeSetting("zemlo", "parentBeside", "0");
    open("");
    gui::showCentered(gui::getHandle("main"));   // a window the system lays out and resizes
    gui::processEvents();
    place(kQuarterPointT6);
    ASSERT_EQ(parentView().size(), QSize(160, 160));
    int w = 0, h = 0;
    draw::getCanvasSize(&w, &h);
    const int shared = w + 160;
    const QImage small = parentView();
    choose("parentBesideItem");
    const QImage large = parentView();
    draw::getCanvasSize(&w, &h);
    EXPECT_EQ(large.width(), large.height());
    EXPECT_GT(large.width(), 160);
    EXPECT_LE(large.height(), h);
    EXPECT_TRUE(std::abs(large.width() - w) <= 2 || large.height() == h)
        << large.width() << " beside a canvas of " << w << " x " << h;
    EXPECT_LE(std::abs(large.width() + w - shared), 2);
    EXPECT_GT(bandedPixels(large), 2 * bandedPixels(small))
        << "the parent element is drawn at the larger size";
    // At that size the r and s axes of the triangle, ticks at 0 and 1, are written beside the
    // element; the small view has none.
    const auto texts = [] {
        std::vector<std::string> all;
        for (const draw::TextRecord& t : draw::canvasTexts(prnCanvas)) all.push_back(t.text);
        return all;
    };
    const std::vector<std::string> axes = texts();
    for (const char* t : {"r", "s"})
        EXPECT_NE(std::find(axes.begin(), axes.end(), t), axes.end()) << t;
    EXPECT_EQ(std::count(axes.begin(), axes.end(), "0"), 2);
    EXPECT_EQ(std::count(axes.begin(), axes.end(), "-1"), 0);
    EXPECT_EQ(gui::readSetting("zemlo", "parentBeside"), "1");

    closeTestShell();
    open("");
    gui::showCentered(gui::getHandle("main"));
    gui::processEvents();
    EXPECT_EQ(gui::getAttribute(gui::getHandle("parentBesideItem"), "VALUE"), "ON");
    place(kQuarterPointT6);
    EXPECT_EQ(parentView().size(), large.size());
    choose("parentBesideItem");
    EXPECT_EQ(parentView().size(), QSize(160, 160));
    EXPECT_EQ(gui::readSetting("zemlo", "parentBeside"), "0");
    const std::vector<std::string> none = texts();
    EXPECT_EQ(std::find(none.begin(), none.end(), "r"), none.end());
    EXPECT_EQ(std::count(none.begin(), none.end(), "0"), 0);
    // A quadrilateral's axes at the large size: ticks at -1, 0 and 1 on each.
    choose("parentBesideItem");
    place({{1, 1}, {9, 1}, {9, 9}, {1, 9}});
    const std::vector<std::string> quad = texts();
    EXPECT_EQ(std::count(quad.begin(), quad.end(), "-1"), 2);
    EXPECT_EQ(std::count(quad.begin(), quad.end(), "0"), 2);
}

// The shipped layout's split between the element canvas and the parent view, at rest (nothing
// dragged, nothing kept), changes nothing: the window, the three canvases and the element's
// picture are as in the same layout with the three side by side in one box.
TEST_F(Parent, SplitAtRestLeavesTheWindowAsItWas) {
    gui::writeSetting("zemlo", "parentBeside", "0");
    gui::writeSetting("zemlo", "parentSide", "");
    std::ifstream in(std::string(ZEMLO_SOURCE_DIR) + "/res/zemlo.led");
    std::string shipped((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string split = "hbox[GAP=6](commands, parentSplit)";
    const std::string box = "hbox[GAP=6](commands, datascreen, legend, vbox(parent, fill()))";
    const size_t at = shipped.find(split);
    ASSERT_NE(at, std::string::npos);
    std::string boxed = shipped;
    boxed.replace(at, split.size(), box);
    const size_t defined = boxed.find("parentSplit = split[");
    ASSERT_NE(defined, std::string::npos);
    boxed.erase(defined, boxed.find("\n\n", defined) - defined);
    ASSERT_EQ(boxed.find("parentSplit"), std::string::npos);

    struct Shown {
        std::vector<QSize> sizes;
        QImage element;
    };
    auto session = [this](const std::string& layout) {
        open(layout);
        gui::showCentered(gui::getHandle("main"));
        gui::processEvents();
        load(example("q8-distorted.dat"));
        Shown shown;
        for (draw::Canvas* c : {dspCanvas, lgdCanvas, prnCanvas}) {
            int w = 0, h = 0;
            draw::activate(c);
            draw::getCanvasSize(&w, &h);
            shown.sizes.push_back(QSize(w, h));
        }
        draw::activate(dspCanvas);
        shown.sizes.push_back(static_cast<QWidget*>(gui::getHandle("main")->native)->size());
        shown.element = canvas();
        TearDown();
        dir_.clear();
        return shown;
    };
    const Shown withSplit = session(shipped);
    const Shown asBox = session(boxed);
    EXPECT_EQ(withSplit.sizes, asBox.sizes);
    EXPECT_GE(withSplit.sizes[0].width(), 600);
    EXPECT_EQ(withSplit.sizes[2], QSize(160, 160));
    EXPECT_EQ(withSplit.element, asBox.element);
}

// The handle between the element canvas and the parent view: dragged, the parent view becomes
// a square as wide as its pane, drawn anew at that size with its crosses drawn and erased
// exactly; it grows up to the element canvas's height (the handle stops there) and shrinks
// back down to its size at start-up. "Elemento pai ao lado" puts the handle where both have
// the same size. The side dragged to, like the toggle, is taken again at the next start.
TEST_F(Parent, HandleBetweenTheViewsResizesTheParentView) {
    gui::writeSetting("zemlo", "parentBeside", "0");
    gui::writeSetting("zemlo", "parentSide", "");
    auto start = [this] {
        open("");
        gui::showCentered(gui::getHandle("main"));
        gui::processEvents();
        place(kQuarterPointT6);
    };
    auto sizes = [](int* first, int* second) {
        gui::getSplitSizes(gui::getHandle("parentSplit"), first, second);
    };
    auto elementSize = [] {
        int w = 0, h = 0;
        draw::getCanvasSize(&w, &h);
        return QSize(w, h);
    };
    start();
    gui::Handle split = gui::getHandle("parentSplit");
    ASSERT_NE(split, nullptr);
    int first = 0, second = 0;
    sizes(&first, &second);
    ASSERT_EQ(second, 160);
    const int atRest = first;
    const QSize element = elementSize();
    const QImage small = parentView();

    gui::splitDrag(split, atRest - 140);
    gui::processEvents();
    sizes(&first, &second);
    EXPECT_EQ(first, atRest - 140);
    EXPECT_EQ(second, 300);
    const QImage large = parentView();
    EXPECT_EQ(large.size(), QSize(300, 300));
    EXPECT_EQ(elementSize(), element - QSize(140, 0));
    EXPECT_GT(bandedPixels(large), 2 * bandedPixels(small))
        << "the parent element is drawn at the larger size";
    prnDraw();
    EXPECT_EQ(parentView(), large) << "what the view shows is its picture at this size";
    // The probe's cross in the larger view, and the view as it was once the pointer leaves.
    const QSize now = elementSize();
    int px, py;
    canvasPixelOf(5.0, 3.0, now.width(), now.height(), &px, &py);
    gui::canvasMotion(drvDataScreen, px, py);
    double wx, wy;
    draw::canvasToWorld(px, draw::flipRow(py), &wx, &wy);
    pckRoundPoint(&wx, &wy);
    InvResult found;
    ASSERT_EQ(invProbe(wx, wy, &found), kInvInside);
    int cx, cy;
    parentPixelOf(found.points[0].r, found.points[0].s, &cx, &cy);
    EXPECT_TRUE(crossAt(parentView(), large, cx, cy));
    gui::canvasLeave(drvDataScreen);
    EXPECT_EQ(parentView(), large);
    EXPECT_EQ(gui::getAttribute(gui::getHandle("parentBesideItem"), "VALUE"), "OFF");
    EXPECT_EQ(gui::readSetting("zemlo", "parentSide"), "300");

    // Back to a smaller size, then beyond the start size: no smaller than at start-up.
    const std::pair<int, int> drags[] = {{atRest - 40, 200}, {atRest + 100, 160}};
    for (auto [to, side] : drags) {
        SCOPED_TRACE(to);
        gui::splitDrag(split, to);
        gui::processEvents();
        sizes(&first, &second);
        EXPECT_EQ(second, side);
        EXPECT_EQ(parentView().size(), QSize(side, side));
        EXPECT_EQ(first + second, atRest + 160);
    }

    // Dragged as far as it goes, from rest in a new window: the handle stops where both have
    // the same size (the square no taller than the canvas), the element canvas never narrower
    // on the way, so that its picture is the one "Elemento pai ao lado" gives.
    const int largest = std::min((element.width() + 160) / 2, element.height());
    closeTestShell();
    start();
    gui::splitDrag(split = gui::getHandle("parentSplit"), 0);
    gui::processEvents();
    sizes(&first, &second);
    EXPECT_EQ(second, largest);
    EXPECT_EQ(parentView().size(), QSize(largest, largest));
    EXPECT_LE(std::abs(elementSize().width() - largest), 1);
    const QImage farthest = canvas();
    // A narrower window: the parent view comes down with the element canvas, the handle with it.
    auto* window = static_cast<QWidget*>(gui::getHandle("main")->native);
    const QSize wide = window->size();
    window->resize(wide - QSize(200, 0));
    gui::processEvents();
    sizes(&first, &second);
    EXPECT_EQ(parentView().width(), second);
    EXPECT_LE(std::abs(elementSize().width() - second), 1) << elementSize().width();
    EXPECT_EQ(second, (largest * 2 - 200) / 2);
    closeTestShell();
    gui::writeSetting("zemlo", "parentSide", "");
    start();
    split = gui::getHandle("parentSplit");
    chooseItem("parentBesideItem");
    sizes(&first, &second);
    EXPECT_EQ(second, largest);
    EXPECT_EQ(parentView().size(), QSize(largest, largest));
    EXPECT_EQ(canvas(), farthest);
    EXPECT_EQ(gui::readSetting("zemlo", "parentSide"), "");

    // Dragged again and started anew: the dragged side, the toggle off.
    gui::splitDrag(split, atRest - 100);
    gui::processEvents();
    EXPECT_EQ(gui::getAttribute(gui::getHandle("parentBesideItem"), "VALUE"), "OFF");
    closeTestShell();
    start();
    sizes(&first, &second);
    EXPECT_EQ(second, 260);
    EXPECT_EQ(first, atRest - 100);
    EXPECT_EQ(parentView().size(), QSize(260, 260));
    EXPECT_EQ(gui::getAttribute(gui::getHandle("parentBesideItem"), "VALUE"), "OFF");
    // The toggle on and off: back at rest, nothing kept.
    chooseItem("parentBesideItem");
    chooseItem("parentBesideItem");
    sizes(&first, &second);
    EXPECT_EQ(second, 160);
    EXPECT_EQ(first, atRest);
    EXPECT_EQ(parentView().size(), QSize(160, 160));
    EXPECT_EQ(gui::readSetting("zemlo", "parentSide"), "");
}

// The drawing canvas is the same with the parent view in the layout as without it, after a
// load, the probe on it, the pointer over the parent view and both leaving.
TEST_F(Parent, ElementPictureUnchangedByTheParentView) {
    auto session = [this](const std::string& layout, QImage* shown) {
        open(layout);
        load(example("q8-distorted.dat"));
        int px, py;
        pixelOf(5.0, 5.0, &px, &py);
        gui::canvasMotion(drvDataScreen, px, py);
        gui::canvasLeave(drvDataScreen);
        if (gui::Handle parent = gui::getHandle("parent")) {
            gui::canvasMotion(parent, 120, 120);
            gui::canvasLeave(parent);
        }
        *shown = canvas();
        EXPECT_EQ(gui::getAttribute(drvTopMsg, "TITLE"), " Movimente um nó do elemento com o mouse.");
        TearDown();
        dir_.clear();
    };
    QImage with, without;
    session(kWithParent, &with);
    session(kWithout, &without);
    ASSERT_EQ(with.size(), QSize(400, 300));
    EXPECT_EQ(with, without);
}
