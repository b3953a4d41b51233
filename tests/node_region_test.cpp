// The valid region of a node on the picture and the best position of the node: driven through
// the menu items and the canvas's mouse events, checked by the canvas's pixels and the readout.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QAction>
#include <QImage>

#include "display/noderegion.h"
#include "display/readout.h"
#include "display/refresh.h"
#include "element/region/region.h"
#include "element/actions/subdiv_actions.h"
#include "test_shell.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr int kW = 400;
constexpr int kH = 300;

const char* const kLayout =
    "topmsg = label(\"inicio\")\n"
    "datascreen = canvas[RASTERSIZE=400x300, RESIZE_CB=drvResize, BUTTON_CB=drvMouseBt,\n"
    "                    MOTION_CB=drvMouseMv, K_ANY=drvKeyCrtl](drvRedisplay)\n"
    "readout = label[EXPAND=HORIZONTAL](\"\")\n"
    "region = item[AUTOTOGGLE=YES, VALUE=OFF](\"Região válida do nó\", drvNodeRegion)\n"
    "best = item(\"Melhor posição do nó\", drvBestPosition)\n"
    "undo = item(\"Desfazer\", drvUndo)\n"
    "bar = menu(submenu(\"Vista\", menu(region)), submenu(\"Editar\", menu(best, undo)))\n"
    "main = dialog[TITLE=zemlo, MENU=bar](vbox(topmsg, datascreen, readout))\n";

// The straight-sided square Q8 of the samples: corners (1, 1) to (9, 9), mid-side nodes at
// the middle of each side. Node 5 is the bottom one, at (5, 1).
const std::vector<Node> kSquareQ8 = {{1, 1}, {9, 1}, {9, 9}, {1, 9},
                                     {5, 1}, {9, 5}, {5, 9}, {1, 5}};

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class NodeRegionView : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = makeScratchFolder("region");
        ASSERT_FALSE(dir_.empty());
        const fs::path file = dir_ / "zemlo.led";
        std::ofstream(file) << kLayout;
        ASSERT_TRUE(openTestShell(file.string(), kW, kH));
        gui::setModalAnswerer([this](const gui::ModalRequest& r) {
            messages_.push_back(r.text);
            return gui::ModalAnswer{};
        });
    }
    void TearDown() override {
        closeTestShell();
        fs::remove_all(dir_);
    }
    void choose(const char* name) { chooseItem(name); }
    void place(const std::vector<Node>& nodes) {
        hstClear();
        placeElement(nodes);
    }
    std::string readout() const { return gui::getAttribute(rdoLabel, "TITLE"); }
    QImage canvas() const { return draw::canvasImage(dspCanvas)->copy(); }
    void pixelOf(double x, double y, int* px, int* py) const {
        canvasPixelOf(x, y, kW, kH, px, py);
    }
    // A click on node k (press and release on its pixel): picks it, moves nothing.
    void click(int k) {
        int px = 0, py = 0;
        pixelOf(elmNodes[k].x, elmNodes[k].y, &px, &py);
        gui::canvasButton(drvDataScreen, gui::kButtonLeft, 1, px, py);
        gui::canvasButton(drvDataScreen, gui::kButtonLeft, 0, px, py);
    }

    fs::path dir_;
    std::vector<std::string> messages_;
};

// The quarter-point limit on the picture: with the option on, picking node 5 of the square Q8
// draws its region, whose edge (its white halo the only white on the side's black line)
// crosses the bottom side at the pixels of the side's quarter points, x = 3 and x = 7. Off
// again, the picture is the one without it.
TEST_F(NodeRegionView, EdgeCrossesTheSideAtTheQuarterPoints) {
    place(kSquareQ8);
    choose("region");   // no node picked yet: nothing to show
    EXPECT_EQ(nrgShown, 1);
    const QImage off = canvas();
    click(4);
    EXPECT_EQ(pckLastPicked, 4);
    const QImage on = canvas();
    ASSERT_NE(on, off);
    int side = 0, q1 = 0, q3 = 0, mid = 0;
    pixelOf(5, 1, &mid, &side);
    pixelOf(3, 1, &q1, &side);
    pixelOf(7, 1, &q3, &side);
    std::vector<int> white;
    for (int x = 0; x < kW; ++x)
        if (rgb(off, x, side) == draw::kBlack && rgb(on, x, side) == draw::kWhite) white.push_back(x);
    ASSERT_FALSE(white.empty());
    int nearQ1 = 0, nearQ3 = 0;
    for (const int x : white) {
        EXPECT_TRUE(std::abs(x - q1) <= 2 || std::abs(x - q3) <= 2)
            << "white at column " << x << ", quarter points at " << q1 << " and " << q3;
        nearQ1 += std::abs(x - q1) <= 2;
        nearQ3 += std::abs(x - q3) <= 2;
    }
    EXPECT_GT(nearQ1, 0);
    EXPECT_GT(nearQ3, 0);
    // Inside the region, between the quarter points, the side is as it was; beyond them, on
    // the way out, the shade greys some of its pixels.
    for (int x = q1 + 4; x <= q3 - 4; ++x) EXPECT_EQ(rgb(on, x, side), rgb(off, x, side)) << x;
    choose("region");
    EXPECT_EQ(nrgShown, 0);
    EXPECT_EQ(canvas(), off);
}

// The readout follows the node across the edge during the drag: inside while valid, outside
// (and the verdict red) as soon as the node passes the quarter point. "Melhor posição do nó" then brings the node to
// the middle of its side, the ratio 1, as one step that undo takes back.
TEST_F(NodeRegionView, ReadoutAndBestPosition) {
    place(kSquareQ8);
    choose("region");
    click(4);
    EXPECT_TRUE(contains(readout(), " · nó 5 dentro da região válida")) << readout();
    // While the button is held: past the quarter point x = 3 the verdict turns red at once.
    int px = 0, py = 0, tx = 0, ty = 0;
    pixelOf(5.0, 1.0, &px, &py);
    pixelOf(2.0, 1.0, &tx, &ty);
    gui::canvasButton(drvDataScreen, gui::kButtonLeft, 1, px, py);
    gui::canvasMotion(drvDataScreen, (px + tx) / 2 + 10, py);   // x about 3.8: still inside
    EXPECT_TRUE(contains(readout(), " · nó 5 dentro da região válida")) << readout();
    EXPECT_EQ(gui::getAttribute(rdoLabel, "FGCOLOR"), "");
    gui::canvasMotion(drvDataScreen, tx, ty);
    EXPECT_EQ(pckDragging, 1);
    EXPECT_TRUE(contains(readout(), " · nó 5 fora da região válida")) << readout();
    EXPECT_EQ(gui::getAttribute(rdoLabel, "FGCOLOR"), "255 0 0");
    gui::canvasButton(drvDataScreen, gui::kButtonLeft, 0, tx, ty);
    ASSERT_NEAR(elmNodes[4].x, 2.0, 0.05);
    EXPECT_TRUE(contains(readout(), "inválido")) << readout();
    EXPECT_TRUE(contains(readout(), " · nó 5 fora da região válida")) << readout();
    EXPECT_EQ(gui::getAttribute(rdoLabel, "FGCOLOR"), "255 0 0");
    const Node dragged = elmNodes[4];

    choose("best");
    EXPECT_TRUE(messages_.empty());
    EXPECT_NEAR(elmNodes[4].x, 5.0, 1e-6);
    EXPECT_NEAR(elmNodes[4].y, 1.0, 1e-6);
    EXPECT_TRUE(contains(readout(), "válido · ")) << readout();
    EXPECT_TRUE(contains(readout(), " · nó 5 na melhor posição: mín/máx — → 1")) << readout();

    choose("undo");
    EXPECT_EQ(elmNodes[4].x, dragged.x);
    EXPECT_EQ(elmNodes[4].y, dragged.y);
    EXPECT_FALSE(contains(readout(), "melhor posição")) << readout();
}

// A Q4 whose other three corners turn clockwise at corner 3: det J there does not depend on
// node 1, so no position of node 1 makes the element valid. The readout says so, the picture
// is shaded all over, and the best position moves nothing and tells why. Without a node
// picked, it asks for one.
TEST_F(NodeRegionView, NoPositionMakesTheElementValid) {
    place({{0.5, 0.5}, {1, 0}, {0, 1}, {1, 1}});
    NodeRegion region{};
    ASSERT_TRUE(rgnCompute(shpTypeOf(4), elmNodes, 0, &region));
    ASSERT_TRUE(region.empty);

    choose("best");
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_TRUE(contains(messages_[0], "Escolha um nó primeiro")) << messages_[0];

    choose("region");
    const QImage off = canvas();
    click(0);
    EXPECT_TRUE(contains(readout(), " · nenhuma posição do nó 1 torna o elemento válido"))
        << readout();
    const QImage on = canvas();
    int shaded = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) shaded += rgb(on, x, y) != rgb(off, x, y);
    EXPECT_GT(shaded, kW * kH / 20);   // hatched all over

    const Node before = elmNodes[0];
    choose("best");
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_TRUE(contains(messages_[1], "Nenhuma posição do nó 1 torna o elemento válido"))
        << messages_[1];
    EXPECT_EQ(elmNodes[0].x, before.x);
    EXPECT_EQ(elmNodes[0].y, before.y);
    EXPECT_EQ(hstUndoCount(), 0);
}

// A strongly distorted invalid Q9 whose region of node 4 does not converge: the pick returns
// with the region as far as it was proven, and says so; the best position returns too, as
// the best certified before its work budget ended, and says so.
TEST_F(NodeRegionView, RegionThatDoesNotConvergeIsShownApproximate) {
    place({{-31.4979, -37.8974}, {-31.3289, -38.9685}, {-31.3076, -38.8604},
           {-31.4614, -37.9079}, {-31.4032, -38.5167}, {-31.3109, -38.9169},
           {-31.3614, -38.5395}, {-31.48, -37.9421}, {-31.3859, -38.4533}});
    choose("region");
    click(3);
    ASSERT_EQ(nrgNode, 3);
    const NodeRegion* region = nrgRegion();
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->limited, 1);
    EXPECT_EQ(region->converged, 0);
    EXPECT_TRUE(contains(readout(), " · nó 4 ")) << readout();
    EXPECT_TRUE(contains(readout(), " · região aproximada (limite atingido)")) << readout();
    const Node was = elmNodes[3];
    choose("best");
    EXPECT_LE(messages_.size(), 1u);
    EXPECT_TRUE(elmNodes[3].x != was.x || elmNodes[3].y != was.y);
    EXPECT_TRUE(contains(readout(), "válido · ")) << readout();
    EXPECT_TRUE(contains(readout(),
                         " · nó 4 na melhor posição aproximada (limite atingido): mín/máx — → "))
        << readout();
}

// Strongly distorted invalid Q8s whose region is not empty but whose search for the best
// position ends without a valid one: the message says so, and whether the work budget ended
// the search first, in the words of the readout; nothing moves.
TEST_F(NodeRegionView, BestPositionNotFoundSaysWhetherTheBudgetEnded) {
    struct Case {
        std::vector<Node> nodes;
        int node;      // 0-based
        int limited;   // what the model says of the search
    };
    const Case cases[] = {
        {{{-0.169, 0.171}, {0.940, -0.051}, {0.938, 1.203}, {-0.087, 0.810}, {0.397, 0.208},
          {1.209, 0.331}, {0.387, 1.063}, {-0.134, 0.699}},
         6, 1},
        {{{0.121, -0.053}, {0.958, -0.102}, {0.986, 0.833}, {0.122, 0.887}, {0.669, 0.149},
          {0.837, 0.322}, {0.481, 0.893}, {-0.122, 0.589}},
         1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node + 1);
        place(c.nodes);
        double x = 0.0, y = 0.0, ratio = 0.0;
        int limited = -1;
        ASSERT_EQ(rgnBestPosition(shpTypeOf(8), elmNodes, c.node, &x, &y, &ratio, &limited), 0);
        ASSERT_EQ(limited, c.limited);
        NodeRegion region{};
        ASSERT_TRUE(rgnCompute(shpTypeOf(8), elmNodes, c.node, &region));
        ASSERT_FALSE(region.empty);
        if (!nrgShown) choose("region");
        click(c.node);
        ASSERT_EQ(pckLastPicked, c.node);
        messages_.clear();
        const Node was = elmNodes[c.node];
        choose("best");
        ASSERT_EQ(messages_.size(), 1u);
        const std::string node = std::to_string(c.node + 1);
        EXPECT_EQ(messages_[0], "\n Não foi possível achar uma posição do nó " + node +
                                    " que torne o elemento válido" +
                                    (c.limited ? " (limite atingido)" : "") +
                                    ": nada foi movido. \n");
        EXPECT_EQ(elmNodes[c.node].x, was.x);
        EXPECT_EQ(elmNodes[c.node].y, was.y);
        EXPECT_EQ(hstUndoCount(), 0);
    }
}

// While the option is off, a pick computes nothing and the readout names no region.
TEST_F(NodeRegionView, OffAtStartAndSilent) {
    place(kSquareQ8);
    const QImage before = canvas();
    click(4);
    EXPECT_EQ(nrgShown, 0);
    EXPECT_FALSE(contains(readout(), "região")) << readout();
    EXPECT_EQ(canvas(), before);
}

}  // namespace
