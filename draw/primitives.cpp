// Drawing on the active canvas in world coordinates: clear, polygons and polylines, marks,
// text. Points are mapped to pixels in double precision; only points known to lie within
// reach of the canvas are rounded to integers.
#include <algorithm>
#include <cmath>
#include <vector>

#include "draw/canvas_impl.h"
#include "draw/clip_impl.h"
#include "draw/fill_merge.h"
#include "draw/raster_impl.h"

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
std::vector<QPoint> device; // device points of a figure wholly within reach
std::vector<QPoint> points; // device points of a clipped figure or of one visible run of it

bool finite(const Pt& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

bool nearCanvas(const Canvas& c, const Pt& p, double reach) {
    return p.x >= -reach && p.x <= c.w - 1 + reach && p.y >= -reach && p.y <= c.h - 1 + reach;
}

detail::Rect clipRect(const Canvas& c) {
    return {-kClipMargin, c.w - 1 + kClipMargin, -kClipMargin, c.h - 1 + kClipMargin};
}

// Where a figure goes: straight into the pixels of a screen or image canvas, through the
// painter of a hard-copy target, or for a fill of a vector file into the fills held back to
// be merged.
struct Output {
    bool direct = false;
    detail::Raster raster;
    QPainter* painter = nullptr;
    Canvas* holding = nullptr;   // the vector file's canvas holding the fill back
    bool thin = false;           // a vector file's polyline: points on the chord are dropped
};

// Readies the output for the figure being drawn; false when there is nothing to draw on.
bool openOutput(Canvas& c, Output* out) {
    out->direct = detail::beginRaster(c, &out->raster);
    if (out->direct) return true;
    if (c.mergeFills && figure == Figure::Fill) {
        out->holding = &c;
        return true;
    }
    out->thin = c.mergeFills;
    out->painter = detail::painterOf(c);
    QPainter* p = out->painter;
    if (!p) return false;
    if (figure == Figure::Fill) {
        p->setPen(Qt::NoPen);
        p->setBrush(detail::qtColor(c.foreground));
    } else {
        QPen pen(detail::qtColor(c.foreground), detail::penWidth(c));
        pen.setCosmetic(true);
        p->setPen(pen);
        p->setBrush(Qt::NoBrush);
    }
    detail::applyMode(c, *p);
    return true;
}

// Appends a mapped point, known to be within reach, as a device point.
void push(const Canvas& c, const Pt& p) { points.push_back(detail::toDevice(c, p.x, p.y)); }

std::vector<QPoint> thinned;   // a vector file's polyline without its points on chords

// Draws device points as a polyline, when there are two at least.
void drawLines(Output& out, const QPoint* pts, size_t n, bool closed) {
    if (n < 2) return;
    if (out.thin && !closed) {
        thinned.assign(pts, pts + n);
        n = detail::simplifyPolyline(thinned.data(), n, detail::kLineTolerance);
        pts = thinned.data();
    }
    if (out.direct) detail::rasterLines(out.raster, pts, n, closed);
    else if (closed) out.painter->drawPolygon(pts, static_cast<int>(n));
    else out.painter->drawPolyline(pts, static_cast<int>(n));
}

// Draws device points as a filled polygon, when there are three at least.
void drawFill(Output& out, const QPoint* pts, size_t n) {
    if (n < 3) return;
    if (out.direct) detail::rasterFill(out.raster, pts, n);
    else if (out.holding) detail::holdFill(*out.holding, pts, n);
    else out.painter->drawPolygon(pts, static_cast<int>(n), Qt::OddEvenFill);
}

// Draws the run collected in `points` as a polyline and empties it.
void flushLines(Output& out) {
    drawLines(out, points.data(), points.size(), false);
    points.clear();
}

// Room for n elements at the start of a buffer that only grows, so that figures of varying
// sizes reuse it without reallocating or re-initialising.
template <class T>
T* room(std::vector<T>& buffer, size_t n) {
    if (buffer.size() < n) buffer.resize(std::max(n, 2 * buffer.size()));
    return buffer.data();
}

// Clips a polyline segment by segment; each run of connected visible segments is drawn as
// one polyline.
void drawClippedLines(const Canvas& c, Output& out, bool closed) {
    const detail::Rect r = clipRect(c);
    const size_t n = mapped.size();
    const size_t segments = closed ? n : n - 1;
    points.clear();
    for (size_t i = 0; i < segments; ++i) {
        Pt a = mapped[i], b = mapped[(i + 1) % n];
        const Pt start = a;
        if (!detail::clipSegment(a, b, r) || !finite(a) || !finite(b) ||
            !nearCanvas(c, a, 2 * kClipMargin) || !nearCanvas(c, b, 2 * kClipMargin)) {
            flushLines(out);
            continue;
        }
        const bool continues = !points.empty() && a.x == start.x && a.y == start.y;
        if (!continues) {
            flushLines(out);
            push(c, a);
        }
        push(c, b);
        if (!(b.x == mapped[(i + 1) % n].x && b.y == mapped[(i + 1) % n].y))
            flushLines(out);   // the line leaves the canvas here
    }
    flushLines(out);
}

void drawClippedFill(const Canvas& c, Output& out) {
    detail::clipPolygon(mapped, clipRect(c), clipped, scratch);
    points.clear();
    for (const Pt& q : clipped) {
        if (!finite(q) || !nearCanvas(c, q, 2 * kClipMargin)) return;
        push(c, q);
    }
    drawFill(out, points.data(), points.size());
}

// Maps the collected vertices straight to device points, the common case; false unless all
// of them map within reach of the canvas. A vertex that is not finite maps to a point that
// is not, and such a point is never within reach. Points out of reach are rounded as (0, 0),
// so that no conversion overflows; the figure is then drawn another way.
bool mapNear(const Canvas& c) {
    const size_t n = world.size();
    QPoint* d = room(device, n);
    const double reach = detail::kFastBound;
    const double xmax = c.w - 1 + reach, ymax = c.h - 1 + reach;
    bool near = true;
    for (size_t i = 0; i < n; ++i) {
        double x, y;
        detail::worldToPixel(c, world[i].x, world[i].y, &x, &y);
        const bool in = (x >= -reach) & (x <= xmax) & (y >= -reach) & (y <= ymax);
        near &= in;
        d[i] = detail::toDevice(c, in ? x : 0, in ? y : 0);
    }
    return near;
}

// Maps the collected vertices into `mapped`, all of them; false when one of them is not
// finite, in world or in pixels.
bool mapFigure(const Canvas& c) {
    mapped.resize(world.size());
    for (size_t i = 0; i < world.size(); ++i)
        detail::worldToPixel(c, world[i].x, world[i].y, &mapped[i].x, &mapped[i].y);
    return std::all_of(mapped.begin(), mapped.end(), finite);
}

void drawFigure(Canvas& c) {
    const size_t n = world.size();
    if (n < (figure == Figure::Fill ? 3u : 2u)) return;
    Output out;
    if (!mapNear(c)) {
        if (!mapFigure(c) || !openOutput(c, &out)) return;
        if (figure == Figure::Fill) drawClippedFill(c, out);
        else drawClippedLines(c, out, figure == Figure::ClosedLines);
        return;
    }
    if (!openOutput(c, &out)) return;
    if (figure == Figure::Fill) drawFill(out, device.data(), n);
    else drawLines(out, device.data(), n, figure == Figure::ClosedLines);
}

}  // namespace

void clear() {
    Canvas* c = detail::active();
    if (!c) return;
    c->texts.clear();
    if (detail::clearRaster(*c)) return;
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
