// A mesh in the window: "Abrir malha..." lists the mesh's elements worst first, the chosen one
// becomes the element with the mesh and its number in the title, the next and previous items
// step through the list, the neighbours' outlines show on request with their verdict's colour,
// a save proposes an element file named after the mesh and the element and leaves the mesh
// file alone, and "Salvar na malha" writes the moved nodes into it after a question.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <QImage>

#include "display/meshneighbours.h"
#include "display/noderegion.h"
#include "display/refresh.h"
#include "element/history.h"
#include "element/region/region.h"
#include "interact/pick.h"
#include "mesh/meshsession.h"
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
    "openMeshItem = item(\"Abrir malha...\", drvOpenMesh)\n"
    "nextMeshItem = item(\"Próximo elemento da malha\", drvNextMeshElement)\n"
    "previousMeshItem = item(\"Elemento anterior da malha\", drvPreviousMeshElement)\n"
    "meshNeighboursItem = item[AUTOTOGGLE=YES, VALUE=OFF](\"Vizinhos na malha\", drvMeshNeighbours)\n"
    "save = item(\"Salvar...\", drvWrite)\n"
    "saveIntoMeshItem = item(\"Salvar na malha\", drvSaveIntoMesh)\n"
    "region = item[AUTOTOGGLE=YES, VALUE=OFF](\"Região válida do nó\", drvNodeRegion)\n"
    "best = item(\"Melhor posição do nó\", drvBestPosition)\n"
    "undo = item(\"Desfazer\", drvUndo)\n"
    "bar = menu(submenu(\"Arquivo\", menu(openMeshItem, nextMeshItem, previousMeshItem, save, saveIntoMeshItem, undo)),\n"
    "           submenu(\"Vista\", menu(meshNeighboursItem, region, best)))\n"
    "main = dialog[TITLE=zemlo, MENU=bar](vbox(topmsg, datascreen))\n";

// Element 5 is the unit square, element 12 a thin valid neighbour on its right, element 9 a
// Q4 whose corners cross (invalid), apart from both; and a line.
const char* const kMesh =
    "$MeshFormat\n2.2 0 8\n$EndMeshFormat\n$Nodes\n10\n"
    "1 0 0 0\n2 1 0 0\n3 1 1 0\n4 0 1 0\n5 1.25 0 0\n6 1.25 1 0\n"
    "7 5 0 0\n8 6 0 0\n9 5 1 0\n10 6 1 0\n$EndNodes\n"
    "$Elements\n4\n5 3 2 0 1 1 2 3 4\n12 3 2 0 1 2 5 6 3\n9 3 2 0 1 7 8 9 10\n1 1 2 0 1 1 2\n"
    "$EndElements\n";

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class MeshWindow : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = makeScratchFolder("meshwin");
        ASSERT_FALSE(dir_.empty());
        std::ofstream(dir_ / "zemlo.led") << kLayout;
        mesh_ = dir_ / "placa.msh";
        std::ofstream(mesh_) << kMesh;
        ASSERT_TRUE(openTestShell((dir_ / "zemlo.led").string(), kW, kH));
        gui::setModalAnswerer([this](const gui::ModalRequest& r) {
            requests_.push_back(r);
            gui::ModalAnswer a;
            if (r.kind == gui::ModalRequest::Kind::FileOpen) {
                a.status = 0;
                a.path = mesh_.string();
            } else if (r.kind == gui::ModalRequest::Kind::Choice) {
                a.chosen = listChoice_;
            } else if (r.kind == gui::ModalRequest::Kind::Question) {
                a.button = questionAnswer_;
            } else if (r.kind == gui::ModalRequest::Kind::FileSave) {
                a.status = 1;
                a.path = (dir_ / "saved.dat").string();
            }
            return a;
        });
    }
    void TearDown() override {
        mnbShown = 0;
        mssClose();
        closeTestShell();
        fs::remove_all(dir_);
    }
    std::string title() const { return gui::getAttribute(gui::getHandle("main"), "TITLE"); }
    const gui::ModalRequest* last(gui::ModalRequest::Kind kind) const {
        for (auto it = requests_.rbegin(); it != requests_.rend(); ++it)
            if (it->kind == kind) return &*it;
        return nullptr;
    }
    draw::Color pixelAt(double x, double y) {
        int px, py;
        canvasPixelOf(x, y, kW, kH, &px, &py);
        return rgb(screenImage(), px, py);
    }

    fs::path dir_, mesh_;
    int listChoice_ = 0;
    int questionAnswer_ = 1;
    std::vector<gui::ModalRequest> requests_;
};

TEST_F(MeshWindow, TheListIsWorstFirstAndTheChoiceBecomesTheElement) {
    chooseItem("openMeshItem");
    const gui::ModalRequest* list = last(gui::ModalRequest::Kind::Choice);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->labels.size(), 3u);   // the line is not an element of the list
    EXPECT_NE(list->labels[0].find("✗          9  Q4   inválido"), std::string::npos) << list->labels[0];
    EXPECT_EQ(list->labels[1].rfind("           5  Q4   válido", 0), 0u) << list->labels[1];
    EXPECT_TRUE(list->fixedWidth);
    EXPECT_EQ(list->value, 0);
    // The worst, chosen first, is the loaded element, with the mesh's coordinates.
    ASSERT_EQ(elmNumNodes, 4);
    EXPECT_EQ(elmNodes[1].x, 6);
    EXPECT_EQ(elmNodes[2].y, 1);
    EXPECT_EQ(title(), "zemlo — placa.msh: elemento 9");
    chooseItem("nextMeshItem");
    // Elements 5 and 12 both have the ratio 1: the file's order decides.
    EXPECT_EQ(title(), "zemlo — placa.msh: elemento 5");
    const std::string second = title();
    chooseItem("nextMeshItem");
    chooseItem("nextMeshItem");   // past the end: stays
    EXPECT_EQ(title(), "zemlo — placa.msh: elemento 12");
    chooseItem("previousMeshItem");
    EXPECT_EQ(title(), second);
    // Undo goes back through the elements shown, as through loads of element files, and the
    // next element follows from there.
    chooseItem("undo");
    EXPECT_EQ(title(), "zemlo — placa.msh: elemento 12");
    chooseItem("undo");
    chooseItem("undo");
    EXPECT_EQ(title(), "zemlo — placa.msh: elemento 9");
    EXPECT_EQ(elmNodes[1].x, 6);
    chooseItem("nextMeshItem");
    EXPECT_EQ(title(), "zemlo — placa.msh: elemento 5");
}

TEST_F(MeshWindow, NeighboursShowWithTheirVerdictsColour) {
    listChoice_ = 1;   // the first valid element in the list: element 5 (its ratio, 1, ties 12's)
    chooseItem("openMeshItem");
    ASSERT_EQ(title(), "zemlo — placa.msh: elemento 5");
    // Element 12's centre, right of the square: white without the option, valid's green with it.
    EXPECT_EQ(pixelAt(1.125, 0.5), draw::kWhite);
    chooseItem("meshNeighboursItem");
    EXPECT_EQ(pixelAt(1.125, 0.5), mnbVerdictColor(kBdsValid));
    chooseItem("meshNeighboursItem");
    EXPECT_EQ(pixelAt(1.125, 0.5), draw::kWhite);
}

TEST_F(MeshWindow, NeighboursFollowTheElementsSharedNodesAndUndo) {
    listChoice_ = 1;   // element 5, the unit square
    chooseItem("openMeshItem");
    chooseItem("meshNeighboursItem");
    // The square's second node, the mesh's node 2, pulled past element 12's node 5: element
    // 12 crosses, its mark moves to its new centre in invalid's red.
    const ElementState was = hstSnapshot();
    elmNodes[1] = {1.4, -0.2};
    hstRecord(was);
    rfsElementChanged(kRfsRedraw);
    EXPECT_EQ(pixelAt(1.225, 0.45), mnbVerdictColor(kBdsInvalid));
    EXPECT_NE(pixelAt(1.125, 0.5), mnbVerdictColor(kBdsValid));
    // Undo takes the neighbour back.
    chooseItem("undo");
    EXPECT_EQ(pixelAt(1.125, 0.5), mnbVerdictColor(kBdsValid));
    mnbShown = 0;
}

TEST_F(MeshWindow, SavingProposesAnElementFileAndNeverWritesTheMesh) {
    const std::string before = slurp(mesh_);
    chooseItem("openMeshItem");
    chooseItem("save");
    const gui::ModalRequest* save = last(gui::ModalRequest::Kind::FileSave);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->file, (dir_ / "placa-9.dat").string());
    EXPECT_EQ(slurp(dir_ / "saved.dat"), "4\n5 0\n6 0\n5 1\n6 1\n");
    EXPECT_EQ(slurp(mesh_), before);
    EXPECT_EQ(title(), "zemlo — saved.dat");
}

TEST_F(MeshWindow, SavingIntoTheMeshWritesTheMovedNodesAfterTheQuestion) {
    listChoice_ = 1;   // element 5, the unit square
    chooseItem("openMeshItem");
    ASSERT_EQ(title(), "zemlo — placa.msh: elemento 5");
    const std::string before = slurp(mesh_);
    // Nothing moved: nothing is asked, nothing written.
    chooseItem("saveIntoMeshItem");
    EXPECT_EQ(last(gui::ModalRequest::Kind::Question), nullptr);
    // The square's third node, the mesh's node 3, which element 12 shares, moved right.
    const ElementState was = hstSnapshot();
    elmNodes[2] = {1.125, 1.0};
    hstRecord(was);
    questionAnswer_ = 3;   // Cancelar
    chooseItem("saveIntoMeshItem");
    const gui::ModalRequest* q = last(gui::ModalRequest::Kind::Question);
    ASSERT_NE(q, nullptr);
    EXPECT_NE(q->text.find("nó 3: (1, 1) → (1.125, 1)"), std::string::npos) << q->text;
    EXPECT_NE(q->text.find("elemento 5: válido"), std::string::npos) << q->text;
    EXPECT_NE(q->text.find("elemento 12: válido"), std::string::npos) << q->text;
    EXPECT_EQ(q->text.find("elemento 9"), std::string::npos) << q->text;
    EXPECT_EQ(slurp(mesh_), before);
    questionAnswer_ = 1;   // Gravar
    chooseItem("saveIntoMeshItem");
    std::string expected = before;
    expected.replace(expected.find("\n3 1 1 0\n"), 9, "\n3 1.125 1 0\n");
    EXPECT_EQ(slurp(mesh_), expected);
    // The open mesh holds the node where the file now has it: the neighbour's outline follows,
    // and a second save has nothing to write.
    EXPECT_EQ(mssMesh.nodes[2].x, 1.125);
    requests_.clear();
    chooseItem("saveIntoMeshItem");
    EXPECT_EQ(last(gui::ModalRequest::Kind::Question), nullptr);
    EXPECT_EQ(slurp(mesh_), expected);
}

TEST_F(MeshWindow, ASharedNodesRegionAndBestPositionServeEveryElementHoldingIt) {
    listChoice_ = 1;   // element 5, the unit square; its third node, the mesh's node 3, is
                       // shared with element 12, a quarter wide on its right
    chooseItem("openMeshItem");
    ASSERT_EQ(title(), "zemlo — placa.msh: elemento 5");
    chooseItem("region");
    pckLastPicked = 2;
    nrgSetNode(2);
    EXPECT_NE(nrgReadoutText().find("nó 3 dentro da região válida (2 elementos)"), std::string::npos)
        << nrgReadoutText();
    // Past node 6 (x = 1.25) element 12 folds, though the square alone would stay valid.
    const NodeRegion* region = nrgRegion();
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(rgnContains(*region, 1.3, 1.0), 0);
    EXPECT_EQ(rgnContains(*region, 1.1, 1.0), 1);
    // From a place where element 12 folds, the best position serves both: back in the middle.
    const ElementState was = hstSnapshot();
    elmNodes[2] = {1.3, 0.9};
    hstRecord(was);
    EXPECT_NE(nrgReadoutText().find("nó 3 fora da região válida (2 elementos)"), std::string::npos)
        << nrgReadoutText();
    chooseItem("best");
    EXPECT_NEAR(elmNodes[2].x, 1.0, 1e-3);
    EXPECT_NEAR(elmNodes[2].y, 1.0, 1e-3);
    EXPECT_EQ(rgnContains(*nrgRegion(), elmNodes[2].x, elmNodes[2].y), 1);
    nrgReset();
}

TEST_F(MeshWindow, ABadMeshIsReportedWithItsLineAndChangesNothing) {
    std::ofstream(mesh_) << "$MeshFormat\n2.2 0 8\n$EndMeshFormat\n$Nodes\n1\n1 0 zero 0\n";
    chooseItem("openMeshItem");
    const gui::ModalRequest* box = last(gui::ModalRequest::Kind::Message);
    ASSERT_NE(box, nullptr);
    EXPECT_NE(box->text.find("linha 6: esperado uma coordenada, lido \"zero\""), std::string::npos)
        << box->text;
    EXPECT_EQ(elmNumNodes, 0);
    EXPECT_EQ(last(gui::ModalRequest::Kind::Choice), nullptr);
}

}  // namespace
