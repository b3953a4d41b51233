// The legend: drawn in pixel units (the window equals the viewport), on its own canvas.
#include "display/legend.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "display/bands.h"
#include "display/colorby.h"
#include "display/scale.h"
#include "display/view.h"
#include "draw/draw.h"
#include "element/element.h"
#include "element/numtext.h"
#include "element/grid/subdiv.h"

draw::Canvas* lgdCanvas = nullptr;

namespace {

// Columns, in pixels from the left: the bar, the ticks right of it, the labels; the zero tick
// runs across the bar from its "0" at the left edge.
constexpr int kBarLeft = 16;
constexpr int kBarRight = 34;
constexpr int kTickRight = 38;
constexpr int kLabelLeft = 42;
constexpr int kZeroLeft = 9;
// Rows kept free above and below the bar for the labels of its ends, and the drop from a
// boundary to the base line of its label (about half the height of a digit).
constexpr int kMargin = 12;
constexpr int kTextDrop = 4;
// Rows above the bar for the title of a quantity other than det J.
constexpr int kTitleRoom = 14;
// The labels' size in points.
constexpr int kLabelPoints = 9;
// Boundaries closer than this many pixels get every other label only.
constexpr double kLabelRoom = 14.0;

// The legend's pixel sizes and its font scaled by this factor (lgdSetupScaled): 1 on the
// screen, larger in a figure whose texts grow with its size.
double unit = 1.0;

// A size of the legend at the scale in use.
int px(int v) { return static_cast<int>(std::lround(v * unit)); }
double px(double v) { return v * unit; }

// The world window equals the pixel grid: x = column, y = row from the bottom.
void mapPixels(int w, int h) {
    draw::clipArea(0, w - 1, 0, h - 1);
    draw::setViewport(0, w - 1, 0, h - 1);
    draw::setWindow(0, w - 1, 0, h - 1);
}

void box(double x0, double y0, double x1, double y1) {
    draw::begin(draw::Figure::Fill);
    draw::vertex(x0, y0);
    draw::vertex(x1, y0);
    draw::vertex(x1, y1);
    draw::vertex(x0, y1);
    draw::end();
}

void line(double x0, double y0, double x1, double y1) {
    draw::begin(draw::Figure::OpenLines);
    draw::vertex(x0, y0);
    draw::vertex(x1, y1);
    draw::end();
}

// A level with four significant digits, or as many more as it takes for neighbouring levels
// (step apart, at most scale in size) to read differently; a level that is zero but for the
// rounding of its sums shows as 0.
std::string label(double v, double scale, double step) {
    if (std::fabs(v) <= 1e-9 * scale) v = 0.0;
    int digits = 4;
    if (step > 0.0 && scale > 0.0) {
        // Compared as a double: a ratio that is not finite keeps four digits and never
        // reaches a conversion to int.
        const double need = std::ceil(std::log10(scale / step)) + 2.0;
        if (need > 4.0) digits = need >= 10.0 ? 10 : static_cast<int>(need);
    }
    return numFormat(v, digits);
}

// One swatch in the colour the element is filled in, with its value and the word.
void drawConstant(double top, double bottom) {
    const double mid = std::floor(0.5 * (top + bottom));
    const double half = 0.5 * (px(kBarRight) - px(kBarLeft));
    draw::setForeground(bndConstantColor());
    box(px(kBarLeft), mid - half, px(kBarRight), mid + half);
    draw::setForeground(draw::kBlack);
    double lo = 0.0, hi = 0.0;
    cbyRange(&lo, &hi);
    draw::text(px(kLabelLeft), mid + px(2), label(lo, std::fabs(lo), 0.0));
    draw::text(px(kLabelLeft), mid - px(12), "constante");
}

// The zero tick at row y: a double black tick with a white core, and "0" at the left.
void drawZeroTick(double y) {
    for (int d : {-2, -1, 1, 2}) line(px(kZeroLeft), y + px(d), px(kTickRight), y + px(d));
    draw::setForeground(draw::kWhite);
    line(px(kZeroLeft) + 1, y, px(kTickRight) - 1, y);
    draw::setForeground(draw::kBlack);
    draw::text(px(1), y - px(kTextDrop), "0");
}

// The swatches of the bands, the lowest at the bottom, with a tick and a label at each level
// of the colour scale (the level that is 0 always labelled, "0"), and the zero tick: on the
// level that is 0, or where 0 lies strictly inside the levels.
void drawBands(double top, double bottom, const SclBands& bands) {
    const int n = bands.count;
    const double lo = bands.levels[0], hi = bands.levels[n];
    const double pitch = (top - bottom) / n;   // rows per band
    const double scale = std::fmax(std::fabs(lo), std::fabs(hi));
    for (int b = 0; b < n; ++b) {
        draw::setForeground(bndBandColor(bands, b));
        const double y0 = std::round(bottom + b * pitch), y1 = std::round(bottom + (b + 1) * pitch);
        box(px(kBarLeft), y0, px(kBarRight), y1);
    }
    draw::setForeground(draw::kBlack);
    const int every = pitch < px(kLabelRoom) ? 2 : 1;
    const double levelStep = (hi - lo) / n;
    for (int k = 0; k <= n; ++k) {
        const double y = std::round(bottom + k * pitch);
        line(px(kBarRight), y, px(kTickRight), y);
        if (k % every == 0 || k == n || k == bands.zeroLevel)
            draw::text(px(kLabelLeft), y - px(kTextDrop), label(bands.levels[k], scale, levelStep));
    }
    if (bands.zeroLevel > 0) {
        drawZeroTick(std::round(bottom + bands.zeroLevel * pitch));
    } else if (lo < 0.0 && 0.0 < hi) {
        const double f = (0.0 - lo) / (hi - lo);
        drawZeroTick(std::round(bottom + f * (top - bottom)));
    }
}

}  // namespace

void lgdOpen(gui::Handle legend) {
    if (legend == nullptr || dspCanvas == nullptr) return;
    lgdCanvas = draw::createScreenCanvas(legend);
    if (lgdCanvas == nullptr) return;
    draw::activate(lgdCanvas);
    int w = 0, h = 0;
    draw::getCanvasSize(&w, &h);
    lgdSetup(w, h);
    draw::activate(dspCanvas);
    lgdDraw();
}

void lgdClose() {
    if (lgdCanvas != nullptr) draw::killCanvas(lgdCanvas);
    lgdCanvas = nullptr;
}

void lgdSetup(int w, int h) { lgdSetupScaled(w, h, 1.0); }

void lgdSetupScaled(int w, int h, double scale) {
    unit = scale >= 1.0 && std::isfinite(scale) ? scale : 1.0;
    mapPixels(w, h);
    draw::setBackground(draw::kWhite);
    draw::setFont(draw::Typeface::Helvetica, draw::FontStyle::Plain, px(kLabelPoints));
}

void lgdDraw() {
    if (lgdCanvas == nullptr || dspCanvas == nullptr) return;
    draw::activate(lgdCanvas);
    lgdPaint();
    draw::activate(dspCanvas);
}

void lgdPaint() {
    draw::setWriteMode(draw::WriteMode::Replace);
    draw::clear();
    int w = 0, h = 0;
    draw::getCanvasSize(&w, &h);
    // A quantity other than det J is named above the bar, which makes room for it.
    const std::string title = elmNumNodes != 0 ? cbyLegendTitle() : "";
    const double top = h - 1 - px(kMargin) - (title.empty() ? 0 : px(kTitleRoom));
    const double bottom = px(kMargin);
    if (!title.empty()) {
        draw::setForeground(draw::kBlack);
        draw::text(px(kBarLeft), h - 1 - px(kMargin), title);
    }
    if (elmNumNodes != 0 && sdvGrid != nullptr && top > bottom) {
        // The quantity's own range of a constant value has bands too narrow to tell apart;
        // another scale has bands as long as its levels rise.
        SclBands bands;
        cbyBands(&bands);
        const double range = bands.levels[bands.count] - bands.levels[0];
        const bool constant = cbyOwnRange()
                                  ? std::fabs(range) < kBndConstantRange || std::isnan(range)
                                  : !(range > 0.0);
        if (constant)
            drawConstant(top, bottom);
        else
            drawBands(top, bottom, bands);
    }
}

void lgdResize(int w, int h) {
    if (lgdCanvas == nullptr || dspCanvas == nullptr) return;
    draw::activate(lgdCanvas);
    mapPixels(w, h);
    draw::activate(dspCanvas);
}
