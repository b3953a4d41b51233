// The valid region of a node: the view option and the best position.
#include "commands/node_region.h"

#include <cmath>
#include <limits>
#include <string>

#include "display/display.h"
#include "display/message.h"
#include "display/noderegion.h"
#include "display/readout.h"
#include "display/refresh.h"
#include "element/certify/bounds.h"
#include "element/element.h"
#include "element/history.h"
#include "element/region/region.h"
#include "interact/pick.h"
#include "mesh/meshsession.h"

namespace {

void tell(const std::string& text) { gui::message(kMsgErrorTitle, "\n " + text + " \n"); }

// The certified ratio of the loaded element as it stands; NaN when it is not valid.
double currentRatio() {
    double ratio = 0.0;
    return bdsVerdict(bdsBounds) == kBdsValid && bdsRatio(bdsBounds, &ratio)
               ? ratio
               : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

int drvNodeRegion(gui::Handle item) {
    const std::string value = gui::getAttribute(item, "VALUE");
    nrgShown = value == "ON" ? 1 : value == "OFF" ? 0 : !nrgShown;
    if (elmNumNodes != 0 && !pckDragging) dspRedraw();
    rdoRefresh();
    return gui::kDefault;
}

int drvBestPosition(gui::Handle) {
    if (pckDragging) return gui::kDefault;
    if (elmNumNodes == 0) {
        tell("Abra um elemento primeiro.");
        return gui::kDefault;
    }
    const int k = pckLastPicked;
    if (k < 0 || k >= elmNumNodes) {
        tell("Escolha um nó primeiro: clique nele no desenho.");
        return gui::kDefault;
    }
    // The region the view shows, computed once for the node as the element stands.
    nrgSetNode(k);
    const NodeRegion* region = nrgRegion();
    // A node the mesh shares serves the worst of the elements holding it.
    MeshNodeSites sites;
    const int shared = mssShowing(hstFilePath()) ? mssNodeSites(k, elmNodes, &sites) : 0;
    const std::string node = std::to_string(k + 1);
    if (region != nullptr && region->empty) {
        tell(shared > 1 ? "Nenhuma posição do nó " + std::to_string(mssNodeNumber(k)) + " torna os " +
                              std::to_string(shared) + " elementos válidos: nada foi movido."
                        : "Nenhuma posição do nó " + node + " torna o elemento válido: nada foi movido.");
        return gui::kDefault;
    }
    double x = 0.0, y = 0.0, after = 0.0;
    int limited = 0;   // 1: the best certified before the work budget ended the search
    const int found =
        shared > 1
            ? rgnBestPositionOver(sites.sites(), shared, &x, &y, &after, &limited)
            : rgnBestPosition(shpTypeOf(elmNumNodes), elmNodes, k, &x, &y, &after, &limited);
    if (region == nullptr || !found) {
        // Whether the work budget ended the search before a valid position turned up.
        tell("Não foi possível achar uma posição do nó " + node + " que torne o elemento válido" +
             (limited ? " (limite atingido)" : "") + ": nada foi movido.");
        return gui::kDefault;
    }
    const double before = currentRatio();
    const ElementState was = hstSnapshot();
    elmNodes[k].x = x;
    elmNodes[k].y = y;
    hstRecord(was);
    nrgNoteBest(k, before, after, limited);
    rfsElementChanged(kRfsRedraw);
    return gui::kDefault;
}
