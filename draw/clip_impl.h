// Clipping of figures in double precision, before any conversion to integer pixels.
#pragma once

#include <vector>

namespace draw {
namespace detail {

struct Pt {
    double x, y;
};

struct Rect {
    double xmin, xmax, ymin, ymax;
};

// Cuts the segment a-b to the rectangle. Returns false, leaving a and b as they were, when
// nothing of it lies inside.
bool clipSegment(Pt& a, Pt& b, const Rect& r);

// Cuts a polygon to the rectangle, edge by edge. out receives the clipped polygon (empty when
// nothing is inside); scratch is working space. Both are reused to avoid allocation.
void clipPolygon(const std::vector<Pt>& in, const Rect& r, std::vector<Pt>& out,
                 std::vector<Pt>& scratch);

}  // namespace detail
}  // namespace draw
