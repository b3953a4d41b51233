// Lines wider than a pixel in the direct drawing: the one-pixel figure drawn onto a mask, each
// of its pixels then painted as a square of the line's width. Replace mode only, where a pixel
// painted twice is painted once, so that overlapping squares need no care.
#include <algorithm>
#include <vector>

#include "draw/raster_impl.h"

namespace draw {
namespace detail {
namespace {

// The mask: as many pixels as the largest raster widened so far, all zero between figures.
std::vector<std::uint32_t> mask;

}  // namespace

void widen(const Raster& r, int x0, int x1, int y0, int y1,
           const std::function<void(const Raster&)>& thin) {
    x0 = std::max(x0, r.xmin);
    x1 = std::min(x1, r.xmax);
    y0 = std::max(y0, r.ymin);
    y1 = std::min(y1, r.ymax);
    if (x0 > x1 || y0 > y1) return;
    const std::size_t size = static_cast<std::size_t>(r.ymax + 1) * r.stride;
    if (mask.size() < size) mask.resize(size, 0u);
    Raster m = r;
    m.bits = mask.data();
    m.color = 1u;
    m.xorMode = false;
    m.lineWidth = 1;
    thin(m);
    // A square of w pixels about its pixel: (w - 1) / 2 before it, w / 2 after, each way.
    const int before = (r.lineWidth - 1) / 2, after = r.lineWidth / 2;
    for (int y = y0; y <= y1; ++y) {
        std::uint32_t* row = mask.data() + y * r.stride;
        const int top = std::max(y - before, r.ymin), bottom = std::min(y + after, r.ymax);
        for (int x = x0; x <= x1; ++x) {
            if (row[x] == 0u) continue;
            row[x] = 0u;
            const int left = std::max(x - before, r.xmin), right = std::min(x + after, r.xmax);
            for (int yy = top; yy <= bottom; ++yy)
                std::fill(r.bits + yy * r.stride + left, r.bits + yy * r.stride + right + 1,
                          r.color);
        }
    }
}

}  // namespace detail
}  // namespace draw
