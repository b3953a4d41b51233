// Export of the picture to PNG, SVG and PDF files: what each format holds, names that are no
// known format, failed writes that keep the old file, and the action with its boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>

#include "display/display.h"
#include "commands/export.h"
#include "display/export.h"
#include "display/view.h"
#include "draw/draw.h"
#include "element/element.h"
#include "element/grid/subdiv.h"
#include "gui/gui.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The files of a folder, by name.
std::vector<std::string> filesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Pixels whose 7 x 7 neighbourhood in the image is of one colour: inside a band cell, away
// from every edge, where a vector rendering must show the same colour whatever its rounding.
std::vector<QPoint> uniformPoints(const QImage& img) {
    std::vector<QPoint> points;
    for (int y = 3; y < img.height() - 3; y += 5)
        for (int x = 3; x < img.width() - 3; x += 5) {
            const QRgb c = img.pixel(x, y);
            bool uniform = true;
            for (int dy = -3; dy <= 3 && uniform; ++dy)
                for (int dx = -3; dx <= 3 && uniform; ++dx) uniform = img.pixel(x + dx, y + dy) == c;
            if (uniform) points.emplace_back(x, y);
        }
    return points;
}

// A distorted Q8 with n = 6 on a 301 x 233 screen: all nine bands, lines and marks, and a
// canvas whose sides are odd.
class ExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = makeScratchFolder("export");
        ASSERT_FALSE(dir_.empty());
        openImageScreen(kW, kH);
        const Node nodes[8] = {{0, 0}, {4, 0}, {4, 3}, {0, 3}, {2, 0.6}, {4.6, 1.5}, {2, 3}, {0.3, 1.5}};
        for (int i = 0; i < 8; ++i) elmNodes[i] = nodes[i];
        elmNumNodes = 8;
        sdvSetNumDiv(6);
        sdvRebuild();
        vwFit();   // draws on the screen
    }
    void TearDown() override {
        gui::setModalAnswerer({});
        draw::killCanvas(dspCanvas);
        dspCanvas = nullptr;
        elmNumNodes = 0;
        fs::remove_all(dir_);
    }
    QImage screen() const { return draw::canvasImage(dspCanvas)->convertToFormat(QImage::Format_RGB32); }
    std::string path(const char* name) const { return (dir_ / name).string(); }

    static constexpr int kW = 301, kH = 233;
    fs::path dir_;
};

// PNG: the screen's pixels exactly. SVG: a picture of the screen's size that, rendered at that
// size, shows the PNG's colours wherever the PNG is uniform. PDF: one page of the same size.
TEST_F(ExportTest, EachFormatHoldsTheScreenPicture) {
    ASSERT_EQ(expWriteFile(path("e.png")), kExpWritten);
    const QImage png = QImage(QString::fromStdString(path("e.png"))).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(png.size(), QSize(kW, kH));
    EXPECT_TRUE(png == screen());

    ASSERT_EQ(expWriteFile(path("e.SVG")), kExpWritten);
    QSvgRenderer svg(QString::fromStdString(path("e.SVG")));
    ASSERT_TRUE(svg.isValid());
    EXPECT_EQ(svg.defaultSize(), QSize(kW, kH));
    QImage drawn(kW, kH, QImage::Format_RGB32);
    drawn.fill(Qt::white);
    {
        QPainter p(&drawn);
        svg.render(&p);
    }
    const std::vector<QPoint> points = uniformPoints(png);
    std::vector<QRgb> colours;
    int mismatches = 0;
    for (const QPoint& q : points) {
        mismatches += drawn.pixel(q) != png.pixel(q);
        if (std::find(colours.begin(), colours.end(), png.pixel(q)) == colours.end())
            colours.push_back(png.pixel(q));
    }
    EXPECT_GT(points.size(), 500u);
    EXPECT_GE(colours.size(), 6u);   // white and most bands
    EXPECT_EQ(mismatches, 0);

    ASSERT_EQ(expWriteFile(path("e.pdf")), kExpWritten);
    const std::string pdf = readAll(dir_ / "e.pdf");
    EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
    const QString text = QString::fromLatin1(pdf.data(), static_cast<int>(pdf.size()));
    EXPECT_EQ(text.count(QRegularExpression("/Type\\s*/Page[^s]")), 1);
    // 96 pixels to the inch: 0.75 points a pixel.
    const QRegularExpressionMatch box =
        QRegularExpression("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)").match(text);
    ASSERT_TRUE(box.hasMatch());
    EXPECT_NEAR(box.captured(1).toDouble(), kW * 0.75, 0.5);
    EXPECT_NEAR(box.captured(2).toDouble(), kH * 0.75, 0.5);
}

// The export draws the element even while the screen shows something else, and the screen
// canvas stays active and untouched.
TEST_F(ExportTest, ExportLeavesTheScreenAsItWas) {
    const QImage element = screen();
    draw::setBackground(draw::kBlack);
    draw::clear();
    const QImage black = screen();
    draw::setBackground(draw::kWhite);
    ASSERT_EQ(expWriteFile(path("e.png")), kExpWritten);
    EXPECT_TRUE(QImage(QString::fromStdString(path("e.png"))).convertToFormat(QImage::Format_RGB32) ==
                element);
    EXPECT_TRUE(screen() == black);
    EXPECT_EQ(draw::activeCanvas(), dspCanvas);
}

TEST_F(ExportTest, NamesOfNoKnownFormatAndNoElementWriteNothing) {
    for (const char* name : {"e.jpg", "e", "png", "e.png.txt", "e.svgz", "e_pdf"})
        EXPECT_EQ(expWriteFile(path(name)), kExpUnknownFormat) << name;
    elmNumNodes = 0;
    EXPECT_EQ(expWriteFile(path("e.png")), kExpNothing);
    EXPECT_TRUE(filesIn(dir_).empty());
}

// A write that fails part-way (the file size limit stops it) or cannot start (no such folder)
// leaves an existing file as it was and no temporary file behind.
TEST_F(ExportTest, FailedWritesKeepTheOldFile) {
    std::ofstream(dir_ / "old.svg") << "old picture";
    std::ofstream(dir_ / "old.png") << "old picture";
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    small.rlim_cur = 1000;   // each export is larger
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int svg = expWriteFile(path("old.svg"));
    const int png = expWriteFile(path("old.png"));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(svg, kExpFailed);
    EXPECT_EQ(png, kExpFailed);
    EXPECT_EQ(readAll(dir_ / "old.svg"), "old picture");
    EXPECT_EQ(readAll(dir_ / "old.png"), "old picture");
    EXPECT_EQ(filesIn(dir_), (std::vector<std::string>{"old.png", "old.svg"}));

    EXPECT_EQ(expWriteFile(path("missing/e.png")), kExpFailed);
    EXPECT_EQ(filesIn(dir_).size(), 2u);
}

// A link is written through to its file, which keeps its permissions.
TEST_F(ExportTest, LinksAreWrittenThroughAndPermissionsKept) {
    std::ofstream(dir_ / "real.png") << "old";
    ASSERT_EQ(chmod(path("real.png").c_str(), 0640), 0);
    fs::create_symlink("real.png", dir_ / "link.png");
    ASSERT_EQ(expWriteFile(path("link.png")), kExpWritten);
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.png"));
    EXPECT_TRUE(QImage(QString::fromStdString(path("real.png"))).convertToFormat(QImage::Format_RGB32) ==
                screen());
    struct stat st;
    ASSERT_EQ(stat(path("real.png").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// The action: no dialog without an element; a save dialog with a named filter per format;
// an unknown format and a failed write each reported in the error box.
TEST_F(ExportTest, ActionAsksForTheFileAndReportsFailures) {
    std::vector<gui::ModalRequest> seen;
    std::string answer;
    gui::setModalAnswerer([&](const gui::ModalRequest& r) {
        seen.push_back(r);
        gui::ModalAnswer a;
        a.status = answer.empty() ? -1 : 1;
        a.path = answer;
        return a;
    });
    struct Case {
        bool element;
        const char* name;   // "" cancels the dialog
        std::vector<gui::ModalRequest::Kind> boxes;
        bool written;
    };
    using K = gui::ModalRequest::Kind;
    const Case cases[] = {
        {false, "a.png", {K::Message}, false},
        {true, "", {K::FileSave}, false},
        {true, "a.png", {K::FileSave}, true},
        {true, "a.gif", {K::FileSave, K::Message}, false},
        {true, "missing/a.pdf", {K::FileSave, K::Message}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seen.clear();
        fs::remove(dir_ / "a.png");
        elmNumNodes = c.element ? 8 : 0;
        answer = *c.name ? path(c.name) : "";
        EXPECT_EQ(drvExport(nullptr), gui::kDefault);
        ASSERT_EQ(seen.size(), c.boxes.size());
        for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i].kind, c.boxes[i]);
        if (seen.back().kind == K::Message) {
            EXPECT_EQ(seen.back().title, " Mensagem de Erro ");
            EXPECT_FALSE(seen.back().fixedWidth);
        }
        EXPECT_EQ(fs::exists(dir_ / "a.png"), c.written);
    }
    // The dialog offers the three formats, PNG first, and proposes the file exported last.
    answer = "";
    drvExport(nullptr);
    ASSERT_EQ(seen.back().kind, K::FileSave);
    EXPECT_EQ(seen.back().filters, (std::vector<std::string>{"Imagem PNG (*.png)", "Imagem SVG (*.svg)",
                                                             "Documento PDF (*.pdf)"}));
    EXPECT_EQ(seen.back().file, path("missing/a.pdf"));
}

}  // namespace

// An export is written by the element's own rules: a file with other names (hard links) is
// written where it is and stays one file.
TEST_F(ExportTest, HardLinksStayOneFile) {
    std::ofstream(dir_ / "one.png") << "old";
    fs::create_hard_link(dir_ / "one.png", dir_ / "two.png");
    ASSERT_EQ(expWriteFile(path("one.png")), kExpWritten);
    struct stat one, two;
    ASSERT_EQ(stat(path("one.png").c_str(), &one), 0);
    ASSERT_EQ(stat(path("two.png").c_str(), &two), 0);
    EXPECT_EQ(one.st_ino, two.st_ino);
    EXPECT_TRUE(QImage(QString::fromStdString(path("two.png"))).convertToFormat(QImage::Format_RGB32) ==
                screen());
}
