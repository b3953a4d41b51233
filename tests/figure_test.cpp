// The figure for slides: the canvas picture, the legend and the texts composed into one PNG,
// SVG or PDF file under a layout without legend or readout; its results; the menu actions of
// the figure and of the reading guide.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QSvgRenderer>

#include "display/bands.h"
#include "display/export.h"
#include "display/figure.h"
#include "display/legend.h"
#include "display/parent.h"
#include "display/readout.h"
#include "display/refresh.h"
#include "element/actions/element_actions.h"
#include "test_shell.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// The drawing canvas and two menu items, without the legend and the readout.
const char* const kLayout =
    "topmsg = label(\"inicio\")\n"
    "datascreen = canvas[RASTERSIZE=400x300, RESIZE_CB=drvResize, BUTTON_CB=drvMouseBt,\n"
    "                    MOTION_CB=drvMouseMv, K_ANY=drvKeyCrtl](drvRedisplay)\n"
    "figureItem = item(\"Exportar figura...\", drvExportFigure)\n"
    "readItem = item(\"Como ler a figura\", drvHowToRead)\n"
    "imageItem = item(\"Exportar imagem...\", drvExport)\n"
    "arquivo = menu(imageItem, figureItem, readItem)\n"
    "bar = menu(submenu(\"Arquivo\", arquivo))\n"
    "main = dialog[TITLE=zemlo, MENU=bar](vbox(topmsg, datascreen))\n";

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

QImage imageOf(const fs::path& p) {
    return QImage(QString::fromStdString(p.string())).convertToFormat(QImage::Format_RGB32);
}

int bandOf(QRgb pixel) {
    for (int b = 0; b < 9; ++b)
        if (bndColors[b] == static_cast<draw::Color>(pixel & 0xFFFFFF)) return b;
    return -1;
}

// The bands along the legend's bar, bottom to top: the column with the most band-coloured
// pixels, read upwards, each band once where its run begins.
std::vector<int> barBands(const QImage& legend) {
    int column = -1, most = 0;
    for (int x = 0; x < legend.width(); ++x) {
        int count = 0;
        for (int y = 0; y < legend.height(); ++y) count += bandOf(legend.pixel(x, y)) >= 0;
        if (count > most) most = count, column = x;
    }
    std::vector<int> bands;
    for (int y = legend.height() - 1; y >= 0 && column >= 0; --y) {
        const int b = bandOf(legend.pixel(column, y));
        if (b >= 0 && (bands.empty() || bands.back() != b)) bands.push_back(b);
    }
    return bands;
}

class Figure : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = makeScratchFolder("figure");
        ASSERT_FALSE(dir_.empty());
        std::ofstream(dir_ / "zemlo.led") << kLayout;
        ASSERT_TRUE(openTestShell((dir_ / "zemlo.led").string(), 400, 300));
        gui::setModalAnswerer([this](const gui::ModalRequest& r) { return answer(r); });
    }
    void TearDown() override {
        closeTestShell();
        fs::remove_all(dir_);
    }
    // Boxes answered as a person would: the file dialogs with next_, every box recorded.
    gui::ModalAnswer answer(const gui::ModalRequest& r) {
        requests_.push_back(r);
        gui::ModalAnswer a;
        const bool file = r.kind == gui::ModalRequest::Kind::FileOpen ||
                          r.kind == gui::ModalRequest::Kind::FileSave;
        a.status = file && !next_.empty() ? 1 : -1;
        a.path = next_;
        return a;
    }
    // Opens an example through the load action, as "o" does: the figure names its file.
    void load(const char* name) {
        next_ = std::string(ZEMLO_SOURCE_DIR) + "/examples/" + name;
        drvRead(nullptr);
        next_.clear();
        ASSERT_NE(elmNumNodes, 0);
    }
    std::string path(const char* name) const { return (dir_ / name).string(); }
    QImage screen() const {
        return draw::canvasImage(dspCanvas)->convertToFormat(QImage::Format_RGB32);
    }

    fs::path dir_;
    std::string next_;
    std::vector<gui::ModalRequest> requests_;
};

}  // namespace

// The PNG: larger than the canvas, white margins, the canvas picture pixel for pixel in its
// place (the very file "Exportar imagem..." writes), the legend as the legend view draws it
// with its nine colours in order, and the file's name, the legend's title and the readout
// written where their glyphs are.
TEST_F(Figure, PngHoldsCanvasLegendAndTexts) {
    load("q8-distorted.dat");
    ASSERT_EQ(figWriteFile(path("f.png")), kExpWritten);
    const QImage png = imageOf(dir_ / "f.png");
    const FigLayout L = figLayout();
    ASSERT_EQ(png.size(), QSize(L.w, L.h));
    EXPECT_EQ(L.canvasW, 400);
    EXPECT_EQ(L.canvasH, 300);
    EXPECT_GT(L.w, L.canvasX + L.canvasW);
    EXPECT_GT(L.h, L.canvasY + L.canvasH);
    for (int x = 0; x < L.w; ++x) EXPECT_EQ(png.pixel(x, 0) & 0xFFFFFF, 0xFFFFFFu) << x;
    for (int y = 0; y < L.h; ++y) EXPECT_EQ(png.pixel(0, y) & 0xFFFFFF, 0xFFFFFFu) << y;

    const QImage canvas = png.copy(L.canvasX, L.canvasY, L.canvasW, L.canvasH);
    EXPECT_TRUE(canvas == screen());
    ASSERT_EQ(expWriteFile(path("e.png")), kExpWritten);
    EXPECT_TRUE(canvas == imageOf(dir_ / "e.png"));

    const QImage legend = png.copy(L.legendX, L.legendY, L.legendW, L.legendH);
    draw::Canvas* own = draw::createImageCanvas(L.legendW, L.legendH);
    draw::activate(own);
    lgdSetup(L.legendW, L.legendH);
    lgdPaint();
    EXPECT_TRUE(legend == draw::canvasImage(own)->convertToFormat(QImage::Format_RGB32));
    draw::killCanvas(own);
    draw::activate(dspCanvas);
    EXPECT_EQ(barBands(legend), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));

    // The texts, and ink under each of them: the readout's red, since the element is invalid.
    std::map<std::string, draw::TextRecord> texts;
    std::string readout;
    for (const draw::TextRecord& t : figTexts()) {
        texts[t.text] = t;
        const bool below = t.y > L.canvasY + L.canvasH;
        if (below) readout += (readout.empty() ? "" : " · ") + t.text;
        int ink = 0, red = 0;
        for (int y = t.y - 8; y <= t.y; ++y)
            for (int x = t.x; x < t.x + 30 && x < L.w; ++x) {
                ink += qGray(png.pixel(x, y)) < 128;
                red += (png.pixel(x, y) & 0xFFFFFF) == 0xFF0000;
            }
        EXPECT_GT(ink, 5) << t.text;
        if (below) {
            EXPECT_EQ(red, ink) << t.text;
        }
    }
    ASSERT_EQ(texts.count("q8-distorted.dat"), 1u);
    EXPECT_LT(texts["q8-distorted.dat"].y, L.canvasY);
    ASSERT_EQ(texts.count("det J"), 1u);
    EXPECT_LT(texts["det J"].y, L.legendY);
    EXPECT_GE(texts["det J"].x, L.legendX);
    EXPECT_EQ(readout, rdoSummaryText());
    EXPECT_NE(readout.find("certificado"), std::string::npos);
}

// SVG and PDF: the figure's size and its texts as text of the file.
TEST_F(Figure, VectorFiguresHoldTheTexts) {
    load("q4-distorted.dat");
    const FigLayout L = figLayout();
    const std::string summary = rdoSummaryText();
    const std::string verdict = summary.substr(0, summary.find(" · "));

    ASSERT_EQ(figWriteFile(path("f.svg")), kExpWritten);
    QSvgRenderer svg(QString::fromStdString(path("f.svg")));
    ASSERT_TRUE(svg.isValid());
    EXPECT_EQ(svg.defaultSize(), QSize(L.w, L.h));
    const std::string text = readAll(dir_ / "f.svg");
    for (const std::string& expected : {std::string("det J"), std::string("q4-distorted.dat"),
                                        verdict, std::string("certificado")})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;

    ASSERT_EQ(figWriteFile(path("f.PDF")), kExpWritten);
    EXPECT_EQ(readAll(dir_ / "f.PDF").rfind("%PDF-", 0), 0u);
    if (std::system("command -v pdftotext > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed: the PDF's texts go unread";
    const fs::path out = dir_ / "f.txt";
    ASSERT_EQ(std::system(("pdftotext '" + path("f.PDF") + "' '" + out.string() + "'").c_str()), 0);
    const std::string pdf = readAll(out);
    for (const std::string& expected : {std::string("det J"), std::string("q4-distorted.dat"),
                                        std::string("certificado"), std::string("amostras")})
        EXPECT_NE(pdf.find(expected), std::string::npos) << expected << " in:\n" << pdf;
}

// Nothing is written without an element, for a name of no known format, for a vector figure
// beyond the memory of pictures, or into a folder that does not exist.
TEST_F(Figure, ResultsOfFiguresNotWritten) {
    EXPECT_EQ(figWriteFile(path("none.png")), kExpNothing);
    load("t6.dat");
    wklSetPictureBudget(1.0);   // one byte: no vector picture fits
    struct Case {
        std::string path;
        int result;
    };
    const Case cases[] = {{path("f.gif"), kExpUnknownFormat},
                          {path("f"), kExpUnknownFormat},
                          {path("f.svg"), kExpTooLarge},
                          {path("f.pdf"), kExpTooLarge},
                          {path("missing/f.png"), kExpFailed}};
    for (const Case& c : cases) {
        EXPECT_EQ(figWriteFile(c.path), c.result) << c.path;
        EXPECT_FALSE(fs::exists(c.path)) << c.path;
    }
    EXPECT_FALSE(fs::exists(path("none.png")));
    EXPECT_EQ(figWriteFile(path("f.png")), kExpWritten);   // a PNG has no such limit
}

// The menu item: the export's dialog, proposal and messages; the figure written where the
// dialog says; a cancelled dialog writes nothing.
TEST_F(Figure, MenuItemThroughTheFileDialog) {
    gui::activate(gui::getHandle("figureItem"));
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_EQ(requests_[0].kind, gui::ModalRequest::Kind::Message);
    gui::activate(gui::getHandle("imageItem"));
    ASSERT_EQ(requests_.size(), 2u);
    EXPECT_EQ(requests_[0].text, requests_[1].text);   // no element, as the image says
    requests_.clear();

    load("q9.dat");
    requests_.clear();
    next_ = path("menu.png");
    gui::activate(gui::getHandle("figureItem"));
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_EQ(requests_[0].kind, gui::ModalRequest::Kind::FileSave);
    EXPECT_EQ(requests_[0].title, "Zemlo: Exportar figura");
    EXPECT_EQ(requests_[0].filters,
              (std::vector<std::string>{"Imagem PNG (*.png)", "Imagem SVG (*.svg)",
                                        "Documento PDF (*.pdf)"}));
    EXPECT_EQ(imageOf(dir_ / "menu.png").size(), QSize(figLayout().w, figLayout().h));

    // The next figure proposes this one; a cancel writes nothing.
    next_.clear();
    gui::activate(gui::getHandle("figureItem"));
    ASSERT_EQ(requests_.size(), 2u);
    EXPECT_EQ(requests_[1].file, path("menu.png"));

    // An unknown format: the very message of the image's export.
    next_ = path("menu.bmp");
    gui::activate(gui::getHandle("figureItem"));
    gui::activate(gui::getHandle("imageItem"));
    ASSERT_EQ(requests_.size(), 6u);
    EXPECT_EQ(requests_[3].kind, gui::ModalRequest::Kind::Message);
    EXPECT_EQ(requests_[3].text, requests_[5].text);
    EXPECT_FALSE(fs::exists(path("menu.bmp")));
}

// The reading guide names every verdict, in the readout's words, and what each figure of the
// readout and the legend means.
TEST_F(Figure, ReadingGuideNamesVerdictsAndFigures) {
    gui::activate(gui::getHandle("readItem"));
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_EQ(requests_[0].kind, gui::ModalRequest::Kind::Message);
    EXPECT_EQ(requests_[0].title, "Zemlo: Como ler a figura");
    const std::string& text = requests_[0].text;
    const char* const named[] = {
        // The verdicts, each as an entry of its own.
        "• válido:", "• inválido:", "• horário:", "• degenerado:", "• indeterminado:",
        // The readout's figures and the legend's marks.
        "certificado", "não só nos pontos da grade", "amostras", "mín/máx", "nove faixas",
        "centrada em zero", "escala fixa", "\"0\"", "(limite de refinamento atingido)",
        // The marks of the points of a rule.
        "Pontos de integração", "centro verde",
        // The measures of the quality and their judgement.
        "• JE mín, ICN mín:", "jacobiano escalado", "(fora do intervalo aceitável)"};
    for (const char* words : named) EXPECT_NE(text.find(words), std::string::npos) << words;
}

namespace {

// The drawing canvas with the parent view beside it, and the figure's copy in a menu.
const char* const kParentLayout =
    "topmsg = label(\"inicio\")\n"
    "datascreen = canvas[RASTERSIZE=400x300, RESIZE_CB=drvResize, BUTTON_CB=drvMouseBt,\n"
    "                    MOTION_CB=drvMouseMv, K_ANY=drvKeyCrtl](drvRedisplay)\n"
    "parent = canvas[RASTERSIZE=160x160, RESIZE_CB=drvParentResize,\n"
    "                MOTION_CB=drvParentMotion, LEAVEWINDOW_CB=drvParentLeave](drvParentRedisplay)\n"
    "copyFigureItem = item[ACCEL=\"Ctrl+Shift+C\"](\"Copiar figura\", drvCopyFigure)\n"
    "editar = menu(copyFigureItem)\n"
    "bar = menu(submenu(\"Editar\", editar))\n"
    "main = dialog[TITLE=zemlo, MENU=bar](vbox(topmsg, hbox(datascreen, parent)))\n";

// The rows a text's glyphs cover in a picture: its ink from twice its height above the base
// line to half its height below, from where it begins to the next gap as wide as its height
// (or the picture's edge). 0 when it has no ink.
int inkRows(const QImage& png, const draw::TextRecord& t, int em) {
    int top = png.height(), bottom = -1, blank = 0;
    for (int x = std::max(t.x, 0); x < png.width() && blank < em; ++x) {
        bool ink = false;
        for (int y = std::max(t.y - 2 * em, 0); y <= std::min(t.y + em / 2, png.height() - 1);
             ++y) {
            if (qGray(png.pixel(x, y)) >= 160) continue;
            ink = true;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
        blank = ink ? 0 : blank + 1;
    }
    return bottom < top ? 0 : bottom - top + 1;
}

class FigureWithParent : public Figure {
protected:
    void SetUp() override {
        dir_ = makeScratchFolder("figure-parent");
        ASSERT_FALSE(dir_.empty());
        std::ofstream(dir_ / "zemlo.led") << kParentLayout;
        ASSERT_TRUE(openTestShell((dir_ / "zemlo.led").string(), 400, 300));
        gui::setModalAnswerer([this](const gui::ModalRequest& r) { return answer(r); });
    }
    void TearDown() override {
        figSetSize(0, 0);
        Figure::TearDown();
    }
    // The figure of a size asked for (the command line's --size), with the screen canvas at
    // its picture's size as the command line makes it, written as a PNG and read back; its
    // layout in *L. A null image when it was not written.
    QImage figureOfSize(QSize size, FigLayout* L) {
        figSetSize(size.width(), size.height());
        *L = figLayout();
        if (L->canvasW <= 0) return QImage();
        gui::canvasResize(drvDataScreen, L->canvasW, L->canvasH);
        if (figWriteFile(path("f.png")) != kExpWritten) return QImage();
        return imageOf(dir_ / "f.png");
    }
    // The name the figure's head shows: its first text.
    std::string headText() const { return figTexts().empty() ? "" : figTexts().front().text; }
};

}  // namespace

// The window has the parent view: the figure shows it beside the element at the element's
// height, with the parent view's own pixels for that size, the element's canvas unchanged.
TEST_F(FigureWithParent, ParentViewBesideTheElement) {
    ASSERT_NE(prnCanvas, nullptr);
    load("q8-distorted.dat");
    ASSERT_EQ(figWriteFile(path("f.png")), kExpWritten);
    const QImage png = imageOf(dir_ / "f.png");
    const FigLayout L = figLayout();
    ASSERT_EQ(png.size(), QSize(L.w, L.h));
    ASSERT_GT(L.parentW, 0);
    EXPECT_EQ(L.parentY, L.canvasY);
    EXPECT_EQ(L.parentH, L.canvasH);
    EXPECT_GT(L.parentX, L.canvasX + L.canvasW);
    EXPECT_GT(L.legendX, L.parentX + L.parentW);
    EXPECT_TRUE(png.copy(L.canvasX, L.canvasY, L.canvasW, L.canvasH) == screen());

    draw::Canvas* own = draw::createImageCanvas(L.parentW, L.parentH);
    draw::activate(own);
    draw::clipArea(0, L.parentW - 1, 0, L.parentH - 1);
    draw::setViewport(0, L.parentW - 1, 0, L.parentH - 1);
    prnSetupCanvas();
    prnRedraw();
    const QImage parent = draw::canvasImage(own)->convertToFormat(QImage::Format_RGB32);
    draw::killCanvas(own);
    draw::activate(dspCanvas);
    EXPECT_TRUE(png.copy(L.parentX, L.parentY, L.parentW, L.parentH) == parent);
    std::vector<int> seen(9, 0);   // the bands are there, not a blank panel
    for (int y = 0; y < parent.height(); ++y) {
        for (int x = 0; x < parent.width(); ++x) {
            const int b = bandOf(parent.pixel(x, y));
            if (b >= 0) seen[static_cast<std::size_t>(b)] = 1;
        }
    }
    EXPECT_GT(std::count(seen.begin(), seen.end(), 1), 3);
}

// A figure of a size asked for (the command line's --size) is that size, and its smallest
// text, the glyphs measured in the PNG, stands at least 1.6 % of its height: 17 pixels at
// 1920 x 1080.
TEST_F(FigureWithParent, TextGrowsWithTheFigure) {
    load("q8-distorted.dat");
    for (const QSize size : {QSize(800, 600), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.height());
        FigLayout L;
        const QImage png = figureOfSize(size, &L);
        ASSERT_EQ(png.size(), size);
        const int em = size.height() / 20;   // more than any text's height
        int smallest = size.height();
        std::size_t measured = 0;
        for (const draw::TextRecord& t : figTexts()) {
            const int rows = inkRows(png, t, em);
            EXPECT_GT(rows, 0) << t.text;
            smallest = std::min(smallest, rows);
            ++measured;
        }
        EXPECT_GT(measured, 10u);   // name, title, readout, legend labels, node numbers
        EXPECT_GE(smallest, 0.016 * size.height());
        if (size.height() == 1080) {
            EXPECT_GE(smallest, 17);
        }
    }
}

// The most frequent length of the vertical runs of black pixels within an area of a picture:
// the width of the lines that cross its columns, where most of them are not steep.
int commonLineWidth(const QImage& png, const QRect& area) {
    std::map<int, int> runs;
    for (int x = area.left(); x <= area.right(); ++x) {
        int run = 0;
        for (int y = area.top(); y <= area.bottom() + 1; ++y) {
            if (y <= area.bottom() && (png.pixel(x, y) & 0xFFFFFF) == 0) {
                ++run;
            } else if (run > 0) {
                ++runs[run];
                run = 0;
            }
        }
    }
    int width = 0, most = 0;
    for (const auto& [length, count] : runs)
        if (count > most) most = count, width = length;
    return width;
}

// The lines grow with the figure as its texts do: one pixel wide at 800 x 600, as on the
// screen, two at 1920 x 1080, in the element's picture, the parent view and the legend, and in
// the vector file's strokes; the screen's own lines stay one pixel wide, and so do the lines of
// a grid whose cells leave no room for wider ones.
TEST_F(FigureWithParent, LinesGrowWithTheFigure) {
    load("q8-distorted.dat");
    for (const auto& [size, width] : {std::pair{QSize(800, 600), 1}, {QSize(1920, 1080), 2}}) {
        SCOPED_TRACE(size.height());
        FigLayout L;
        const QImage png = figureOfSize(size, &L);
        ASSERT_EQ(png.size(), size);
        EXPECT_EQ(commonLineWidth(png, QRect(L.canvasX, L.canvasY, L.canvasW, L.canvasH)), width);
        EXPECT_EQ(commonLineWidth(png, QRect(L.parentX, L.parentY, L.parentW, L.parentH)), width);
        EXPECT_EQ(commonLineWidth(png, QRect(L.legendX, L.legendY, L.legendW, L.legendH)), width);
        ASSERT_EQ(figWriteFile(path("f.svg")), kExpWritten);
        const std::string svg = readAll(dir_ / "f.svg");
        EXPECT_EQ(svg.find("stroke-width=\"2\"") != std::string::npos, width == 2);
    }
    dspRedraw();   // the screen's canvas, at the larger figure's picture size
    EXPECT_EQ(commonLineWidth(screen(), screen().rect()), 1);
    // A grid finer than four pixels a cell for each pixel of the lines keeps lines of one
    // pixel, so that its bands are not painted over; the legend's lines still grow.
    ASSERT_EQ(sdvSetNumDiv(150), 1);
    ASSERT_EQ(figWriteFile(path("f.png")), kExpWritten);
    const FigLayout L = figLayout();
    const QImage fine = imageOf(dir_ / "f.png");
    EXPECT_EQ(commonLineWidth(fine, QRect(L.canvasX, L.canvasY, L.canvasW, L.canvasH)), 1);
    EXPECT_EQ(commonLineWidth(fine, QRect(L.parentX, L.parentY, L.parentW, L.parentH)), 1);
    EXPECT_EQ(commonLineWidth(fine, QRect(L.legendX, L.legendY, L.legendW, L.legendH)), 2);
}

// The head names the file, and says "(modificado)" once a drag has changed the element.
TEST_F(FigureWithParent, HeadSaysModifiedAfterADrag) {
    load("q8.dat");
    ASSERT_EQ(figWriteFile(path("f.png")), kExpWritten);
    EXPECT_EQ(headText(), "q8.dat");
    int px = 0, py = 0;
    canvasPixelOf(elmNodes[4].x, elmNodes[4].y, 400, 300, &px, &py);
    const Node before = elmNodes[4];
    gui::canvasButton(drvDataScreen, gui::kButtonLeft, 1, px, py);
    gui::canvasMotion(drvDataScreen, px + 12, py + 9);
    gui::canvasButton(drvDataScreen, gui::kButtonLeft, 0, px + 12, py + 9);
    ASSERT_NE(elmNodes[4].x, before.x);
    ASSERT_EQ(figWriteFile(path("f.png")), kExpWritten);
    EXPECT_EQ(headText(), "q8.dat (modificado)");
}

// "Copiar figura" puts the figure on the clipboard as SVG and PNG: the PNG is the figure's
// file, pixel for pixel; the SVG has its size and its texts.
TEST_F(FigureWithParent, CopyPutsSvgAndPngOnTheClipboard) {
    load("q4-distorted.dat");
    QGuiApplication::clipboard()->clear();
    gui::activate(gui::getHandle("copyFigureItem"));
    const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(clip, nullptr);
    ASSERT_TRUE(clip->hasFormat("image/svg+xml"));
    ASSERT_TRUE(clip->hasFormat("image/png"));
    const QByteArray svg = clip->data("image/svg+xml");
    const QImage copied =
        QImage::fromData(clip->data("image/png"), "PNG").convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(figWriteFile(path("f.png")), kExpWritten);
    EXPECT_TRUE(copied == imageOf(dir_ / "f.png"));
    QSvgRenderer renderer(svg);
    ASSERT_TRUE(renderer.isValid());
    EXPECT_EQ(renderer.defaultSize(), QSize(figLayout().w, figLayout().h));
    EXPECT_NE(svg.indexOf("det J"), -1);
    EXPECT_NE(svg.indexOf("q4-distorted.dat"), -1);
}
