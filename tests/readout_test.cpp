// The readout's two lines in the window of the shipped layout: the element's line with its
// verdict stays while the probe, a drag or a command's note takes the second line; print,
// copy, export and save say what they did there, the message line untouched; without a default
// printer a message box says that nothing was printed.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "app/driver.h"
#include "commands/export.h"
#include "commands/view_options.h"
#include "display/hardcopy.h"
#include "element/actions/element_actions.h"
#include "element/numtext.h"
#include "interact/pick.h"
#include "test_shell.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr int kW = 400;
constexpr int kH = 300;

// A Q8 with node 5 near the quarter point of side 1-2: invalid.
const std::vector<Node> kQ8 = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0.9, 0}, {4, 2}, {2, 4}, {0, 2}};

bool startsWith(const std::string& text, const std::string& start) {
    return text.rfind(start, 0) == 0;
}

class Readout : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = makeScratchFolder("readout");
        ASSERT_FALSE(dir_.empty());
        ASSERT_TRUE(openTestShell(std::string(ZEMLO_SOURCE_DIR) + "/res/zemlo.led", kW, kH));
        ASSERT_NE(rdoLabel, nullptr);
        ASSERT_NE(rdoDetailLabel, nullptr);
        gui::setModalAnswerer([this](const gui::ModalRequest& r) {
            requests_.push_back(r);
            gui::ModalAnswer a;
            if (r.kind == gui::ModalRequest::Kind::FileSave) {
                a.status = 1;
                a.path = savePath_;
            }
            return a;
        });
    }
    void TearDown() override {
        draw::setPrintFile("");
        closeTestShell();
        fs::remove_all(dir_);
    }
    std::string detail() const { return gui::getAttribute(rdoDetailLabel, "TITLE"); }
    std::string message() const { return gui::getAttribute(gui::getHandle("topmsg"), "TITLE"); }
    bool red() const { return gui::getAttribute(rdoLabel, "FGCOLOR") == "255 0 0"; }
    void pixelOf(double x, double y, int* px, int* py) const {
        canvasPixelOf(x, y, kW, kH, px, py);
    }

    fs::path dir_;
    std::string savePath_;
    std::vector<gui::ModalRequest> requests_;
};

// Probing: the element's line, red for an invalid element, stays word for word; the probe
// is the second line, and leaving the canvas empties it.
TEST_F(Readout, TheVerdictStaysWhileProbing) {
    placeElement(kQ8);
    const std::string line = readoutText();
    ASSERT_TRUE(startsWith(line, "inválido")) << line;
    EXPECT_TRUE(red());
    EXPECT_EQ(detail(), "");
    int px = 0, py = 0;
    pixelOf(2.0, 2.0, &px, &py);
    drvMouseMv(drvDataScreen, px, py, "");
    EXPECT_EQ(readoutText(), line);
    EXPECT_TRUE(red());
    EXPECT_TRUE(startsWith(detail(), "(x, y) = (")) << detail();
    EXPECT_NE(detail().find("det J = "), std::string::npos) << detail();
    drvProbeLeave(nullptr);
    EXPECT_EQ(detail(), "");
    EXPECT_EQ(readoutText(), line);
}

// Dragging node 5 along its side: the second line names the node and the coordinates it has
// now, as a save would store them (hundredths), the first keeps the verdict of that position;
// with the colours following the drag the second line adds the verdict. The release empties
// it.
TEST_F(Readout, ADragShowsTheNodeWhereItWillBeStored) {
    for (int follow = 0; follow <= 1; ++follow) {
        SCOPED_TRACE(follow);
        placeElement(kQ8);
        pckColoursFollow = follow;
        int px = 0, py = 0, tx = 0, ty = 0;
        pixelOf(0.9, 0, &px, &py);
        pixelOf(2.0, 0.03, &tx, &ty);
        gui::canvasButton(drvDataScreen, gui::kButtonLeft, 1, px, py);
        ASSERT_EQ(pckDragging, 1);
        gui::canvasMotion(drvDataScreen, tx, ty);
        // The node's line of the element file, as a save now would write it.
        const std::string file = elmText();
        std::size_t line = 0;
        for (int k = 0; k < 5; ++k) line = file.find('\n', line) + 1;
        std::string stored = file.substr(line, file.find('\n', line) - line);
        stored.replace(stored.find(' '), 1, ", ");
        const std::string expected = "nó 5: (" + stored + ")";
        EXPECT_TRUE(std::regex_match(expected, std::regex(R"(nó 5: \(-?\d+(\.\d{1,2})?, -?\d+(\.\d{1,2})?\))")))
            << expected << ": hundredths, as the mouse gives them";
        EXPECT_EQ(detail(), follow ? expected + " · válido" : expected);
        EXPECT_TRUE(startsWith(readoutText(), "válido")) << readoutText();
        gui::canvasButton(drvDataScreen, gui::kButtonLeft, 0, tx, ty);
        EXPECT_EQ(detail(), "");
    }
}

// Copy, print (to a file standing for the printer), export and save each say what they did
// in the second line; the message line stays as it was.
TEST_F(Readout, CommandsSayWhatTheyDid) {
    placeElement(kQ8);
    const std::string before = message();
    drvClipboard(nullptr);
    EXPECT_EQ(detail(), "Copiado para a área de transferência");

    const fs::path page = dir_ / "page.pdf";
    draw::setPrintFile(page.string());
    drvPrint(nullptr);
    EXPECT_EQ(detail(), "Enviado à impressora " + page.string());
    EXPECT_TRUE(fs::exists(page));

    savePath_ = (dir_ / "figura.png").string();
    drvExport(nullptr);
    EXPECT_EQ(detail(), "Salvo em figura.png");
    EXPECT_TRUE(fs::exists(savePath_));

    savePath_ = (dir_ / "q8.dat").string();
    drvWrite(nullptr);
    EXPECT_EQ(detail(), "Salvo em q8.dat");
    EXPECT_TRUE(fs::exists(savePath_));
    EXPECT_EQ(message(), before);
}

// With no default printer "p" says so in a message box, and the second line does not claim a
// print. Skipped where this machine has a default printer.
TEST_F(Readout, NoPrinterIsSaid) {
    draw::setPrintFile("");
    if (!hcpPrinterName().empty()) GTEST_SKIP() << "this machine has a default printer";
    placeElement(kQ8);
    requests_.clear();
    drvPrint(nullptr);
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_EQ(requests_[0].kind, gui::ModalRequest::Kind::Message);
    EXPECT_NE(requests_[0].text.find("Não há impressora padrão: nada foi impresso."),
              std::string::npos)
        << requests_[0].text;
    EXPECT_EQ(detail(), "");
}

}  // namespace
