/*
 * Turns the elements of an open mesh into the loaded element, one at a time, and writes moved
 * nodes back to the mesh file. Opening a mesh fills the session (mssMesh, mssOrder, mssResults);
 * the user picks a place in mssOrder, and loadAt copies that element's nodes into elmNodes as a
 * recorded load. Stepping and saving both start from mssPosition, the place shown last, so they do
 * nothing but set a message until an element has been loaded. Places in the list and element
 * indices differ: mssElementAt or mssOrder leads from the first to the second.
 */
#include "element/actions/mesh_actions.h"

#include <algorithm>
#include <vector>

#include "display/display.h"
#include "display/meshneighbours.h"
#include "display/message.h"
#include "display/refresh.h"
#include "element/actions/element_actions.h"
#include "element/actions/unsaved_actions.h"
#include "element/certify/bounds.h"
#include "element/element.h"
#include "element/history.h"
#include "mesh/meshcheck.h"
#include "mesh/meshnode.h"
#include "mesh/meshsession.h"
#include "mesh/meshwrite.h"
#include "element/numtext.h"

namespace {

const char* const kTitle = "Zemlo: malha";

// Loads the element at that place of the list as a load of a file would: a step of the
// history whose file is the element file proposed for it.
int loadAt(int position) {
    // A negative index means there is no element at this place; nothing has been touched yet.
    const std::int32_t e = mssElementAt(position);
    if (e < 0) return 0;
    const std::size_t k = static_cast<std::size_t>(e);
    const ElementType& type = mshType(mssMesh, k);
    Node nodes[kShpMaxNodes];
    mshElementNodes(mssMesh, k, nodes);
    // Tested on the local copy, before the snapshot and mssShow, so that a refused element leaves
    // the loaded one, the history and the place in the list as they were.
    if (!bdsFiniteElement(&type, nodes)) {
        gui::message(kTitle, "O elemento " + std::to_string(mssMesh.elements[k].number) +
                                 " tem coordenadas grandes demais para os cálculos do programa.");
        return 0;
    }
    // Must be taken before elmNodes is overwritten: it is the state undo returns to.
    const ElementState before = hstSnapshot();
    // The same name goes to the history and to the save proposal, because the save dialog offers
    // the proposal only while it equals hstFilePath().
    const std::string file = mssShow(position);
    for (int i = 0; i < type.count; ++i) elmNodes[i] = nodes[i];
    elmNumNodes = type.count;
    hstRecordLoad(before, file);
    elmProposeSaveName(file);
    drvHelpShown = 0;
    rfsElementChanged(kRfsFit);
    drvSetMessage(kMsgMoveNode);
    return 1;
}

// The list of the open mesh's elements, worst first, those not valid marked with ✗; the row of
// the element shown chosen at first. Returns the chosen place, or -1.
int chooseElement() {
    // Rows follow mssOrder, so the row chosen is directly a place for loadAt; mssResults is
    // indexed by element instead, hence the double lookup.
    std::vector<std::string> rows;
    rows.reserve(mssOrder.size());
    int notValid = 0;
    for (int p = 0; p < static_cast<int>(mssOrder.size()); ++p) {
        rows.push_back(mssRowText(p));
        notValid += mssResults[static_cast<std::size_t>(mssOrder[static_cast<std::size_t>(p)])].verdict != kBdsValid;
    }
    const std::string label = mssMesh.path + ": " + std::to_string(rows.size()) +
                              " elementos 2D, " + std::to_string(notValid) +
                              " não válidos (✗), os piores primeiro";
    int chosen = mssPosition >= 0 ? mssPosition : 0;
    return gui::askChoice(kTitle, label, rows, chosen, true) == 1 ? chosen : -1;
}

// Moves by places, +1 or -1. With 5 elements and mssPosition 4, a step of 1 gives 5 and is
// refused. The ends are tested before the question on unsaved changes, so the user is not asked
// about a step that cannot happen.
int step(int by) {
    if (mssOrder.empty() || mssPosition < 0) {
        drvSetMessage(" Nenhuma malha aberta: Arquivo → Abrir malha...");
        return gui::kDefault;
    }
    const int next = mssPosition + by;
    if (next < 0 || next >= static_cast<int>(mssOrder.size())) {
        drvSetMessage(by > 0 ? " Este é o último elemento da malha." : " Este é o primeiro elemento da malha.");
        return gui::kDefault;
    }
    if (!unsMayDiscard("passar a outro elemento da malha")) return gui::kDefault;
    loadAt(next);
    return gui::kDefault;
}

}  // namespace

// Does not ask about unsaved changes; drvOpenMesh does so before calling. Returns 0 also when the
// list is cancelled, and then the loaded element stays although the session already holds the new
// mesh.
int mshaOpenPath(const std::string& path) {
    std::string error;
    if (!mssOpen(path, &error)) {
        gui::message(kTitle, path + ": " + error);
        return 0;
    }
    if (mssOrder.empty()) {
        gui::message(kTitle, path + ": a malha não tem elementos 2D de tipos que o programa estuda "
                                    "(T3, Q4, T6, Q8, Q9, T10).");
        return 0;
    }
    const int chosen = chooseElement();
    return chosen >= 0 ? loadAt(chosen) : 0;
}

int drvOpenMesh(gui::Handle) {
    if (!unsMayDiscard("abrir uma malha")) return gui::kDefault;
    const gui::FileChoice choice = gui::fileDialog(
        false, "Zemlo: abrir malha", std::vector<std::string>{"Malhas (*.msh *.inp)", "Todos (*)"}, "");
    if (choice.status < 0) return gui::kDefault;
    mshaOpenPath(choice.path);
    return gui::kDefault;
}

int drvSaveIntoMesh(gui::Handle) {
    // A place in the list is not enough, since the loaded element may have come from another file
    // since; the history's file must also be that of the mesh element shown.
    if (mssPosition < 0 || !mssShowing(hstFilePath()) || elmNumNodes == 0) {
        drvSetMessage(" Nenhum elemento de malha aberto: Arquivo → Abrir malha...");
        return gui::kDefault;
    }
    std::string why;
    if (!mwrCanWrite(mssMesh, &why)) {
        gui::message(kTitle, mssMesh.path + ": " + why + ".");
        return gui::kDefault;
    }
    // The element's nodes that are not where the mesh has them.
    const std::size_t e = static_cast<std::size_t>(mssElementAt(mssPosition));
    const ElementType& type = mshType(mssMesh, e);
    std::vector<MeshMove> moves;
    for (int k = 0; k < type.count && k < elmNumNodes; ++k) {
        // An element's nodes lie consecutively in refs from its first: with first 12, node k = 2
        // is refs[14]. The value is an index into nodes, not the node's number in the file.
        const std::int32_t n = mssMesh.refs[static_cast<std::size_t>(mssMesh.elements[e].first + k)];
        const MeshNode& node = mssMesh.nodes[static_cast<std::size_t>(n)];
        // Exact comparison on purpose of finding every change, however small; a node dragged away
        // and restored to the same doubles does not count.
        if (elmNodes[k].x != node.x || elmNodes[k].y != node.y)
            moves.push_back(MeshMove{n, elmNodes[k].x, elmNodes[k].y, node.x, node.y});
    }
    if (moves.empty()) {
        drvSetMessage(" Nenhum nó foi movido: a malha já tem este elemento assim.");
        return gui::kDefault;
    }
    // The verdict of every element holding a moved node, with the nodes moved.
    Mesh moved = mssMesh;
    // The moves go into a copy, so cancelling or a failed write leaves mssMesh untouched.
    for (const MeshMove& m : moves) {
        moved.nodes[static_cast<std::size_t>(m.node)].x = m.x;
        moved.nodes[static_cast<std::size_t>(m.node)].y = m.y;
    }
    MeshAdjacency adjacency;
    mndAdjacency(moved, &adjacency);
    std::vector<std::int32_t> touched;
    // Neighbouring elements share nodes, so one holding two moved nodes turns up twice; the search
    // keeps it once.
    for (const MeshMove& m : moves) {
        const std::int32_t* held;
        const int count = mndElementsOf(adjacency, m.node, &held);
        for (int i = 0; i < count; ++i)
            if (std::find(touched.begin(), touched.end(), held[i]) == touched.end()) touched.push_back(held[i]);
    }
    // The order is final from here on: verdicts[i] belongs to touched[i], and the update after the
    // write relies on that pairing.
    std::sort(touched.begin(), touched.end());
    std::vector<MeshVerdict> verdicts;
    std::string text = "Gravar em " + mssMesh.path + " os nós movidos?\n";
    for (const MeshMove& m : moves)
        text += "\n  nó " + std::to_string(mssMesh.nodes[static_cast<std::size_t>(m.node)].number) + ": (" +
                numFormat(m.fromX, 6) + ", " + numFormat(m.fromY, 6) + ") → (" + numFormat(m.x, 6) + ", " +
                numFormat(m.y, 6) + ")";
    text += "\n\nOs elementos que os têm ficam assim:\n";
    for (std::int32_t t : touched) {
        verdicts.push_back(mckCheckElement(moved, static_cast<std::size_t>(t)));
        text += "\n  elemento " + std::to_string(mssMesh.elements[static_cast<std::size_t>(t)].number) + ": " +
                mckVerdictWord(verdicts.back().verdict);
    }
    if (gui::question(kTitle, text, "Gravar", "", "Cancelar") != 1) return gui::kDefault;
    std::string error;
    // Takes the mesh with its old coordinates and the moves apart; mssMesh changes only once this
    // has succeeded.
    if (!mwrWrite(mssMesh, moves, mssMesh.path, &error)) {
        gui::message(kTitle, error);
        return gui::kDefault;
    }
    // Text in error after a successful write is a notice, not a failure: it is shown and the
    // update goes on.
    if (!error.empty()) gui::message(kTitle, error);
    // The open mesh is now the file's: the neighbours and the list follow.
    mssMesh.nodes.swap(moved.nodes);
    // Only the verdicts change; mssOrder is not sorted again, so mssPosition still names the same
    // element.
    for (std::size_t i = 0; i < touched.size(); ++i)
        mssResults[static_cast<std::size_t>(touched[i])] = verdicts[i];
    static std::string saved;   // the message line keeps the text it is given
    saved = " Malha salva: " + std::to_string(moves.size()) +
            (moves.size() == 1 ? " nó movido, " : " nós movidos, ") +
            std::to_string(touched.size()) + " elementos conferidos.";
    drvSetMessage(saved.c_str());
    dspRedraw();
    return gui::kDefault;
}

int drvNextMeshElement(gui::Handle) { return step(1); }
int drvPreviousMeshElement(gui::Handle) { return step(-1); }

int drvMeshNeighbours(gui::Handle item) {
    const std::string value = gui::getAttribute(item, "VALUE");
    // ON and OFF set the option; any other value flips it, so an item without a state of its own
    // works as a toggle.
    mnbShown = value == "ON" ? 1 : value == "OFF" ? 0 : !mnbShown;
    if (elmNumNodes != 0) dspRedraw();
    return gui::kDefault;
}
