// The linked pointers of the parent view: crosses drawn in XOR on the parent view and on the
// drawing canvas, and the readout of a point of the parent element.
#include <cmath>
#include <string>
#include <vector>

#include "display/jacview.h"
#include "display/message.h"
#include "display/parent.h"
#include "display/readout.h"
#include "display/view.h"
#include "draw/draw.h"
#include "element/element.h"
#include "element/probe/invmap.h"
#include "element/numtext.h"
#include "element/grid/subdiv.h"

namespace {

// A cross's four arms run from kGap to kArm pixels away from its point, which stays visible
// between them: 25 pixels across, each arm three pixels thick, its two sides inverted (XOR
// white) about a core of another colour (XOR kCore), so that it shows against every colour.
constexpr int kGap = 3;
constexpr int kArm = 12;
const draw::Color kCore = 0x7F7F7F;
const char* const kSep = " · ";

struct Param {
    double r, s;
};

// The crosses on the screen: on the parent view at these parametric points, on the drawing
// canvas at (elementX, elementY) while elementCross is set.
std::vector<Param> parentCrosses;
bool elementCross = false;
double elementX = 0.0;
double elementY = 0.0;

// A cross in XOR on the active canvas at the world point (x, y): white XOR inverts every
// colour, so it shows on every band, and a second drawing restores the pixels under it. It is
// centred on the pixel nearest to the point, so that its four arms are alike; a point far off
// the canvas gets none, at the erasing drawing as well.
void xorCross(double x, double y) {
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    draw::canvasToWorld(0, 0, &x0, &y0);
    draw::canvasToWorld(1, 1, &x1, &y1);
    const double px = x1 - x0, py = y1 - y0;
    if (!(px != 0.0) || !(py != 0.0)) return;
    const double cx = (x - x0) / px, cy = (y - y0) / py;
    if (!(std::fabs(cx) < 1e6 && std::fabs(cy) < 1e6)) return;
    draw::canvasToWorld(static_cast<int>(std::lround(cx)), static_cast<int>(std::lround(cy)), &x,
                        &y);
    const draw::WriteMode mode = draw::setWriteMode(draw::WriteMode::Xor);
    const int arms[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& a : arms)
        for (int side = -1; side <= 1; ++side) {   // across the arm: no pixel drawn twice
            draw::setForeground(side == 0 ? kCore : draw::kWhite);
            const double ox = a[1] * side * px, oy = a[0] * side * py;
            draw::begin(draw::Figure::OpenLines);
            draw::vertex(x + a[0] * kGap * px + ox, y + a[1] * kGap * py + oy);
            draw::vertex(x + a[0] * kArm * px + ox, y + a[1] * kArm * py + oy);
            draw::end();
        }
    draw::setWriteMode(mode);
}

// Whether the drawing canvas shows the element's picture, on which a cross was drawn: not the
// help screen, which covers it without a full drawing.
bool elementPictureShown() { return elmNumNodes != 0 && sdvGrid != nullptr && !drvHelpShown; }

// Erases the cross on the drawing canvas (the screen canvas is active).
void eraseElementCross() {
    if (elementCross && elementPictureShown()) xorCross(elementX, elementY);
    elementCross = false;
}

// Erases the crosses on the parent view (the screen canvas is active, and stays so).
void eraseParentCrosses() {
    if (parentCrosses.empty()) return;
    draw::activate(prnCanvas);
    for (const Param& p : parentCrosses) xorCross(p.r, p.s);
    parentCrosses.clear();
    draw::activate(dspCanvas);
}

bool insideParent(double r, double s) {
    if (elmFamily() == 1) return r >= 0.0 && s >= 0.0 && r + s <= 1.0;
    return std::fabs(r) <= 1.0 && std::fabs(s) <= 1.0;
}

void showInReadout(const std::string& text) {
    if (rdoLabel == nullptr) return;
    gui::setAttribute(rdoLabel, "TITLE", text);
    gui::setAttribute(rdoLabel, "FGCOLOR", "");
}

}  // namespace

void prnShowElementPoint(double x, double y) {
    if (prnCanvas == nullptr || dspCanvas == nullptr) return;
    eraseElementCross();
    eraseParentCrosses();
    InvResult found;
    if (elmNumNodes == 0 || sdvGrid == nullptr || invProbe(x, y, &found) != kInvInside) return;
    draw::activate(prnCanvas);
    for (int k = 0; k < found.count; ++k) {
        parentCrosses.push_back({found.points[k].r, found.points[k].s});
        xorCross(found.points[k].r, found.points[k].s);
    }
    draw::activate(dspCanvas);
}

void prnShowParentPixel(int x, int y) {
    double r = 0.0, s = 0.0;
    if (!prnPixelToParam(x, y, &r, &s)) return;
    eraseParentCrosses();
    eraseElementCross();
    if (elmNumNodes == 0 || sdvGrid == nullptr) return;
    if (elementPictureShown() && insideParent(r, s) && shpPosition(r, s, &elementX, &elementY)) {
        xorCross(elementX, elementY);
        elementCross = true;
    }
    showInReadout(prnProbeText(r, s) + (insideParent(r, s) ? jcvReadoutText(r, s) : ""));
}

void prnPointerLeft() {
    if (prnCanvas == nullptr || dspCanvas == nullptr) return;
    eraseElementCross();
    eraseParentCrosses();
}

void prnElementRedrawn() {
    if (dspCanvas != nullptr && draw::activeCanvas() == dspCanvas) elementCross = false;
}

void prnParentRedrawn() { parentCrosses.clear(); }

void prnForgetPointers() {
    parentCrosses.clear();
    elementCross = false;
}

int prnPixelToParam(int x, int y, double* r, double* s) {
    if (prnCanvas == nullptr || dspCanvas == nullptr) return 0;
    draw::activate(prnCanvas);
    draw::canvasToWorld(x, draw::flipRow(y), r, s);
    draw::activate(dspCanvas);
    return 1;
}

std::string prnProbeText(double r, double s) {
    if (elmNumNodes == 0 || sdvGrid == nullptr) return "";
    // A parametric coordinate that is zero but for rounding shows as 0.
    auto param = [](double v) { return numFormat(std::fabs(v) < 1e-12 ? 0.0 : v, 4); };
    const std::string text = "(r, s) = (" + param(r) + ", " + param(s) + ")";
    double x = 0.0, y = 0.0, det = 0.0;
    if (!insideParent(r, s) || !shpPosition(r, s, &x, &y) || !shpDetJ(r, s, &det))
        return text + kSep + "fora do elemento pai";
    // det J that is zero but for rounding (within 1e-12 of the grid's largest |det J|) shows
    // as 0, as the readout's figures do.
    const double scale = std::fmax(std::fabs(sdvDetMin), std::fabs(sdvDetMax));
    return text + kSep + "(x, y) = (" + numFormat(x, 6) + ", " + numFormat(y, 6) + ")" + kSep +
           "det J = " + numFormat(std::fabs(det) <= 1e-12 * scale ? 0.0 : det, 4);
}
