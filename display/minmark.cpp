// The marker of the certified minimum of det J, drawn in pixel sizes about a world point.
#include "display/minmark.h"

#include <cmath>

#include "display/colorby.h"
#include "draw/draw.h"
#include "element/certify/bounds.h"
#include "element/element.h"
#include "element/numtext.h"

int mmkShown = 0;

namespace {

// Half sides, in pixels, of the marker's three squares: black, white inside it, black centre.
constexpr int kOuter = 5;
constexpr int kRing = 3;
constexpr int kCentre = 1;
// The label's distance from the marker's centre, in pixels, and the room a character of the
// canvas's fixed-width face takes on the screen (to keep the label inside the window).
constexpr int kLabelGap = 9;
constexpr int kTextDrop = 4;
constexpr int kCharWidth = 7;

// Moves (x, y) onto the centre of the active canvas's pixel nearest to it, and gives the
// world size of a pixel along x and y (the screen's pixels, or a hard-copy target's). False
// for a point so far off the canvas that nothing of the marker could show.
bool snapToPixel(double* x, double* y, double* px, double* py) {
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    draw::canvasToWorld(0, 0, &x0, &y0);
    draw::canvasToWorld(1, 1, &x1, &y1);
    *px = x1 - x0;
    *py = y1 - y0;
    if (!(*px != 0.0) || !(*py != 0.0)) return false;
    const double cx = (*x - x0) / *px, cy = (*y - y0) / *py;
    if (!(std::fabs(cx) < 1e6 && std::fabs(cy) < 1e6)) return false;
    draw::canvasToWorld(static_cast<int>(std::lround(cx)), static_cast<int>(std::lround(cy)), x, y);
    return true;
}

// A square of 2 half + 1 pixels about the pixel (x, y), drawn as one line per row: lines hold
// both their end pixels, so the square is the same on each side of its centre.
void square(double x, double y, double px, double py, int half) {
    for (int d = -half; d <= half; ++d) {
        draw::begin(draw::Figure::OpenLines);
        draw::vertex(x - half * px, y + d * py);
        draw::vertex(x + half * px, y + d * py);
        draw::end();
    }
}

// The label at (x, y), base-left, in black over a white copy shifted by a pixel each way, so
// that it reads on every band.
void haloText(double x, double y, double px, double py, const std::string& text) {
    draw::setForeground(draw::kWhite);
    for (const int d : {-1, 1}) {
        draw::text(x + d * px, y, text);
        draw::text(x, y + d * py, text);
    }
    draw::setForeground(draw::kBlack);
    draw::text(x, y, text);
}

}  // namespace

int mmkParamPoint(double* r, double* s) {
    double value = 0.0;
    if (cbyMinimum(r, s, &value)) return 1;
    if (elmNumNodes == 0 || !bdsBounds.ok) return 0;
    *r = bdsBounds.minR;
    *s = bdsBounds.minS;
    return 1;
}

int mmkWorldPoint(double* x, double* y) {
    double r = 0.0, s = 0.0;
    if (!mmkParamPoint(&r, &s)) return 0;
    return shpPosition(r, s, x, y);
}

std::string mmkLabel() {
    double r = 0.0, s = 0.0, value = 0.0;
    if (cbyMinimum(&r, &s, &value)) return numFormat(value, 3);
    if (!bdsBounds.ok || !bdsBounds.inRange) return "";
    const double v = bdsBounds.minValue;
    // A minimum that is zero but for rounding (within 1e-12 of the largest bound) shows as 0,
    // as the readout's figures do.
    const double scale = std::fmax(std::fabs(bdsBounds.lower), std::fabs(bdsBounds.upper));
    return numFormat(std::fabs(v) <= 1e-12 * scale ? 0.0 : v, 4);
}

void mmkDrawMarker(double x, double y, const std::string& label) {
    double px = 0.0, py = 0.0;
    if (!std::isfinite(x) || !std::isfinite(y) || !snapToPixel(&x, &y, &px, &py)) return;
    mmkDrawSquareMark(x, y, kOuter, kRing, kCentre, draw::kBlack);
    const draw::WriteMode mode = draw::setWriteMode(draw::WriteMode::Replace);
    if (!label.empty()) {
        double xmin = 0.0, xmax = 0.0, ymin = 0.0, ymax = 0.0;
        draw::getWindow(&xmin, &xmax, &ymin, &ymax);
        const double width = (kLabelGap + kCharWidth * static_cast<double>(label.size())) * px;
        const bool right = x + width <= xmax;
        const double tx = right ? x + kLabelGap * px : x - width;
        haloText(tx, y - kTextDrop * py, px, py, label);
    }
    draw::setWriteMode(mode);
}

void mmkDrawSquareMark(double x, double y, int outer, int ring, int centre, draw::Color centreColor) {
    double px = 0.0, py = 0.0;
    if (!std::isfinite(x) || !std::isfinite(y) || !snapToPixel(&x, &y, &px, &py)) return;
    const draw::WriteMode mode = draw::setWriteMode(draw::WriteMode::Replace);
    draw::setForeground(draw::kBlack);
    square(x, y, px, py, outer);
    draw::setForeground(draw::kWhite);
    square(x, y, px, py, ring);
    draw::setForeground(centreColor);
    square(x, y, px, py, centre);
    draw::setWriteMode(mode);
}

void mmkDraw() {
    double x = 0.0, y = 0.0;
    if (!mmkShown || !mmkWorldPoint(&x, &y)) return;
    mmkDrawMarker(x, y, mmkLabel());
}
