// Canvases of the drawing layer: creation, activation, release, attributes.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "base/memory.h"
#include "draw/canvas_impl.h"
#include "draw/fill_merge.h"
#include "draw/picture_impl.h"
#include "draw/vector_state.h"
#include "gui/canvas_surface.h"

namespace draw {
namespace {

std::vector<std::unique_ptr<Canvas>> canvases;   // every canvas alive; they own themselves here
Canvas* current = nullptr;

// The canvas's current pixel size, as its device reports it now.
void measure(Canvas& c) {
    c.pixels = Pixels{};   // a screen's image may have been replaced
    if (c.kind == CanvasKind::Screen) {
        const QImage* img = gui::canvasImage(c.element);
        c.w = img ? img->width() : 0;
        c.h = img ? img->height() : 0;
    } else if (c.kind == CanvasKind::Image) {
        c.w = c.image.width();
        c.h = c.image.height();
    }
    // Hard-copy targets keep the size they were made with.
}

}  // namespace

namespace detail {

Canvas* active() { return current; }

Canvas* adopt(std::unique_ptr<Canvas> canvas) {
    canvases.push_back(std::move(canvas));
    return canvases.back().get();
}

void resetMapping(Canvas& c) {
    c.vxmin = c.cxmin = 0;
    c.vxmax = c.cxmax = c.w - 1;
    c.vymin = c.cymin = 0;
    c.vymax = c.cymax = c.h - 1;
    c.wxmin = 0;
    c.wxmax = c.w - 1;
    c.wymin = 0;
    c.wymax = c.h - 1;
    updateScale(c);
}

// A window of zero extent, or one whose scale overflows, maps everything onto the
// viewport's first column or row rather than dividing by zero.
void updateScale(Canvas& c) {
    const double dx = c.wxmax - c.wxmin, dy = c.wymax - c.wymin;
    c.sx = dx != 0 ? (static_cast<double>(c.vxmax) - c.vxmin) / dx : 0.0;
    c.sy = dy != 0 ? (static_cast<double>(c.vymax) - c.vymin) / dy : 0.0;
    if (!std::isfinite(c.sx)) c.sx = 0;
    if (!std::isfinite(c.sy)) c.sy = 0;
}

QPainter* painterOf(Canvas& c) {
    if (c.painter) {
        writeHeldFills(c);   // whatever is drawn next covers the fills drawn before
        return c.painter.get();
    }
    QPaintDevice* device = nullptr;
    if (c.kind == CanvasKind::Screen) device = gui::canvasImage(c.element);
    else if (c.kind == CanvasKind::Image) device = &c.image;
    // Hard-copy painters are begun with their target and live until it closes.
    if (!device) return nullptr;
    c.pixels = Pixels{};
    auto p = std::make_unique<QPainter>();
    if (!p->begin(device)) return nullptr;
    p->setRenderHint(QPainter::Antialiasing, false);
    p->setRenderHint(QPainter::TextAntialiasing, false);
    c.painter = std::move(p);
    if (c.clipping) applyClip(c);
    return c.painter.get();
}

void applyClip(Canvas& c) {
    writeHeldFills(c);   // under the clip they were drawn with
    auto bound = [](double v) { return static_cast<int>(std::clamp(v, -1e9, 1e9)); };
    const double top = static_cast<double>(c.h) - 1 - c.cymax;
    const double bottom = static_cast<double>(c.h) - 1 - c.cymin;
    c.painter->setClipRect(
        QRect(QPoint(bound(c.cxmin), bound(top)), QPoint(bound(c.cxmax), bound(bottom))));
}

void endPainter(Canvas& c) {
    dropHeldFills(c);
    c.pixels = Pixels{};
    if (c.painter && c.painter->isActive()) c.painter->end();
    c.painter.reset();
}

}  // namespace detail

Color encodeColor(unsigned char red, unsigned char green, unsigned char blue) {
    return (static_cast<Color>(red) << 16) | (static_cast<Color>(green) << 8) | blue;
}

Canvas* createScreenCanvas(gui::Handle canvasElement) {
    if (!canvasElement || !gui::canvasImage(canvasElement)) return nullptr;
    auto c = std::make_unique<Canvas>();
    c->kind = CanvasKind::Screen;
    c->element = canvasElement;
    measure(*c);
    detail::resetMapping(*c);
    Canvas* raw = detail::adopt(std::move(c));
    // The window ends our painter before it shows or replaces the image.
    gui::setCanvasDetach(canvasElement, [raw] { detail::endPainter(*raw); });
    gui::setCanvasAfterPaint(canvasElement, detail::clearUpperVectorState);
    return raw;
}

Canvas* createImageCanvas(int w, int h) {
    memNeed(detail::imageBytes(w, h));
    auto c = std::make_unique<Canvas>();
    c->kind = CanvasKind::Image;
    c->image = QImage(std::max(w, 0), std::max(h, 0), QImage::Format_RGB32);
    c->image.fill(Qt::white);
    measure(*c);
    detail::resetMapping(*c);
    return detail::adopt(std::move(c));
}

void killCanvas(Canvas* canvas) {
    auto it = std::find_if(canvases.begin(), canvases.end(),
                           [canvas](const auto& owned) { return owned.get() == canvas; });
    if (it == canvases.end()) return;
    detail::endPainter(*canvas);
    if (canvas->kind == CanvasKind::Screen) {
        gui::setCanvasDetach(canvas->element, {});
        gui::setCanvasAfterPaint(canvas->element, {});
    }
    if (current == canvas) current = nullptr;
    canvases.erase(it);
}

int activate(Canvas* canvas) {
    if (!canvas) return 0;
    // Another canvas's image may be read as soon as it is no longer drawn on.
    if (current && current != canvas && detail::supportsXor(*current)) detail::endPainter(*current);
    current = canvas;
    measure(*canvas);
    return 1;
}

Canvas* activeCanvas() { return current; }

const std::vector<TextRecord>& canvasTexts(Canvas* canvas) {
    static const std::vector<TextRecord> none;
    return canvas ? canvas->texts : none;
}

const QImage* canvasImage(Canvas* canvas) {
    if (!canvas) return nullptr;
    if (canvas->kind == CanvasKind::Screen) {
        detail::endPainter(*canvas);
        return gui::canvasImage(canvas->element);
    }
    if (canvas->kind == CanvasKind::Image) {
        detail::endPainter(*canvas);
        return &canvas->image;
    }
    return nullptr;
}

void flush() {
    if (!current || !detail::supportsXor(*current)) return;
    detail::endPainter(*current);
    if (current->kind == CanvasKind::Screen) gui::canvasFlush(current->element);
}

// ---- Attributes --------------------------------------------------------------------------

void getCanvasSize(int* w, int* h) {
    if (w) *w = current ? current->w : 0;
    if (h) *h = current ? current->h : 0;
}

void clipArea(int xmin, int xmax, int ymin, int ymax) {
    if (!current) return;
    current->cxmin = xmin;
    current->cxmax = xmax;
    current->cymin = ymin;
    current->cymax = ymax;
    if (current->clipping && current->painter) detail::applyClip(*current);
}

void setViewport(int xmin, int xmax, int ymin, int ymax) {
    if (!current) return;
    current->vxmin = xmin;
    current->vxmax = xmax;
    current->vymin = ymin;
    current->vymax = ymax;
    detail::updateScale(*current);
}

// A window with a coordinate that is not finite is refused: the canvas keeps its window.
void setWindow(double xmin, double xmax, double ymin, double ymax) {
    if (!current) return;
    if (!std::isfinite(xmin) || !std::isfinite(xmax) || !std::isfinite(ymin) ||
        !std::isfinite(ymax))
        return;
    current->wxmin = xmin;
    current->wxmax = xmax;
    current->wymin = ymin;
    current->wymax = ymax;
    detail::updateScale(*current);
}

void getWindow(double* xmin, double* xmax, double* ymin, double* ymax) {
    const Canvas* c = current;
    if (xmin) *xmin = c ? c->wxmin : 0;
    if (xmax) *xmax = c ? c->wxmax : 0;
    if (ymin) *ymin = c ? c->wymin : 0;
    if (ymax) *ymax = c ? c->wymax : 0;
}

void setBackground(Color color) {
    if (current) current->background = color & 0xFFFFFF;
}

void setForeground(Color color) {
    if (current) current->foreground = color & 0xFFFFFF;
}

WriteMode setWriteMode(WriteMode mode) {
    if (!current) return WriteMode::Replace;
    const WriteMode old = current->mode;
    if (mode != WriteMode::Query) current->mode = mode;
    return old;
}

void setMarkType(MarkType type) {
    if (current) current->markType = type;
}

void setMarkSize(int pixels) {
    if (current) current->markSize = std::clamp(pixels, 1, 4096);
}

void setLineWidth(int pixels) {
    if (current) current->lineWidth = std::clamp(pixels, 1, 64);
}

int lineWidth() { return current ? current->lineWidth : 1; }

void setFont(Typeface face, FontStyle style, int points) {
    if (!current) return;
    current->face = face;
    current->style = style;
    current->points = std::max(points, 1);
}

// ---- Mapping -------------------------------------------------------------------------------

int flipRow(int y) { return (current ? current->h : 0) - 1 - y; }

// Interpolates between the window's edges so that the viewport's edges and centre give the
// window's edges and centre exactly.
void canvasToWorld(int px, int py, double* x, double* y) {
    const Canvas* c = current;
    if (!c) return;
    const double vw = static_cast<double>(c->vxmax) - c->vxmin;
    const double vh = static_cast<double>(c->vymax) - c->vymin;
    const double tx = vw != 0 ? (static_cast<double>(px) - c->vxmin) / vw : 0.5;
    const double ty = vh != 0 ? (static_cast<double>(py) - c->vymin) / vh : 0.5;
    if (x) *x = c->wxmin * (1 - tx) + c->wxmax * tx;
    if (y) *y = c->wymin * (1 - ty) + c->wymax * ty;
}

}  // namespace draw
