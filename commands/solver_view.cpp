// The points of a rule and the Jacobian matrix at the probe.
#include "commands/solver_view.h"

#include <string>

#include "display/display.h"
#include "display/jacview.h"
#include "display/points.h"
#include "display/refresh.h"
#include "element/element.h"
#include "interact/pick.h"

namespace {

// The submenu's items, by name, as the layout defines them.
const char* const kPointItems[] = {
    "pointsOffItem", "pointsNodesItem", "points1x1Item", "points2x2Item", "points3x3Item",
    "points4x4Item", "points1Item",     "points3Item",   "points6Item",   "points7Item",
    "points12Item",
};

void markItems() {
    for (const char* name : kPointItems) {
        if (gui::Handle h = gui::getHandle(name)) {
            std::string rule = gui::getAttribute(h, "RULE");
            if (rule == "off") rule.clear();
            gui::setAttribute(h, "VALUE", rule == iptRuleName() ? "ON" : "OFF");
        }
    }
}

}  // namespace

int drvPoints(gui::Handle item) {
    std::string rule = item != nullptr ? gui::getAttribute(item, "RULE") : "";
    if (rule == "off") rule.clear();
    iptSetRule(rule);
    markItems();
    // During a drag the picture is left to the drag, whose release redraws it.
    if (elmNumNodes != 0 && !pckDragging) dspRedraw();
    rfsFiguresChanged();
    return gui::kDefault;
}

int drvJacobianMatrix(gui::Handle item) {
    const std::string value = item != nullptr ? gui::getAttribute(item, "VALUE") : "";
    const int shown = value == "ON" ? 1 : value == "OFF" ? 0 : !jcvShown;
    if (!shown) jcvPointerLeft();
    jcvShown = shown;
    return gui::kDefault;
}
