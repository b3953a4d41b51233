// Drawing on the active canvas in world coordinates: clear, polygons and polylines, marks,
// text. Points are mapped to pixels in double precision; only points known to lie within
// reach of the canvas are rounded to integers.
#include <algorithm>
#include <cmath>
#include <vector>

#include <QPolygon>

#include "draw/canvas_impl.h"
#include "draw/clip_impl.h"

namespace draw {
namespace {

using detail::Pt;

// Mapped points are clipped to the canvas grown by this many pixels, so that clipped edges
// stay out of sight.
constexpr double kClipMargin = 16;

Figure figure = Figure::Fill;
bool collecting = false;
std::vector<Pt> world;      // vertices of the figure being collected
std::vector<Pt> mapped;     // the same in pixels, rows from the bottom
std::vector<Pt> clipped, scratch;
QPolygon points;            // device points handed to the painter

bool finite(const Pt& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

bool nearCanvas(const Canvas& c, const Pt& p, double reach) {
    return p.x >= -reach && p.x <= c.w - 1 + reach && p.y >= -reach && p.y <= c.h - 1 + reach;
}

detail::Rect clipRect(const Canvas& c) {
    return {-kClipMargin, c.w - 1 + kClipMargin, -kClipMargin, c.h - 1 + kClipMargin};
}

void usePen(const Canvas& c, QPainter& p) {
    QPen pen(detail::qtColor(c.foreground), 1);
    pen.setCosmetic(true);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    detail::applyMode(c, p);
}

// Appends a mapped point, known to be within reach, as a device point.
void push(const Canvas& c, const Pt& p) { points.append(detail::toDevice(c, p.x, p.y)); }

void drawPolyline(QPainter& p) {
    if (points.size() >= 2) p.drawPolyline(points);
}

// Clips a polyline segment by segment; each run of connected visible segments is drawn as
// one polyline.
void drawClippedLines(const Canvas& c, QPainter& p, bool closed) {
    const detail::Rect r = clipRect(c);
    const size_t n = mapped.size();
    const size_t segments = closed ? n : n - 1;
    points.clear();
    for (size_t i = 0; i < segments; ++i) {
        Pt a = mapped[i], b = mapped[(i + 1) % n];
        const Pt start = a;
        if (!detail::clipSegment(a, b, r) || !finite(a) || !finite(b) ||
            !nearCanvas(c, a, 2 * kClipMargin) || !nearCanvas(c, b, 2 * kClipMargin)) {
            drawPolyline(p);
            points.clear();
            continue;
        }
        const bool continues = !points.isEmpty() && a.x == start.x && a.y == start.y;
        if (!continues) {
            drawPolyline(p);
            points.clear();
            push(c, a);
        }
        push(c, b);
        if (!(b.x == mapped[(i + 1) % n].x && b.y == mapped[(i + 1) % n].y)) {
            drawPolyline(p);   // the line leaves the canvas here
            points.clear();
        }
    }
    drawPolyline(p);
}

void drawClippedFill(const Canvas& c, QPainter& p) {
    detail::clipPolygon(mapped, clipRect(c), clipped, scratch);
    points.clear();
    for (const Pt& q : clipped) {
        if (!finite(q) || !nearCanvas(c, q, 2 * kClipMargin)) return;
        push(c, q);
    }
    if (points.size() >= 3) p.drawPolygon(points, Qt::OddEvenFill);
}

// Maps the collected vertices; false when one of them is not finite, in world or in pixels.
bool mapFigure(const Canvas& c, bool* nearby) {
    mapped.clear();
    *nearby = true;
    for (const Pt& v : world) {
        Pt m;
        detail::worldToPixel(c, v.x, v.y, &m.x, &m.y);
        if (!finite(v) || !finite(m)) return false;
        if (!nearCanvas(c, m, detail::kFastBound)) *nearby = false;
        mapped.push_back(m);
    }
    return true;
}

void drawFigure(Canvas& c) {
    const size_t needed = figure == Figure::Fill ? 3 : 2;
    bool nearby = false;
    if (world.size() < needed || !mapFigure(c, &nearby)) return;
    QPainter* p = detail::painterOf(c);
    if (!p) return;
    if (figure == Figure::Fill) {
        p->setPen(Qt::NoPen);
        p->setBrush(detail::qtColor(c.foreground));
        detail::applyMode(c, *p);
    } else {
        usePen(c, *p);
    }
    if (!nearby) {
        if (figure == Figure::Fill) drawClippedFill(c, *p);
        else drawClippedLines(c, *p, figure == Figure::ClosedLines);
        return;
    }
    points.clear();
    for (const Pt& m : mapped) push(c, m);
    if (figure == Figure::Fill) p->drawPolygon(points, Qt::OddEvenFill);
    else if (figure == Figure::OpenLines) p->drawPolyline(points);
    else p->drawPolygon(points);
}

}  // namespace

void clear() {
    Canvas* c = detail::active();
    if (!c) return;
    QPainter* p = detail::painterOf(*c);
    if (!p) return;
    const QPaintDevice* d = p->device();
    const bool ownSize = c->kind == CanvasKind::Screen || c->kind == CanvasKind::Image;
    const QRect all(0, 0, ownSize ? d->width() : c->w, ownSize ? d->height() : c->h);
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->setClipping(false);
    p->fillRect(all, detail::qtColor(c->background));
    if (c->clipping) p->setClipping(true);
}

void begin(Figure f) {
    if (!detail::active()) return;
    figure = f;
    world.clear();
    collecting = true;
}

void vertex(double x, double y) {
    if (collecting) world.push_back({x, y});
}

void end() {
    if (!collecting) return;
    collecting = false;
    if (Canvas* c = detail::active()) drawFigure(*c);
    world.clear();
}

}  // namespace draw
