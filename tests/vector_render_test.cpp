// Vector files rendered by programs of their own show the PNG's picture: the SVG through
// rsvg-convert, the PDF through pdftoppm, compared with the PNG export of the same screen
// wherever the PNG is of one colour two pixels around. The element folds over itself, so
// later cells cover earlier ones; with the grid lines hidden every side between two pieces of
// a band lies in the open, where a seam would show. And the files stay small at a fine grid.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <QImage>

#include "display/display.h"
#include "display/export.h"
#include "display/view.h"
#include "draw/draw.h"
#include "element/element.h"
#include "element/grid/subdiv.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// The Q8 of examples/q8-distorted.dat: its top side's middle node lies below the bottom side.
const Node kFolded[8] = {{1, 1}, {9, 1}, {9, 9}, {1, 9}, {5, 1}, {9, 5}, {5, 0}, {1, 5}};

bool hasProgram(const char* name) {
    const std::string probe = std::string("command -v ") + name + " > /dev/null 2>&1";
    return std::system(probe.c_str()) == 0;
}

int run(const std::string& command) { return std::system((command + " > /dev/null 2>&1").c_str()); }

// Pixels of the PNG whose 5 x 5 neighbourhood is of one colour and that the rendering shows
// in another colour (more than 2 of 255 off in a channel); *checked counts those looked at.
// Black is the grid lines' colour: where lines lie closer than a pixel apart they cover whole
// areas, which a renderer that smooths lines shows in a blend of them and the bands below.
int mismatches(const QImage& png, const QImage& drawn, int* checked) {
    *checked = 0;
    int bad = 0;
    for (int y = 2; y < png.height() - 2; ++y)
        for (int x = 2; x < png.width() - 2; ++x) {
            const QRgb c = png.pixel(x, y);
            bool uniform = true;
            for (int dy = -2; dy <= 2 && uniform; ++dy)
                for (int dx = -2; dx <= 2 && uniform; ++dx) uniform = png.pixel(x + dx, y + dy) == c;
            if (!uniform || (c & 0xFFFFFF) == 0) continue;
            ++*checked;
            const QRgb d = drawn.pixel(x, y);
            bad += std::abs(qRed(c) - qRed(d)) > 2 || std::abs(qGreen(c) - qGreen(d)) > 2 ||
                   std::abs(qBlue(c) - qBlue(d)) > 2;
        }
    return bad;
}

class VectorRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = makeScratchFolder("vector");
        ASSERT_FALSE(dir_.empty());
        openImageScreen(kW, kH);
        for (int i = 0; i < 8; ++i) elmNodes[i] = kFolded[i];
        elmNumNodes = 8;
    }
    void TearDown() override {
        draw::killCanvas(dspCanvas);
        dspCanvas = nullptr;
        elmNumNodes = 0;
        dspGridLines = 1;
        fs::remove_all(dir_);
    }
    void show(int n, int gridLines) {
        dspGridLines = gridLines;
        sdvSetNumDiv(n);
        sdvRebuild();
        vwFit();
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    QImage load(const std::string& name) const {
        return QImage(QString::fromStdString(path(name))).convertToFormat(QImage::Format_RGB32);
    }

    static constexpr int kW = 800, kH = 600;
    fs::path dir_;
};

TEST_F(VectorRenderTest, RenderedFilesShowThePngPicture) {
    const bool rsvg = hasProgram("rsvg-convert"), poppler = hasProgram("pdftoppm");
    if (!rsvg && !poppler)
        GTEST_SKIP() << "neither rsvg-convert (librsvg2-bin) nor pdftoppm (poppler-utils) is installed";
    struct Case {
        int n, gridLines;
    };
    for (const Case& c : {Case{12, 1}, Case{12, 0}, Case{60, 0}, Case{60, 1}}) {
        SCOPED_TRACE("n = " + std::to_string(c.n) + ", grid lines " + std::to_string(c.gridLines));
        show(c.n, c.gridLines);
        ASSERT_EQ(expWriteFile(path("e.png")), kExpWritten);
        const QImage png = load("e.png");
        int checked = 0;
        if (rsvg) {
            ASSERT_EQ(expWriteFile(path("e.svg")), kExpWritten);
            ASSERT_EQ(run("rsvg-convert --background-color=white -w " + std::to_string(kW) +
                          " -h " + std::to_string(kH) + " -o " + path("svg.png") + " " +
                          path("e.svg")), 0);
            const QImage drawn = load("svg.png");
            ASSERT_EQ(drawn.size(), png.size());
            EXPECT_EQ(mismatches(png, drawn, &checked), 0);
            EXPECT_GT(checked, kW * kH / 4);
        }
        if (poppler) {
            ASSERT_EQ(expWriteFile(path("e.pdf")), kExpWritten);
            ASSERT_EQ(run("pdftoppm -r 96 -png -singlefile " + path("e.pdf") + " " + path("pdf")), 0);
            const QImage drawn = load("pdf.png");
            ASSERT_GE(drawn.width(), kW - 1);
            ASSERT_GE(drawn.height(), kH - 1);
            EXPECT_EQ(mismatches(png.copy(0, 0, drawn.width(), drawn.height()), drawn, &checked), 0);
            EXPECT_GT(checked, kW * kH / 4);
        }
    }
}

// Fills that cover fills of another colour drawn before them, as the cells of a folded
// element do, in the order they were drawn: a blue square over a red one, a red square over
// the blue one, and a red one that touches the first without covering anything.
void overlappingSquares() {
    draw::setWriteMode(draw::WriteMode::Replace);
    draw::clear();
    const struct {
        double x, y, side;
        draw::Color color;
    } squares[] = {{100, 100, 200, draw::kRed},
                   {200, 200, 200, draw::encodeColor(0, 0, 255)},
                   {350, 150, 150, draw::kRed},
                   {300, 100, 50, draw::kRed}};
    for (const auto& q : squares) {
        draw::setForeground(q.color);
        draw::begin(draw::Figure::Fill);
        draw::vertex(q.x, q.y);
        draw::vertex(q.x + q.side, q.y);
        draw::vertex(q.x + q.side, q.y + q.side);
        draw::vertex(q.x, q.y + q.side);
        draw::end();
    }
}

TEST_F(VectorRenderTest, LaterFillsCoverEarlierOnes) {
    if (!hasProgram("rsvg-convert")) GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
    draw::setWindow(0, kW - 1, 0, kH - 1);
    overlappingSquares();
    std::string bytes;
    ASSERT_EQ(draw::hardcopyFile("e.svg", dspCanvas, overlappingSquares, &bytes), 1);
    {
        std::ofstream out(path("e.svg"), std::ios::binary);
        out << bytes;
    }
    ASSERT_EQ(run("rsvg-convert --background-color=white -o " + path("svg.png") + " " +
                  path("e.svg")), 0);
    const QImage drawn = load("svg.png");
    const QImage screen = draw::canvasImage(dspCanvas)->convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(drawn.size(), screen.size());
    int checked = 0;
    EXPECT_EQ(mismatches(screen, drawn, &checked), 0);
    EXPECT_GT(checked, kW * kH / 2);
}

// At n = 300 (90 000 cells, 602 lines of 301 points) on the 800 x 600 screen: well under a
// megabyte in either format.
TEST_F(VectorRenderTest, FineGridsGiveSmallFiles) {
    show(300, 1);
    for (const char* name : {"e.svg", "e.pdf"}) {
        ASSERT_EQ(expWriteFile(path(name)), kExpWritten);
        EXPECT_LT(fs::file_size(path(name)), 1000000u) << name;
    }
}

}  // namespace
