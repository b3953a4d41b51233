// The Jacobian matrix in the readout and the tangent arrows in XOR.
#include "display/jacview.h"

#include <cmath>

#include "display/message.h"
#include "display/parent.h"
#include "display/points.h"
#include "display/view.h"
#include "draw/draw.h"
#include "element/element.h"
#include "element/jacobian.h"
#include "element/numtext.h"
#include "element/shape.h"

int jcvShown = 0;

namespace {

const char* const kSep = " · ";
// The longer tangent arrow on the drawing canvas, and both direction arrows in the parent
// view, in pixels; the heads' sides in pixels.
constexpr double kTangentPixels = 60.0;
constexpr double kDirectionPixels = 30.0;
constexpr double kHeadPixels = 7.0;

// The arrows on the screen: at the parametric point (r, s), on the drawing canvas while
// elementArrows is set and in the parent view while parentArrows is.
bool elementArrows = false;
bool parentArrows = false;
double arrowR = 0.0, arrowS = 0.0;

std::string four(double v) { return numFormat(v, 4); }

void segment(double x0, double y0, double x1, double y1) {
    draw::begin(draw::Figure::OpenLines);
    draw::vertex(x0, y0);
    draw::vertex(x1, y1);
    draw::end();
}

// An arrow in XOR from (x, y) by (dx, dy) world units, with heads (1 or 2) of kHeadPixels
// sides, px world units a pixel; the active canvas.
void xorArrow(double x, double y, double dx, double dy, double px, int heads) {
    const double len = std::hypot(dx, dy);
    if (!(len > 0.0) || !std::isfinite(len)) return;
    const double ux = dx / len, uy = dy / len, h = kHeadPixels * px;
    const draw::WriteMode mode = draw::setWriteMode(draw::WriteMode::Xor);
    draw::setForeground(draw::kWhite);
    segment(x, y, x + dx, y + dy);
    for (int k = 0; k < heads; ++k) {
        const double tx = x + dx - k * 0.8 * h * ux, ty = y + dy - k * 0.8 * h * uy;
        // The sides at 30 degrees from the shaft: cos 30 = 0.866, sin 30 = 0.5.
        segment(tx, ty, tx - h * (0.866 * ux - 0.5 * uy), ty - h * (0.866 * uy + 0.5 * ux));
        segment(tx, ty, tx - h * (0.866 * ux + 0.5 * uy), ty - h * (0.866 * uy - 0.5 * ux));
    }
    draw::setWriteMode(mode);
}

// The tangent arrows at (r, s) on the drawing canvas (active).
void drawElementArrows(double r, double s) {
    JacMatrix j;
    double px = 0.0, py = 0.0, x = 0.0, y = 0.0;
    const ElementType* type = shpTypeOf(elmNumNodes);
    if (!jacAt(type, elmNodes, r, s, &j) || !vwScreenPixel(&px, &py)) return;
    type->position(elmNodes, r, s, &x, &y);
    const double longest = std::fmax(std::hypot(j.xr, j.yr), std::hypot(j.xs, j.ys));
    if (!(longest > 0.0)) return;
    const double f = kTangentPixels * px / longest;
    xorArrow(x, y, f * j.xr, f * j.yr, px, 1);
    xorArrow(x, y, f * j.xs, f * j.ys, px, 2);
}

// The r and s directions at (r, s) in the parent view (made active here).
void drawParentArrows(double r, double s) {
    draw::activate(prnCanvas);
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    draw::canvasToWorld(0, 0, &x0, &y0);
    draw::canvasToWorld(1, 1, &x1, &y1);
    const double px = std::fabs(x1 - x0);
    if (px > 0.0) {
        xorArrow(r, s, kDirectionPixels * px, 0.0, px, 1);
        xorArrow(r, s, 0.0, kDirectionPixels * px, px, 2);
    }
    draw::activate(dspCanvas);
}

// While the help screen covers the picture no arrow is drawn or erased there.
void erase() {
    if (elementArrows && elmNumNodes != 0 && !drvHelpShown) drawElementArrows(arrowR, arrowS);
    if (parentArrows && prnCanvas != nullptr) drawParentArrows(arrowR, arrowS);
    elementArrows = parentArrows = false;
}

}  // namespace

std::string jcvReadoutText(double r, double s) {
    JacMatrix j;
    if (!jcvShown || elmNumNodes == 0 || !jacAt(shpTypeOf(elmNumNodes), elmNodes, r, s, &j))
        return "";
    std::string text = std::string(kSep) + "J = [" + four(j.xr) + " " + four(j.xs) + "; " +
                       four(j.yr) + " " + four(j.ys) + "]" + kSep;
    if (!j.invertible) return text + "J⁻¹: não existe (det J = 0)";
    return text + "J⁻¹ = [" + four(j.inv[0][0]) + " " + four(j.inv[0][1]) + "; " +
           four(j.inv[1][0]) + " " + four(j.inv[1][1]) + "]" + kSep + "cond(J) = " + four(j.cond);
}

void jcvShowElementPoint(double x, double y) {
    if (dspCanvas == nullptr) return;
    erase();
    double r = 0.0, s = 0.0, px = 0.0, py = 0.0;
    int index = -1;
    if (!jcvShown || elmNumNodes == 0 || !vwScreenPixel(&px, &py) ||
        !iptProbePoint(x, y, px, &r, &s, &index))
        return;
    arrowR = r;
    arrowS = s;
    if (!drvHelpShown) {
        drawElementArrows(r, s);
        elementArrows = true;
    }
    if (prnCanvas != nullptr) {
        drawParentArrows(r, s);
        parentArrows = true;
    }
}

void jcvPointerLeft() {
    if (dspCanvas != nullptr) erase();
}

void jcvElementRedrawn() {
    if (dspCanvas != nullptr && draw::activeCanvas() == dspCanvas) elementArrows = false;
}

void jcvParentRedrawn() { parentArrows = false; }

void jcvForget() { elementArrows = parentArrows = false; }
