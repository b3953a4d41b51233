// Figures through points mapped once. The mapping and the rounding are those of the general
// calls (primitives.cpp), and the figures go to the same rasteriser, so the pixels are the
// same; what is saved is mapping each grid point once instead of once per figure through it,
// collecting the vertices of every figure, and readying the canvas for every figure.
#include <vector>

#include "draw/canvas_impl.h"
#include "draw/raster_impl.h"

namespace draw {
namespace {

std::vector<QPoint> device;   // the points of one figure, as the rasteriser takes them

// The active canvas and its raster, when every listed point is within reach; null otherwise.
Canvas* ready(const MappedPoint* points, const int* index, std::size_t n, detail::Raster* r) {
    Canvas* c = detail::active();
    if (!c || !detail::supportsXor(*c)) return nullptr;
    bool reached = true;   // no early exit: the loop runs over thousands of points
    for (std::size_t i = 0; i < n; ++i) reached &= points[index[i]].x != kOutOfReach;
    if (!reached) return nullptr;
    return detail::beginRaster(*c, r) ? c : nullptr;
}

}  // namespace

MapState mapState() {
    const Canvas* c = detail::active();
    if (!c) return MapState{};
    MapState s;
    s.w = c->w;
    s.h = c->h;
    s.wxmin = c->wxmin;
    s.wymin = c->wymin;
    s.sx = c->sx;
    s.sy = c->sy;
    s.vxmin = c->vxmin;
    s.vymin = c->vymin;
    return s;
}

bool drawsMapped() {
    const Canvas* c = detail::active();
    return c && detail::supportsXor(*c);
}

// As the general calls map a vertex: within kFastBound of the canvas it is rounded to a
// pixel, beyond it (or not finite) the figure is clipped in double precision first.
void mapPoints(const double* x, const double* y, std::size_t stride, std::size_t count,
               MappedPoint* out) {
    const Canvas* c = detail::active();
    if (!c) {
        for (std::size_t k = 0; k < count; ++k) out[k] = {kOutOfReach, 0};
        return;
    }
    const double reach = detail::kFastBound;
    const double xmax = c->w - 1 + reach, ymax = c->h - 1 + reach;
    for (std::size_t k = 0; k < count; ++k) {
        double px, py;
        detail::worldToPixel(*c, x[k * stride], y[k * stride], &px, &py);
        const bool in = (px >= -reach) & (px <= xmax) & (py >= -reach) & (py <= ymax);
        const QPoint d = detail::toDevice(*c, in ? px : 0, in ? py : 0);
        out[k] = {in ? d.x() : kOutOfReach, d.y()};
    }
}

bool fillMapped(const MappedPoint* points, const int* index, int m, const Color* colors,
                std::size_t count) {
    if (count == 0) return true;
    const std::size_t total = count * static_cast<std::size_t>(m);
    detail::Raster r;
    Canvas* c = ready(points, index, total, &r);
    if (!c) return false;
    c->foreground = colors[count - 1] & 0xFFFFFF;
    if (m >= 3) detail::rasterCells(r, points, index, m, colors, count);
    return true;
}

bool polylineMapped(const MappedPoint* points, const int* index, std::size_t n) {
    Canvas* c = detail::active();
    if (!c || !detail::supportsXor(*c)) return false;
    if (device.size() < n) device.resize(n);
    QPoint* d = device.data();
    bool reached = true;   // gathered and checked in one pass, drawn only if all are in reach
    for (std::size_t i = 0; i < n; ++i) {
        const MappedPoint p = points[index[i]];
        reached &= p.x != kOutOfReach;
        d[i] = QPoint(p.x, p.y);
    }
    detail::Raster r;
    if (!reached || !detail::beginRaster(*c, &r)) return false;
    if (n >= 2) detail::rasterLines(r, d, n, false);
    return true;
}

bool gridLinesMapped(const MappedPoint* points, const int* rowStarts, int n, bool triangle) {
    Canvas* c = detail::active();
    if (!c || !detail::supportsXor(*c) || n < 1) return false;
    bool reached = true;
    for (int i = 0; i <= n; ++i) {
        const MappedPoint* row = points + rowStarts[i];
        const int count = triangle ? i + 1 : n + 1;
        for (int j = 0; j < count; ++j) reached &= row[j].x != kOutOfReach;
    }
    detail::Raster r;
    if (!reached || !detail::beginRaster(*c, &r)) return false;
    detail::rasterGridLines(r, points, rowStarts, n, triangle);
    return true;
}

}  // namespace draw
