// The region of a node over several elements (see region.h): the intersection of convex
// polygons, each cut by the edges of the others.
#include <algorithm>
#include <cmath>
#include <limits>

#include "element/certify/rounding.h"
#include "element/region/region.h"
#include "element/region/region_polygon.h"

namespace {

// The largest coordinate of a polygon, in magnitude.
double largest(const RgnPolygon& poly) {
    double most = 0.0;
    for (std::size_t i = 0; i < poly.x.size(); ++i)
        most = std::max({most, std::fabs(poly.x[i]), std::fabs(poly.y[i])});
    return most;
}

// Cuts poly by every edge of by, each moved by shift along its inward normal (inward for
// shift > 0, outward for shift < 0).
void clipBy(RgnPolygon* poly, const RgnPolygon& by, double shift) {
    const std::size_t n = by.x.size();
    if (n < 3) {
        poly->x.clear(), poly->y.clear();
        return;
    }
    for (std::size_t i = 0; i < n && poly->x.size() >= 3; ++i) {
        const std::size_t j = i + 1 == n ? 0 : i + 1;
        const double ex = by.x[j] - by.x[i], ey = by.y[j] - by.y[i];
        const double length = std::hypot(ex, ey);
        if (!(length > 0.0)) continue;
        // Left of the edge, counter-clockwise: ex (y - yi) - ey (x - xi) >= shift * length.
        const double nx = -ey / length, ny = ex / length;
        rgnClip(poly, -(nx * by.x[i] + ny * by.y[i]) - shift, nx, ny);
    }
    if (poly->x.size() < 3) poly->x.clear(), poly->y.clear();
}

}  // namespace

int rgnIntersect(const NodeRegion* regions, int count, NodeRegion* out) {
    *out = NodeRegion{};
    if (count < 1) return 0;
    for (int i = 0; i < count; ++i)
        if (!regions[i].ok) return 0;
    // The margin: well beyond the rounding of an edge's line and of a crossing, a few units in
    // the last place of the largest coordinate (rgnSide's own is 16 of them).
    double most = 0.0, size = 0.0;
    for (int i = 0; i < count; ++i) {
        most = std::max({most, largest(regions[i].inner), largest(regions[i].outer)});
        size = std::max(size, regions[i].size);
    }
    const double margin = 256.0 * rndUnit * most + std::numeric_limits<double>::min();
    out->ok = 1;
    out->size = size;
    out->inner = regions[0].inner;
    out->outer = regions[0].outer;
    out->converged = regions[0].converged;
    out->limited = regions[0].limited;
    out->unbounded = regions[0].unbounded;
    out->cuts = regions[0].cuts;
    if (count > 1) {
        // The first one's inner polygon drawn in as well, so that every edge of the result
        // keeps the margin.
        RgnPolygon inner = regions[0].inner;
        clipBy(&inner, regions[0].inner, margin);
        out->inner = inner;
    }
    for (int i = 1; i < count; ++i) {
        clipBy(&out->inner, regions[i].inner, margin);
        clipBy(&out->outer, regions[i].outer, -margin);
        out->converged = out->converged && regions[i].converged;
        out->limited = out->limited || regions[i].limited;
        out->unbounded = out->unbounded && regions[i].unbounded;
        out->cuts += regions[i].cuts;
    }
    out->empty = out->outer.x.size() < 3;
    if (out->empty) out->inner.x.clear(), out->inner.y.clear();
    // How far the outer polygon reaches beyond the inner one.
    double gap = 0.0;
    for (std::size_t i = 0; i < out->outer.x.size(); ++i)
        gap = std::max(gap, rgnDistance(out->inner, out->outer.x[i], out->outer.y[i]));
    out->gap = gap;
    return 1;
}

int rgnComputeOver(const RgnSite* sites, int count, NodeRegion* out, double tolerance) {
    *out = NodeRegion{};
    if (count < 1) return 0;
    thread_local std::vector<NodeRegion> regions;
    regions.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        if (!rgnCompute(sites[i].type, sites[i].nodes, sites[i].k, &regions[i], tolerance)) return 0;
    return rgnIntersect(regions.data(), count, out);
}
