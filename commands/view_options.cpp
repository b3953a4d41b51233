// The view's options and pointer commands beyond the key map.
#include "commands/view_options.h"

#include <cmath>
#include <string>

#include "display/display.h"
#include "display/jacview.h"
#include "display/legend.h"
#include "display/minmark.h"
#include "display/options.h"
#include "display/nodenumbers.h"
#include "display/parent.h"
#include "display/readout.h"
#include "display/view.h"
#include "display/zerolevel.h"
#include "draw/draw.h"
#include "element/element.h"
#include "interact/pick.h"

namespace {

void showGridLines() {
    if (elmNumNodes != 0) dspRedisplay();
    prnDraw();
}

}  // namespace

int drvGridLines(gui::Handle item) {
    dspGridLines = gui::getAttribute(item, "VALUE") != "OFF" ? kDspGridOn : kDspGridOff;
    if (gui::Handle automatic = gui::getHandle("gridAutoItem"))
        gui::setAttribute(automatic, "VALUE", "OFF");
    showGridLines();
    return gui::kDefault;
}

// Off, the lines are as the item "Linhas da grade" says (shown when there is no such item).
int drvGridAuto(gui::Handle item) {
    if (gui::getAttribute(item, "VALUE") == "ON") {
        dspGridLines = kDspGridAuto;
    } else {
        gui::Handle lines = gui::getHandle("gridLinesItem");
        dspGridLines = lines != nullptr && gui::getAttribute(lines, "VALUE") == "OFF"
                           ? kDspGridOff
                           : kDspGridOn;
    }
    showGridLines();
    return gui::kDefault;
}

int drvZeroLevel(gui::Handle item) {
    const std::string value = gui::getAttribute(item, "VALUE");
    zlvShown = value == "ON" ? 1 : value == "OFF" ? 0 : !zlvShown;
    if (elmNumNodes != 0) dspRedraw();
    prnDraw();
    return gui::kDefault;
}

int drvHatchNegative(gui::Handle item) {
    const std::string value = gui::getAttribute(item, "VALUE");
    picOptions.hatchNegative = value == "ON" ? true : value == "OFF" ? false : !picOptions.hatchNegative;
    if (elmNumNodes != 0 && !pckDragging) dspRedraw();
    prnDraw();
    return gui::kDefault;
}

int drvMinMark(gui::Handle item) {
    const std::string value = gui::getAttribute(item, "VALUE");
    mmkShown = value == "ON" ? 1 : value == "OFF" ? 0 : !mmkShown;
    if (elmNumNodes != 0) dspRedraw();
    prnDraw();
    return gui::kDefault;
}

// A redraw during a drag would leave its rubber band nothing to erase; the release redraws.
int drvNodeNumbers(gui::Handle item) {
    const std::string value = gui::getAttribute(item, "VALUE");
    nnrShown = value == "ON" ? 1 : value == "OFF" ? 0 : !nnrShown;
    if (elmNumNodes != 0 && !pckDragging) dspRedraw();
    return gui::kDefault;
}

int drvDragColours(gui::Handle item) {
    const std::string value = gui::getAttribute(item, "VALUE");
    pckColoursFollow = value == "ON" ? 1 : value == "OFF" ? 0 : !pckColoursFollow;
    return gui::kDefault;
}

// The pointer's pixel is turned into world coordinates as a press is, without the rounding to
// a hundredth that picking uses: the zoom keeps the point under the pointer to the pixel.
int drvWheelZoom(gui::Handle, float delta, int x, int y, const char*) {
    if (pckDragging || !(delta != 0) || !std::isfinite(delta)) return gui::kDefault;
    const double factor = delta > 0 ? std::pow(0.8, delta) : std::pow(1.2, -delta);
    double wx = 0.0;
    double wy = 0.0;
    draw::canvasToWorld(x, draw::flipRow(y), &wx, &wy);
    vwZoomAbout(factor, wx, wy);
    return gui::kDefault;
}

int drvLegendRedisplay(gui::Handle, float, float) {
    lgdDraw();
    return gui::kDefault;
}

int drvLegendResize(gui::Handle, int w, int h) {
    lgdResize(w, h);
    return gui::kDefault;
}

int drvProbeLeave(gui::Handle) {
    rdoProbeLeft();
    prnPointerLeft();
    jcvPointerLeft();
    return gui::kDefault;
}
