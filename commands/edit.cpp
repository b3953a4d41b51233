// Undo and redo, the node coordinates form, going back to the file, and the title bar.
#include "commands/edit.h"

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "display/message.h"
#include "display/refresh.h"
#include "element/element.h"
#include "element/history.h"
#include "element/numtext.h"
#include "element/renumber.h"
#include "interact/pick.h"

namespace {

// v as "%g" writes it, with more significant digits only where six do not read back as
// exactly v: the form shows 10 and 0.1, not 1e+01 or 0.10000000000000001, and OK without
// typing changes nothing.
std::string exactText(double v) {
    for (int digits = 6; digits < 17; ++digits) {
        const std::string text = numFormat(v, digits);
        double back = 0.0;
        if (numParse(text.c_str(), &back, nullptr) && back == v) return text;
    }
    return numFormat(v, 17);
}

void refuse(const std::string& text) { gui::message(kMsgErrorTitle, "\n" + text + "\n"); }

// A typed coordinate, or a message box saying why it cannot be used.
int readCoordinate(const std::string& text, const char* axis, double* value) {
    double v = 0.0;
    if (!numReadTyped(text, &v)) {
        refuse(std::string(" O valor de ") + axis + " não é um número: \"" + text + "\".\n" +
               " Escreva-o com ponto decimal, por exemplo 1.25. Nada foi alterado.");
        return 0;
    }
    if (!std::isfinite(v)) {
        refuse(std::string(" O valor de ") + axis + " não é um número finito: \"" + text +
               "\".\n Nada foi alterado.");
        return 0;
    }
    *value = v;
    return 1;
}

// Moves node index to (x, y) as one step of the history, rebuilt and redrawn.
void moveNode(int index, double x, double y) {
    const ElementState before = hstSnapshot();
    elmNodes[index].x = x;
    elmNodes[index].y = y;
    if (hstRecord(before)) rfsElementChanged();
}

}  // namespace

void edtEditNode(int index, int focusX) {
    if (elmNumNodes == 0 || pckDragging) return;
    if (index < 0 || index >= elmNumNodes) index = 0;
    const std::vector<std::string> labels = {
        "Nó (1 a " + std::to_string(elmNumNodes) + "):", "x:", "y:"};
    // After a refusal the form comes back with the texts as typed, focused on the field
    // refused, so that one mistyped value does not cost the others.
    std::vector<std::string> typed;
    int focus = focusX ? 1 : 0;
    for (;;) {
        const std::vector<std::string> shown = {std::to_string(index + 1),
                                                exactText(elmNodes[index].x),
                                                exactText(elmNodes[index].y)};
        std::vector<std::string> texts = typed.empty() ? shown : typed;
        if (gui::askTexts("Editar nó", labels, texts, focus) != 1) return;
        typed = texts;
        int node = 0;
        if (!edtReadNodeNumber(texts[0], &node)) {
            focus = 0;
            continue;
        }
        if (node != index && texts[1] == shown[1] && texts[2] == shown[2]) {
            // Only the number was changed: show that node's coordinates.
            index = node;
            focus = 1;
            typed.clear();
            continue;
        }
        double x = 0.0, y = 0.0;
        if (!readCoordinate(texts[1], "x", &x)) {
            focus = 1;
            continue;
        }
        if (!readCoordinate(texts[2], "y", &y)) {
            focus = 2;
            continue;
        }
        if (!elmFiniteWith(node, x, y)) {
            refuse(" Com o nó " + std::to_string(node + 1) + " em (" + texts[1] + ", " + texts[2] +
                   ") o elemento fica grande demais:\n det J não cabe nos números do programa."
                   " Nada foi alterado.");
            focus = 1;
            continue;
        }
        moveNode(node, x, y);
        return;
    }
}

int edtReadNodeNumber(const std::string& text, int* index) {
    double v = 0.0;
    if (!numReadTyped(text, &v) || !(v >= 1 && v <= elmNumNodes) || v != std::floor(v)) {
        refuse(" O número do nó deve ser um inteiro de 1 a " + std::to_string(elmNumNodes) +
               ": \"" + text + "\" não serve.\n Nada foi alterado.");
        return 0;
    }
    *index = static_cast<int>(v) - 1;
    return 1;
}

int drvUndo(gui::Handle) {
    if (pckDragging == 0 && hstUndo()) rfsElementChanged();
    return gui::kDefault;
}

int drvRedo(gui::Handle) {
    if (pckDragging == 0 && hstRedo()) rfsElementChanged();
    return gui::kDefault;
}

int drvEditNode(gui::Handle) {
    edtEditNode(pckLastPicked, 0);
    return gui::kDefault;
}

int drvEditClickedNode(gui::Handle) {
    edtEditNode(pckLastPicked, 1);
    return gui::kDefault;
}

int drvRestore(gui::Handle) {
    ElementState saved{};
    if (pckDragging || !hstFileState(&saved)) return gui::kDefault;
    const ElementState before = hstSnapshot();
    hstApply(saved);
    if (hstRecord(before)) rfsElementChanged();
    return gui::kDefault;
}

int drvReverseNumbering(gui::Handle) {
    if (pckDragging || elmNumNodes == 0) return gui::kDefault;
    const ElementState before = hstSnapshot();
    Node turned[kShpMaxNodes];
    if (!rnbReverse(shpTypeOf(elmNumNodes), before.nodes, turned)) return gui::kDefault;
    for (int k = 0; k < elmNumNodes; ++k) elmNodes[k] = turned[k];
    if (hstRecord(before)) rfsElementChanged();
    return gui::kDefault;
}
