// Reading the picture: the legend beside the canvas, the readout line with the certified
// verdict, the probe under the pointer and the zero level of det J, driven through the
// program's own start-up and actions; and the element's picture unchanged by all of them.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QWidget>

#include "display/bands.h"
#include "display/legend.h"
#include "display/readout.h"
#include "display/refresh.h"
#include "display/zerolevel.h"
#include "element/actions/element_actions.h"
#include "element/certify/search.h"
#include "element/numtext.h"
#include "element/actions/subdiv_actions.h"
#include "element/grid/subdiv.h"
#include "test_shell.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// The program's elements with the callbacks of the shipped layout, and a menu.
const char* const kBase =
    "topmsg = label(\"inicio\")\n"
    "datascreen = canvas[RASTERSIZE=400x300, RESIZE_CB=drvResize, BUTTON_CB=drvMouseBt,\n"
    "                    MOTION_CB=drvMouseMv, K_ANY=drvKeyCrtl, LEAVEWINDOW_CB=drvProbeLeave]"
    "(drvRedisplay)\n"
    "zero = item[AUTOTOGGLE=YES, VALUE=OFF](\"det J = 0\", drvZeroLevel)\n"
    "vista = menu(zero)\n"
    "bar = menu(submenu(\"Vista\", vista))\n";
// With the legend and the readout.
const std::string kFull = std::string(kBase) +
    "legend = canvas[RASTERSIZE=110x300, EXPAND=VERTICAL, CANFOCUS=NO,\n"
    "                RESIZE_CB=drvLegendResize](drvLegendRedisplay)\n"
    "readout = label[EXPAND=HORIZONTAL](\"\")\n"
    "main = dialog[TITLE=zemlo, MENU=bar](vbox(topmsg, vbox(hbox(datascreen, legend), readout)))\n";
// Without them, as the program's minimal layout.
const std::string kMinimal =
    std::string(kBase) + "main = dialog[TITLE=zemlo, MENU=bar](vbox(topmsg, datascreen))\n";

class Reading : public ::testing::Test {
protected:
    void open(const std::string& layout) {
        dir_ = makeScratchFolder("reading");
        ASSERT_FALSE(dir_.empty());
        const fs::path file = dir_ / "zemlo.led";
        std::ofstream(file) << layout;
        ASSERT_TRUE(openTestShell(file.string(), 400, 300));
        gui::setModalAnswerer([this](const gui::ModalRequest& r) {
            gui::ModalAnswer a;
            a.status = r.kind == gui::ModalRequest::Kind::FileOpen && !next_.empty() ? 0 : -1;
            a.path = next_;
            return a;
        });
    }
    void TearDown() override {
        zlvShown = 0;
        sdvSetNumDiv(10);
        sdvAskValue = 10;
        closeTestShell();
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    // Opens an element file through the load action, as "o" does.
    void load(const std::string& path) {
        next_ = path;
        drvRead(nullptr);
    }
    // An element given by its nodes, as a drag leaves it: rebuilt, fitted, refreshed.
    void place(const std::vector<Node>& nodes) {
        placeElement(nodes);
    }
    std::string readout() const { return gui::getAttribute(rdoLabel, "TITLE"); }
    QImage legend() const { return draw::canvasImage(lgdCanvas)->copy(); }
    QImage canvas() const { return draw::canvasImage(dspCanvas)->copy(); }
    // The window-layer pixel of a world point of the drawing canvas.
    void pixelOf(double x, double y, int* px, int* py) const {
        canvasPixelOf(x, y, 400, 300, px, py);
    }

    fs::path dir_;
    std::string next_;
};

// The legend's bar: the column with the most band-coloured pixels, and the rows (from the top)
// of each band along it. Rows of other colours (the zero tick) belong to no band.
struct Bar {
    int column = -1;
    std::map<int, std::vector<int>> rows;   // band -> rows
};

Bar findBar(const QImage& img) {
    Bar bar;
    int most = 0;
    for (int x = 0; x < img.width(); ++x) {
        int count = 0;
        for (int y = 0; y < img.height(); ++y) count += bandOf(rgb(img, x, y)) >= 0;
        if (count > most) most = count, bar.column = x;
    }
    if (bar.column >= 0)
        for (int y = 0; y < img.height(); ++y) {
            const int b = bandOf(rgb(img, bar.column, y));
            if (b >= 0) bar.rows[b].push_back(y);
        }
    return bar;
}

int darkIn(const QImage& img, int x0, int x1, int y0, int y1) {
    int n = 0;
    for (int y = std::max(0, y0); y <= std::min(img.height() - 1, y1); ++y)
        for (int x = std::max(0, x0); x <= std::min(img.width() - 1, x1); ++x)
            n += qGray(img.pixel(x, y)) < 100;
    return n;
}

// A Q4 with its third corner dragged in to (4, 4): det J from -4 to 16, 0 inside band 2.
const std::vector<Node> kDraggedQ4 = {{1, 1}, {9, 1}, {4, 4}, {1, 9}};

}  // namespace

// The nine colours bottom to top in equal swatches; a marked tick where det J = 0 lies inside
// the range, at its place, which stays while the help screen shows; one blue swatch and
// "constante" for a constant det J; nothing without an element.
TEST_F(Reading, LegendShowsBandsZeroTickAndConstant) {
    open(kFull);
    ASSERT_NE(lgdCanvas, nullptr);
    place(kDraggedQ4);
    QImage img = legend();
    Bar bar = findBar(img);
    ASSERT_EQ(bar.rows.size(), 9u);
    // Equal swatches, but for the five rows of the zero tick across band 2.
    for (int b = 1; b < 9; ++b) {
        EXPECT_LT(bar.rows[b].back(), bar.rows[b - 1].front()) << "band " << b + 1 << " above";
        EXPECT_NEAR(bar.rows[b].size() + (b == 1 ? 5 : 0), bar.rows[0].size(), 2)
            << "band " << b + 1;
    }
    // The bar's extent in rows, bottom to top; 0 lies a fifth of the way up (-4 to 16). The
    // tick is a white row between two black ones on each side.
    const int bottom = bar.rows[0].back(), top = bar.rows[8].front();
    std::vector<int> white;
    for (int y = top; y <= bottom; ++y)
        if (rgb(img, bar.column, y) == draw::kWhite) white.push_back(y);
    ASSERT_EQ(white.size(), 1u);
    const int zero = white[0];
    EXPECT_NEAR(zero, bottom - 0.2 * (bottom - top), 1.5);
    for (int d : {-2, -1, 1, 2}) EXPECT_EQ(rgb(img, bar.column, zero + d), draw::kBlack) << d;
    EXPECT_EQ(bandOf(rgb(img, bar.column, zero - 3)), 1);
    EXPECT_EQ(bandOf(rgb(img, bar.column, zero + 3)), 1);
    // The tick reaches left of the bar, to a "0" at the legend's left edge.
    int left = 0;
    while (bandOf(rgb(img, left, bar.rows[4].front())) < 0) ++left;
    EXPECT_GE(darkIn(img, left - 6, left - 1, zero - 2, zero + 2), 20);
    EXPECT_GE(darkIn(img, 0, left - 9, zero - 8, zero + 6), 3);
    // The help screen covers the drawing canvas only.
    drvHelp(nullptr);
    ASSERT_EQ(drvHelpShown, 1);
    EXPECT_EQ(legend(), img);
    // Level labels right of the bar, at the bottom and the top.
    EXPECT_GT(darkIn(img, bar.column + 12, img.width() - 1, bottom - 8, bottom + 8), 6);
    EXPECT_GT(darkIn(img, bar.column + 12, img.width() - 1, top - 8, top + 8), 6);

    // A valid element: no tick, nothing left of the bar.
    load(example("q4-distorted.dat"));
    img = legend();
    bar = findBar(img);
    EXPECT_EQ(bar.rows.size(), 9u);
    EXPECT_EQ(darkIn(img, 0, bar.column - 4, 0, img.height() - 1), 0);

    // det J = 16 everywhere: one blue swatch, labelled with the value and the word.
    load(example("q4.dat"));
    img = legend();
    bar = findBar(img);
    ASSERT_EQ(bar.rows.size(), 1u);
    EXPECT_EQ(bar.rows.begin()->first, 0);
    EXPECT_LT(bar.rows[0].size(), 40u);
    const int mid = bar.rows[0][bar.rows[0].size() / 2];
    EXPECT_GT(darkIn(img, bar.column + 8, img.width() - 1, mid - 30, mid + 30), 30);

    // No element: blank.
    elmNumNodes = 0;
    rfsFiguresChanged();
    img = legend();
    EXPECT_EQ(darkIn(img, 0, img.width() - 1, 0, img.height() - 1), 0);
    EXPECT_EQ(findBar(img).rows.size(), 0u);
}

// The readout's text for a table of elements, red exactly when the element is invalid, and
// empty without one; figures with a point under a decimal-comma locale too (where the machine
// has one).
TEST_F(Reading, ReadoutTexts) {
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "pt_BR.UTF-8");
    open(kFull);
    ASSERT_NE(rdoLabel, nullptr);
    auto* label = static_cast<QLabel*>(rdoLabel->native);
    const QColor normal = label->palette().color(QPalette::WindowText);
    EXPECT_EQ(readout(), "");
    struct Case {
        const char* what;
        std::vector<Node> nodes;   // empty: the file below
        const char* file;
        const char* text;
        bool red;
    };
    const Case cases[] = {
        {"constant", {}, "q4.dat",
         "válido · certificado 16 a 16 · mín/máx = 1 · JE mín 1 (aceitável) · ICN mín 1 "
         "(aceitável) · n = 10: amostras 16 a 16",
         false},
        {"distorted", {}, "q4-distorted.dat",
         "válido · certificado 5.25 a 15.75 · mín/máx = 0.3333 · JE mín 0.724 (aceitável) · "
         "ICN mín 0.724 (aceitável) · n = 10: amostras 5.25 a 15.75",
         false},
        {"partly inverted", {}, "q8-distorted.dat",
         "inválido: det J < 0 em parte do elemento · certificado -2 a 16 · mín/máx = -0.125 · "
         "JE mín -1 (fora do intervalo aceitável) · ICN mín -0.246 (fora do intervalo "
         "aceitável) · n = 10: amostras -2 a 16",
         true},
        // The grid's samples are all positive; the certified minimum is not.
        {"dip between samples",
         {{1, 1}, {9, 1}, {9, 9}, {1, 9}, {5, 1}, {9, 5}, {5.4, 1.05}, {1, 5}},
         nullptr,
         "inválido: det J < 0 em parte do elemento · certificado -0.06101 a 19.2 · "
         "mín/máx = -0.003177 · JE mín -0.0695 (fora do intervalo aceitável) · ICN mín "
         "-0.00683 (fora do intervalo aceitável) · n = 10: amostras 0.096 a 19.2",
         true},
        {"clockwise", {{1, 1}, {3, 4}, {9, 1}}, nullptr,
         "horário: det J < 0 em todo o elemento (numeração no sentido horário) · certificado -24 "
         "a -24 · mín/máx = — · JE mín -0.93 (fora do intervalo aceitável) · ICN mín -0.681 "
         "(fora do intervalo aceitável) · n = 10: amostras -24 a -24",
         true},
        // The top mid-side node dragged onto the bottom side: det J = 16 r^2, zero along r = 0,
        // where t_s vanishes too: no bound of SJ above -1 is known next to that line, but a
        // value below the acceptable one is proven.
        {"mid-side node on the opposite side",
         {{1, 1}, {9, 1}, {9, 9}, {1, 9}, {5, 1}, {9, 5}, {5, 1}, {1, 5}},
         nullptr,
         "degenerado: det J = 0 em algum ponto · certificado 0 a 16 · mín/máx = 0 · "
         "JE mín entre -1 e 0.243, limite atingido (fora do intervalo aceitável) · ICN mín 0 "
         "(fora do intervalo aceitável) · n = 10: amostras 0 a 16",
         false},
        // A side shrunk to a point: det J = 0 along it.
        {"collapsed side", {{5, 1}, {5, 1}, {9, 9}, {1, 9}}, nullptr,
         "degenerado: det J = 0 em algum ponto · certificado 0 a 16 · mín/máx = 0 · "
         "JE mín entre -1 e 0.894, limite atingido (aceitação indeterminada) · ICN mín 0 "
         "(fora do intervalo aceitável) · n = 10: amostras 0 a 16",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.file != nullptr)
            load(example(c.file));
        else
            place(c.nodes);
        EXPECT_EQ(readout(), c.text);
        EXPECT_EQ(label->palette().color(QPalette::WindowText), c.red ? QColor(255, 0, 0) : normal);
        EXPECT_EQ(gui::getAttribute(drvTopMsg, "TITLE"), " Movimente um nó do elemento com o mouse.");
    }
    // A search that stops at its limit says so (det J = 2 (r + s)^2, zero along a diagonal).
    std::vector<Node> valley;
    for (int i = 0; i < 8; ++i) {
        const double r = shpTypeOf(8)->nodes[i][0], s = shpTypeOf(8)->nodes[i][1];
        valley.push_back({(r + s) * (r + s) / 2, s * s - r * r});
    }
    place(valley);
    EXPECT_EQ(readout().rfind("indeterminado: o sinal de det J não foi decidido · certificado ", 0),
              0u) << readout();
    EXPECT_NE(readout().find(" (limite de refinamento atingido) · mín/máx = "), std::string::npos);
    // A change of n shows at once.
    gui::setModalAnswerer([](const gui::ModalRequest&) {
        gui::ModalAnswer a;
        a.typed = "4";
        return a;
    });
    drvNumSdv(nullptr);
    EXPECT_NE(readout().find(" · n = 4: amostras "), std::string::npos) << readout();
    elmNumNodes = 0;
    rfsFiguresChanged();
    EXPECT_EQ(readout(), "");
    EXPECT_EQ(label->palette().color(QPalette::WindowText), normal);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

// The probe: with no button held, a motion over the canvas shows the world point, the
// parametric point and det J, or "fora do elemento"; the canvas and the message line stay as
// they were. Leaving the canvas brings the element's line back; during a drag motions rebuild
// and the readout and legend follow them.
TEST_F(Reading, ProbeAndDragFollowThePointer) {
    open(kFull);
    load(example("q4.dat"));   // x = 5 + 4 r, y = 5 + 4 s, det J = 16
    const std::string summary = readout();
    const QImage before = canvas();
    const std::string message = gui::getAttribute(drvTopMsg, "TITLE");

    int px, py;
    pixelOf(7.0, 3.0, &px, &py);
    gui::canvasMotion(drvDataScreen, px, py);
    double wx, wy;
    draw::canvasToWorld(px, draw::flipRow(py), &wx, &wy);
    pckRoundPoint(&wx, &wy);
    const std::string probe = readout();
    EXPECT_EQ(probe, "(x, y) = (" + numFormat(wx, 10) + ", " + numFormat(wy, 10) + ") · (r, s) = (" +
                         numFormat((wx - 5) / 4, 4) + ", " + numFormat((wy - 5) / 4, 4) +
                         ") · det J = 16");
    EXPECT_NEAR(wx, 7.0, 0.05);
    EXPECT_NEAR(wy, 3.0, 0.05);

    pixelOf(10.0, 5.0, &px, &py);   // right of the element
    gui::canvasMotion(drvDataScreen, px, py);
    EXPECT_NE(readout().find(") · fora do elemento"), std::string::npos) << readout();
    EXPECT_EQ(readout().find("(r, s)"), std::string::npos);
    EXPECT_EQ(canvas(), before);
    EXPECT_EQ(gui::getAttribute(drvTopMsg, "TITLE"), message);

    gui::canvasLeave(drvDataScreen);
    EXPECT_EQ(readout(), summary);

    // Drag node 3 from (9, 9) to (6, 6): every motion rebuilds, and readout and legend follow.
    const QImage legendBefore = legend();
    pixelOf(9.0, 9.0, &px, &py);
    gui::canvasButton(drvDataScreen, gui::kButtonLeft, 1, px, py);
    ASSERT_EQ(pckDragging, 1);
    int tx, ty;
    pixelOf(6.0, 6.0, &tx, &ty);
    gui::canvasMotion(drvDataScreen, tx, ty);
    EXPECT_NE(readout(), summary);
    EXPECT_NE(readout().find(" · n = 10: amostras "), std::string::npos) << readout();
    EXPECT_NE(legend(), legendBefore);
    EXPECT_EQ(findBar(legend()).rows.size(), 9u);
    const std::string during = readout();
    gui::canvasButton(drvDataScreen, gui::kButtonLeft, 0, tx, ty);
    EXPECT_EQ(pckDragging, 0);
    EXPECT_EQ(readout(), during);
}

// Where the element folds over itself the probe lists every point of the parent element that
// maps under the pointer; "fora do elemento" is said only of a point no part of it covers.
TEST_F(Reading, ProbeListsEveryPointOfAFold) {
    open(kFull);
    place({{0, 0}, {10, 0}, {2, 2}, {0, 10}});   // an arrowhead: the notch is covered twice
    EXPECT_EQ(rdoProbeText(3, 3),
              "(x, y) = (3, 3) · 2 pontos do elemento pai: (r, s) = (0, 0) · det J = 5; "
              "(r, s) = (0.5, 0.5) · det J = -5");
    EXPECT_EQ(rdoProbeText(1, 1).find("pontos"), std::string::npos);
    EXPECT_EQ(rdoProbeText(4, 4), "(x, y) = (4, 4) · fora do elemento");
    // A corner node's own position is the corner of the parent element.
    EXPECT_NE(rdoProbeText(10, 0).find("(r, s) = (1, -1)"), std::string::npos) << rdoProbeText(10, 0);
    // When the work budget ends before the probe could decide, the line says so, never
    // "fora do elemento".
    {
        SrchBudget spent(0);
        EXPECT_EQ(rdoProbeText(1, 1), "(x, y) = (1, 1) · indeterminado: limite atingido");
    }
    EXPECT_EQ(rdoProbeText(1, 1).find("indeterminado"), std::string::npos);
}

// The option draws the zero level over the bands, black with a white core, where det J = 0;
// off again, the picture is the one without it.
TEST_F(Reading, ZeroLevelOnRequest) {
    open(kFull);
    place(kDraggedQ4);
    const QImage off = canvas();
    gui::Handle item = gui::getHandle("zero");
    ASSERT_NE(item, nullptr);
    auto* action = static_cast<QAction*>(item->native);   // the menu item, chosen
    ASSERT_NE(action, nullptr);
    action->trigger();
    ASSERT_EQ(zlvShown, 1);
    const QImage on = canvas();
    // Points of the zero level, found by bisection in r on lines of constant s that lie
    // between the grid lines.
    int checked = 0;
    for (double s = -0.1; s <= 1.0; s += 0.2) {
        double lo = -1, hi = 1, d;
        shpDetJ(hi, s, &d);
        if (d > 0) continue;   // the level does not cross this line
        for (int k = 0; k < 60; ++k) {
            const double mid = 0.5 * (lo + hi);
            shpDetJ(mid, s, &d);
            (d > 0 ? lo : hi) = mid;
        }
        double x, y;
        shpPosition(lo, s, &x, &y);
        int px, py;
        pixelOf(x, y, &px, &py);
        int black = 0, white = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                black += rgb(on, px + dx, py + dy) == draw::kBlack;
                white += rgb(on, px + dx, py + dy) == draw::kWhite;
            }
        EXPECT_GE(black, 8) << "at " << x << ", " << y;
        EXPECT_GE(white, 2) << "at " << x << ", " << y;
        int added = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                added += on.pixel(px + dx, py + dy) != off.pixel(px + dx, py + dy);
        EXPECT_GE(added, 5) << "at " << x << ", " << y;
        ++checked;
    }
    EXPECT_GE(checked, 3);
    // Only black and white pixels were added.
    int changed = 0;
    for (int y = 0; y < on.height(); ++y)
        for (int x = 0; x < on.width(); ++x)
            if (on.pixel(x, y) != off.pixel(x, y)) {
                ++changed;
                const draw::Color c = rgb(on, x, y);
                EXPECT_TRUE(c == draw::kBlack || c == draw::kWhite) << x << "," << y;
            }
    EXPECT_GT(changed, 100);
    action->trigger();
    EXPECT_EQ(gui::getAttribute(item, "VALUE"), "OFF");
    EXPECT_EQ(zlvShown, 0);
    EXPECT_EQ(canvas(), off);
}

// The element's picture, the message line and the help screen are the same with the legend
// and the readout in the layout as without them, and the program without them runs the same
// commands without a fault.
TEST_F(Reading, PictureUnchangedByTheNewElements) {
    auto session = [this](const std::string& layout, QImage* help, QImage* shown) {
        open(layout);
        gui::canvasRepaint(drvDataScreen);
        *help = canvas();
        load(example("q8-distorted.dat"));
        int px, py;
        pixelOf(5.0, 5.0, &px, &py);
        gui::canvasMotion(drvDataScreen, px, py);
        gui::canvasLeave(drvDataScreen);
        *shown = canvas();
        EXPECT_EQ(gui::getAttribute(drvTopMsg, "TITLE"), " Movimente um nó do elemento com o mouse.");
        TearDown();
        dir_.clear();
    };
    QImage helpFull, helpMinimal, full, minimal;
    session(kFull, &helpFull, &full);
    session(kMinimal, &helpMinimal, &minimal);
    ASSERT_EQ(full.size(), QSize(400, 300));
    EXPECT_EQ(helpFull, helpMinimal);
    EXPECT_EQ(full, minimal);
}

// The legend never takes the keyboard focus from the drawing canvas.
TEST_F(Reading, LegendTakesNoFocus) {
    open(kFull);
    auto* widget = static_cast<QWidget*>(gui::getHandle("legend")->native);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(static_cast<QWidget*>(drvDataScreen->native)->focusPolicy(), Qt::StrongFocus);
}
