// Inside the drawing layer: what a canvas holds and the helpers its files share.
#pragma once

#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QPoint>
#include <QPrinter>

#include "draw/draw.h"

namespace draw {

// A recording is the drawing of a clipboard or vector-file target, played onto its picture
// when the target closes.
enum class CanvasKind { Screen, Image, Printer, Recording };

// Direct access to the 32-bit pixels of the image behind a screen or image canvas. Like a
// painter it stays open from one figure to the next, and it is closed wherever the painter
// is ended, before anything else reads, copies or replaces the image.
struct Pixels {
    std::uint32_t* bits = nullptr;             // first pixel of the top row; null when closed
    std::ptrdiff_t stride = 0;                 // pixels from one row to the next
    int w = 0, h = 0;
};

struct Canvas {
    CanvasKind kind = CanvasKind::Image;
    gui::Handle element = nullptr;             // Screen: the canvas element it draws on
    QImage image;                              // Image: its own pixels
    std::unique_ptr<QPrinter> printer;         // Printer
    std::unique_ptr<QPicture> picture;         // Recording: the recorded drawing
    std::unique_ptr<QPainter> painter;         // open painter, or null
    Pixels pixels;                             // open direct access, or none; never both

    int w = 0, h = 0;                          // pixels, as measured at the last activation
    double wxmin = 0, wxmax = 0, wymin = 0, wymax = 0;   // world window
    int vxmin = 0, vxmax = 0, vymin = 0, vymax = 0;      // viewport, rows from the bottom
    int cxmin = 0, cxmax = 0, cymin = 0, cymax = 0;      // clip area, rows from the bottom
    bool clipping = false;                     // on for hard-copy targets only
    bool mergeFills = false;                   // a vector file's recording: fills are held
                                               // back and merged (draw/fill_merge.h)

    Color background = kWhite;
    Color foreground = kBlack;
    WriteMode mode = WriteMode::Replace;
    MarkType markType = MarkType::Star;
    int markSize = 10;
    int lineWidth = 1;                         // pixels (draw::setLineWidth)
    Typeface face = Typeface::Courier;
    FontStyle style = FontStyle::Plain;
    int points = 12;
    std::vector<TextRecord> texts;             // drawn since the last clear

    // Scale of the world-to-pixel map, kept in step with the window and the viewport.
    double sx = 0, sy = 0;
};

namespace detail {

// The active canvas, or null.
Canvas* active();

// Sets the window and viewport of a new canvas of w x h pixels: both cover the whole canvas.
void resetMapping(Canvas& c);
// Recomputes the map's scale after the window or the viewport changed.
void updateScale(Canvas& c);

// World to canvas pixels as doubles, rows from the bottom, before rounding.
inline void worldToPixel(const Canvas& c, double x, double y, double* px, double* py) {
    *px = c.vxmin + (x - c.wxmin) * c.sx;
    *py = c.vymin + (y - c.wymin) * c.sy;
}

// Rounds to the nearest integer, halves away from zero, as std::lround does, for |v| < 2^31:
// the fraction v - trunc(v) is exact there, and this is much cheaper than the library call.
inline int roundHalfAway(double v) {
    assert(std::fabs(v) < 2147483647.0);
    const int t = static_cast<int>(v);
    const double f = v - t;
    return t + static_cast<int>(f >= 0.5) - static_cast<int>(f <= -0.5);   // no branch
}

// Rounds a mapped point (rows from the bottom, |coordinate| <= the fast-path bound) into a
// painter point (rows from the top).
inline QPoint toDevice(const Canvas& c, double px, double py) {
    return QPoint(roundHalfAway(px), c.h - 1 - roundHalfAway(py));
}

// Largest distance from the canvas, in pixels, at which mapped points are passed to the
// painter as they are; beyond it figures are clipped first.
constexpr double kFastBound = 1e6;

// The open painter of a canvas, begun if needed with the layer's fixed settings; null when
// the canvas has nothing to paint on.
QPainter* painterOf(Canvas& c);
// Restricts the open painter to the canvas's clip area.
void applyClip(Canvas& c);
// Ends the canvas's painter, if one is open, and closes its direct access to the pixels.
void endPainter(Canvas& c);

// Whether a canvas can draw in XOR (hard-copy targets cannot).
inline bool supportsXor(const Canvas& c) {
    return c.kind == CanvasKind::Screen || c.kind == CanvasKind::Image;
}

// The width of the painter's pen for lines: the canvas's line width, 1 in XOR.
inline int penWidth(const Canvas& c) {
    return c.mode == WriteMode::Xor && supportsXor(c) ? 1 : c.lineWidth;
}

// A colour of the layer as an opaque Qt colour.
inline QColor qtColor(Color c) {
    return QColor::fromRgb(static_cast<QRgb>(0xFF000000u | (c & 0xFFFFFF)));
}

// Sets the painter's composition for the canvas's write mode; hard-copy targets always replace.
inline void applyMode(const Canvas& c, QPainter& p) {
    const bool xorMode = c.mode == WriteMode::Xor && supportsXor(c);
    p.setCompositionMode(xorMode ? QPainter::RasterOp_SourceXorDestination
                                 : QPainter::CompositionMode_SourceOver);
}

// Takes ownership of a new canvas and returns it.
Canvas* adopt(std::unique_ptr<Canvas> canvas);

}  // namespace detail
}  // namespace draw
