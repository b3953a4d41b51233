// Marks and text on the active canvas.
#include <algorithm>
#include <cmath>
#include <vector>

#include <QFont>
#include <QFontMetrics>

#include "draw/canvas_impl.h"
#include "draw/raster_impl.h"
#include "gui/canvas_surface.h"

namespace draw {
namespace {

std::vector<QPoint> pixels;   // pixels of a line mark, each once

// The mapped point as a device point; false when it is not finite or lies further than
// reach pixels from the canvas.
bool place(const Canvas& c, double x, double y, double reach, QPoint* at) {
    double px, py;
    detail::worldToPixel(c, x, y, &px, &py);
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(px) || !std::isfinite(py))
        return false;
    if (px < -reach || px > c.w - 1 + reach || py < -reach || py > c.h - 1 + reach) return false;
    *at = detail::toDevice(c, px, py);
    return true;
}

// Adds the pixels of a circle of radius r about (cx, cy) (midpoint method).
void circlePixels(int cx, int cy, int r) {
    int x = r, y = 0, err = 1 - r;
    while (x >= y) {
        const QPoint octant[] = {{x, y},   {y, x},   {-y, x}, {-x, y},
                                 {-x, -y}, {-y, -x}, {y, -x}, {x, -y}};
        for (const QPoint& q : octant) pixels.emplace_back(cx + q.x(), cy + q.y());
        ++y;
        if (err < 0) {
            err += 2 * y + 1;
        } else {
            --x;
            err += 2 * (y - x) + 1;
        }
    }
}

// Collects the pixels of a line mark centred on (cx, cy). A pixel shared by two strokes is
// listed once, so that a mark drawn in XOR inverts every one of its pixels.
void markPixels(MarkType type, int cx, int cy, int size) {
    const int half = size / 2;
    pixels.clear();
    const bool plus = type == MarkType::Plus || type == MarkType::Star;
    const bool cross = type == MarkType::X || type == MarkType::Star;
    for (int i = -half; i <= half; ++i) {
        if (plus) {
            pixels.emplace_back(cx + i, cy);
            pixels.emplace_back(cx, cy + i);
        }
        if (cross) {
            pixels.emplace_back(cx + i, cy + i);
            pixels.emplace_back(cx + i, cy - i);
        }
    }
    if (type == MarkType::Diamond) {
        for (int i = 0; i <= half; ++i) {
            const int j = half - i;
            pixels.insert(pixels.end(),
                          {{cx + i, cy + j}, {cx - i, cy + j}, {cx + i, cy - j}, {cx - i, cy - j}});
        }
    }
    if (type == MarkType::Circle) circlePixels(cx, cy, half);
    auto less = [](const QPoint& a, const QPoint& b) {
        return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x();
    };
    std::sort(pixels.begin(), pixels.end(), less);
    pixels.erase(std::unique(pixels.begin(), pixels.end()), pixels.end());
}

// Courier is drawn in the window layer's fixed-width face: the desktop's Courier (a Type 1
// face without hinting) loses strokes at 8 points without smoothing, so that ")" shows as "|"
// and "=" as "-". The face keeps every character cleanly at that size and the same advance
// for all.
QFont fontOf(const Canvas& c) {
    QFont f;
    switch (c.face) {
        case Typeface::Courier:
            f.setFamily(gui::kFixedWidthFace);
            f.setStyleHint(QFont::TypeWriter);
            f.setFixedPitch(true);
            break;
        case Typeface::Times:
            f.setFamily("Times");
            f.setStyleHint(QFont::Serif);
            break;
        case Typeface::Helvetica:
            f.setFamily("Helvetica");
            f.setStyleHint(QFont::SansSerif);
            break;
        case Typeface::System:
            break;
    }
    f.setPointSize(c.points);
    f.setBold(c.style == FontStyle::Bold || c.style == FontStyle::BoldItalic);
    f.setItalic(c.style == FontStyle::Italic || c.style == FontStyle::BoldItalic);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

}  // namespace

void mark(double x, double y) {
    Canvas* c = detail::active();
    if (!c) return;
    QPoint at;
    if (!place(*c, x, y, c->markSize + 2, &at)) return;
    const int s = c->markSize;
    // An odd size is centred exactly: 7 pixels are the centre and 3 on each side.
    const QRect box(at.x() - (s - 1) / 2, at.y() - (s - 1) / 2, s, s);
    if (c->markType != MarkType::Box) markPixels(c->markType, at.x(), at.y(), s);
    detail::Raster r;
    if (detail::beginRaster(*c, &r)) {
        if (c->markType == MarkType::Box) detail::rasterRect(r, box.x(), box.y(), s, s);
        else detail::rasterPixels(r, pixels.data(), pixels.size());
        return;
    }
    QPainter* p = detail::painterOf(*c);
    if (!p) return;
    detail::applyMode(*c, *p);
    if (c->markType == MarkType::Box) {
        p->fillRect(box, detail::qtColor(c->foreground));
        return;
    }
    QPen pen(detail::qtColor(c->foreground), detail::penWidth(*c));
    pen.setCosmetic(true);
    p->setPen(pen);
    p->drawPoints(pixels.data(), static_cast<int>(pixels.size()));
}

void text(double x, double y, const std::string& utf8) {
    Canvas* c = detail::active();
    if (!c || utf8.empty()) return;
    QPoint at;
    if (!place(*c, x, y, detail::kFastBound, &at)) return;
    QPainter* p = detail::painterOf(*c);
    if (!p) return;
    detail::applyMode(*c, *p);
    p->setPen(detail::qtColor(c->foreground));
    p->setFont(fontOf(*c));
    p->drawText(at, QString::fromUtf8(utf8.data(), static_cast<int>(utf8.size())));
    c->texts.push_back({utf8, at.x(), at.y()});
}

// Measured for the device the text would be drawn on: a point is a different number of
// pixels on an image, a recording and a printer page.
int textWidth(const std::string& utf8) {
    Canvas* c = detail::active();
    if (!c || utf8.empty()) return 0;
    const QPaintDevice* device = nullptr;
    switch (c->kind) {
        case CanvasKind::Screen: device = gui::canvasImage(c->element); break;
        case CanvasKind::Image: device = &c->image; break;
        case CanvasKind::Printer: device = c->printer.get(); break;
        case CanvasKind::Recording: device = c->picture.get(); break;
    }
    const QString text = QString::fromUtf8(utf8.data(), static_cast<int>(utf8.size()));
    const QFont font = fontOf(*c);
    return device ? QFontMetrics(font, device).horizontalAdvance(text)
                  : QFontMetrics(font).horizontalAdvance(text);
}

}  // namespace draw
