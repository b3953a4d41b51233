// The nodes' numbers beside their marks.
#include "display/nodenumbers.h"

#include <cmath>
#include <string>

#include "display/view.h"
#include "draw/draw.h"
#include "element/element.h"

int nnrShown = 0;
double nnrScale = 1.0;

namespace {

// In pixels of the screen canvas, for its face (dspSetupCanvas: the fixed-width face at 8
// points, whose digits are at most 7 pixels wide and 8 high on a screen of 96 dots to the
// inch): the box's lower left corner from the node, clear of the 7-pixel mark; the room a
// digit takes; the margin around the text; the box's height.
constexpr double kOffsetX = 5.0;
constexpr double kOffsetY = 5.0;
constexpr double kDigitWidth = 7.0;
constexpr double kMargin = 2.0;
constexpr double kBoxHeight = 12.0;

void box(double x0, double y0, double x1, double y1) {
    draw::begin(draw::Figure::Fill);
    draw::vertex(x0, y0);
    draw::vertex(x1, y0);
    draw::vertex(x1, y1);
    draw::vertex(x0, y1);
    draw::end();
}

}  // namespace

// A box that would reach past the right or the top of the window goes to the other side of
// the node, so that the numbers of the nodes on the fitted picture's edges stay whole.
void nnrDraw() {
    if (!nnrShown || elmNumNodes == 0) return;
    double ux = 0.0, uy = 0.0;   // world units per screen pixel
    if (!vwScreenPixel(&ux, &uy)) return;   // a canvas of no size
    double xmin = 0.0, xmax = 0.0, ymin = 0.0, ymax = 0.0;
    draw::getWindow(&xmin, &xmax, &ymin, &ymax);
    const double s = nnrScale >= 1.0 && std::isfinite(nnrScale) ? nnrScale : 1.0;
    ux *= s;   // every size below grows with the font
    uy *= s;
    draw::setFont(draw::Typeface::Courier, draw::FontStyle::Plain,
                  static_cast<int>(std::lround(8.0 * s)));
    for (int i = 0; i < elmNumNodes; ++i) {
        const std::string number = std::to_string(i + 1);
        const double width = (number.size() * kDigitWidth + 2 * kMargin) * ux;
        const double height = kBoxHeight * uy;
        const Node& p = elmNodes[i];
        double x0 = p.x + kOffsetX * ux, y0 = p.y + kOffsetY * uy;
        if (x0 + width > xmax) x0 = p.x - kOffsetX * ux - width;
        if (y0 + height > ymax) y0 = p.y - kOffsetY * uy - height;
        draw::setForeground(draw::kWhite);
        box(x0, y0, x0 + width, y0 + height);
        draw::setForeground(draw::kBlack);
        draw::text(x0 + kMargin * ux, y0 + kMargin * uy, number);
    }
}
