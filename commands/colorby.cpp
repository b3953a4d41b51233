// The choice of what the bands paint.
#include "commands/colorby.h"

#include <string>
#include <vector>

#include "commands/edit.h"
#include "display/colorby.h"
#include "display/display.h"
#include "display/refresh.h"
#include "element/element.h"
#include "interact/pick.h"

namespace {

// The submenu's items, by the quantity each stands for.
struct ColorItem {
    const char* name;
    CbyQuantity quantity;
};
const ColorItem kItems[] = {
    {"colorDetJItem", kCbyDetJ},
    {"colorShapeItem", kCbyShape},
    {"colorSjItem", kCbyScaledJacobian},
    {"colorIcnItem", kCbyInverseCondition},
};

// Every item's mark after a choice: the one of the quantity painted on, the others off, also
// when the choice was cancelled (an on/off item flips before its action runs).
void markItems() {
    for (const ColorItem& item : kItems)
        if (gui::Handle h = gui::getHandle(item.name))
            gui::setAttribute(h, "VALUE", cbyQuantity() == item.quantity ? "ON" : "OFF");
}

// The picture in the new colours, then the legend, the readout and the parent view. During a
// drag the picture is left to the drag, whose release redraws it.
// The items are marked last: a grid the memory cannot hold has then sent the choice back to
// det J.
void showChoice() {
    if (elmNumNodes != 0 && !pckDragging) dspRedraw();
    rfsFiguresChanged();
    markItems();
}

}  // namespace

int drvColorDetJ(gui::Handle) {
    cbySet(kCbyDetJ, 0);
    showChoice();
    return gui::kDefault;
}

int drvColorShape(gui::Handle) {
    if (elmNumNodes == 0) {
        markItems();
        return gui::kDefault;
    }
    const int offered = pckLastPicked >= 0 && pckLastPicked < elmNumNodes ? pckLastPicked
                                                                           : cbyNode();
    std::vector<std::string> texts = {std::to_string(offered + 1)};
    const std::vector<std::string> labels = {"Nó (1 a " + std::to_string(elmNumNodes) + "):"};
    for (;;) {
        if (gui::askTexts("Função de forma", labels, texts) != 1) {
            markItems();
            return gui::kDefault;
        }
        int node = 0;
        if (edtReadNodeNumber(texts[0], &node)) {
            cbySet(kCbyShape, node);
            showChoice();
            return gui::kDefault;
        }
    }
}

int drvColorScaledJacobian(gui::Handle) {
    cbySet(kCbyScaledJacobian, 0);
    showChoice();
    return gui::kDefault;
}

int drvColorInverseCondition(gui::Handle) {
    cbySet(kCbyInverseCondition, 0);
    showChoice();
    return gui::kDefault;
}
