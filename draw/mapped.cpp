// Figures through points mapped once. The mapping and the rounding are those of the general
// calls (primitives.cpp), and the figures go to the same rasteriser, so the pixels are the
// same; what is saved is mapping each grid point once instead of once per figure through it,
// collecting the vertices of every figure, and readying the canvas for every figure.
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
// pixel, beyond it (or not finite) the figure is clipped in double precision first. With SSE2
// a point's x and y go through the very same operations side by side, in the two lanes of
// one register: the same products, sums, comparisons and truncations, so the same pixels.
void mapPoints(const double* x, const double* y, std::size_t stride, std::size_t count,
               MappedPoint* out) {
    const Canvas* c = detail::active();
    if (!c) {
        for (std::size_t k = 0; k < count; ++k) out[k] = {kOutOfReach, 0};
        return;
    }
    const double reach = detail::kFastBound;
    const double xmax = c->w - 1 + reach, ymax = c->h - 1 + reach;
#if defined(__SSE2__)
    // worldToPixel: v + (p - w) * s; toDevice: roundHalfAway of each, the row flipped.
    const __m128d w = _mm_set_pd(c->wymin, c->wxmin), s = _mm_set_pd(c->sy, c->sx);
    const __m128d v = _mm_set_pd(c->vymin, c->vxmin);
    const __m128d low = _mm_set1_pd(-reach), high = _mm_set_pd(ymax, xmax);
    const __m128d half = _mm_set1_pd(0.5), minusHalf = _mm_set1_pd(-0.5);
    // The rounded row r becomes h - 1 - r: negated by (r ^ flip) - flip, then offset.
    const __m128i flip = _mm_set_epi32(0, 0, -1, 0), offset = _mm_set_epi32(0, 0, c->h - 1, 0);
    for (std::size_t k = 0; k < count; ++k) {
        const __m128d world = _mm_loadh_pd(_mm_load_sd(x + k * stride), y + k * stride);
        const __m128d p = _mm_add_pd(v, _mm_mul_pd(_mm_sub_pd(world, w), s));
        const __m128d inside = _mm_and_pd(_mm_cmpge_pd(p, low), _mm_cmple_pd(p, high));
        const bool in = _mm_movemask_pd(inside) == 3;
        const __m128d q = in ? p : _mm_setzero_pd();
        const __m128i t = _mm_cvttpd_epi32(q);   // truncated, in the two low ints
        const __m128d f = _mm_sub_pd(q, _mm_cvtepi32_pd(t));
        // Each comparison is all ones (-1) in both ints of its lane; the low int of each
        // lane is moved to the place of its truncation.
        const __m128i up = _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmpge_pd(f, half)), 0x08);
        const __m128i down = _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmple_pd(f, minusHalf)), 0x08);
        const __m128i r = _mm_add_epi32(_mm_sub_epi32(t, up), down);
        const __m128i d = _mm_add_epi32(_mm_sub_epi32(_mm_xor_si128(r, flip), flip), offset);
        const int dx = _mm_cvtsi128_si32(d), dy = _mm_cvtsi128_si32(_mm_srli_si128(d, 4));
        out[k] = {in ? dx : kOutOfReach, dy};
    }
#else
    for (std::size_t k = 0; k < count; ++k) {
        double px, py;
        detail::worldToPixel(*c, x[k * stride], y[k * stride], &px, &py);
        const bool in = (px >= -reach) & (px <= xmax) & (py >= -reach) & (py <= ymax);
        const QPoint d = detail::toDevice(*c, in ? px : 0, in ? py : 0);
        out[k] = {in ? d.x() : kOutOfReach, d.y()};
    }
#endif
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

std::size_t fillMappedStrip(const MappedPoint* top, const MappedPoint* bottom,
                            const unsigned char* topLabels, const unsigned char* bottomLabels,
                            std::size_t from, std::size_t count, const Color* colors) {
    Canvas* c = detail::active();
    detail::Raster r;
    if (!c || !detail::supportsXor(*c) || !detail::beginRaster(*c, &r)) return from;
    int label = 0;
    const std::size_t end =
        detail::rasterStrip(r, top, bottom, topLabels, bottomLabels, from, count, colors, &label);
    if (label != 0) c->foreground = colors[label - 1] & 0xFFFFFF;
    return end;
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
