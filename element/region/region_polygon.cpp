// Convex polygons of the region of a node.
#include "element/region/region_polygon.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "element/certify/rounding.h"
#include "element/certify/search.h"

namespace {

// The squared distance from p to the segment a b.
double segmentDistance2(double ax, double ay, double bx, double by, double px, double py) {
    const double ex = bx - ax, ey = by - ay, l2 = ex * ex + ey * ey;
    double t = l2 > 0.0 ? ((px - ax) * ex + (py - ay) * ey) / l2 : 0.0;
    t = std::min(1.0, std::max(0.0, t));
    const double dx = px - (ax + t * ex), dy = py - (ay + t * ey);
    return dx * dx + dy * dy;
}

void push(RgnPolygon& out, double x, double y) {
    if (!out.x.empty() && out.x.back() == x && out.y.back() == y) return;
    out.x.push_back(x);
    out.y.push_back(y);
}

// Whether (x, y) lies inside poly by the crossings of a ray toward +x with its edges, and its
// squared distance from them. Unlike the sides of the edges, this does not rely on the
// direction of an edge, which rounding may turn anyhow when the edge is short.
bool crossings(const RgnPolygon& poly, double x, double y, double* distance2) {
    const int n = static_cast<int>(poly.x.size());
    bool inside = false;
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i < n; ++i) {
        const int j = i + 1 == n ? 0 : i + 1;
        const double ax = poly.x[i], ay = poly.y[i], bx = poly.x[j], by = poly.y[j];
        if ((ay > y) != (by > y) && x < ax + (y - ay) * (bx - ax) / (by - ay)) inside = !inside;
        best = std::min(best, segmentDistance2(ax, ay, bx, by, x, y));
    }
    *distance2 = best;
    return inside;
}

}  // namespace

void rgnBox(double half, RgnPolygon* poly) {
    poly->x = {-half, half, half, -half};
    poly->y = {-half, -half, half, half};
}

int rgnClip(RgnPolygon* poly, double a, double bx, double by) {
    const int n = static_cast<int>(poly->x.size());
    if (n == 0) return 0;
    srchCharge(1 + n / 4);   // the work of a clip, in units of a cut
    thread_local std::vector<double> f;
    thread_local RgnPolygon out;
    f.resize(n);
    bool cut = false;
    for (int i = 0; i < n; ++i) {
        f[i] = a + bx * poly->x[i] + by * poly->y[i];
        cut = cut || !(f[i] >= 0.0);
    }
    if (!cut) return 0;
    out.x.clear();
    out.y.clear();
    for (int i = 0; i < n; ++i) {
        const int j = i + 1 == n ? 0 : i + 1;
        const bool in = f[i] >= 0.0, next = f[j] >= 0.0;
        if (in) push(out, poly->x[i], poly->y[i]);
        if (in != next) {
            // From the end nearer the crossing: an edge may run to the clipping square, a
            // million sizes away, and the crossing be next to the element.
            const double t = f[i] / (f[i] - f[j]);
            if (t <= 0.5) {
                push(out, poly->x[i] + t * (poly->x[j] - poly->x[i]),
                     poly->y[i] + t * (poly->y[j] - poly->y[i]));
            } else {
                const double s = f[j] / (f[j] - f[i]);
                push(out, poly->x[j] + s * (poly->x[i] - poly->x[j]),
                     poly->y[j] + s * (poly->y[i] - poly->y[j]));
            }
        }
    }
    while (out.x.size() > 1 && out.x.back() == out.x.front() && out.y.back() == out.y.front()) {
        out.x.pop_back();
        out.y.pop_back();
    }
    if (out.x.size() < 3) out.x.clear(), out.y.clear();
    std::swap(poly->x, out.x);
    std::swap(poly->y, out.y);
    return 1;
}

double rgnDistance(const RgnPolygon& poly, double x, double y) {
    if (poly.x.size() < 3) return std::numeric_limits<double>::infinity();
    double d2;
    return crossings(poly, x, y, &d2) ? 0.0 : std::sqrt(d2);
}

double rgnCentroid(const RgnPolygon& poly, double* cx, double* cy) {
    const int n = static_cast<int>(poly.x.size());
    double mx = 0.0, my = 0.0;
    for (int i = 0; i < n; ++i) mx += poly.x[i] / n, my += poly.y[i] / n;
    // Relative to the mean, so that a small polygon far from the origin keeps its digits.
    double area = 0.0, sx = 0.0, sy = 0.0;
    for (int i = 0; i < n; ++i) {
        const int j = i + 1 == n ? 0 : i + 1;
        const double x0 = poly.x[i] - mx, y0 = poly.y[i] - my;
        const double x1 = poly.x[j] - mx, y1 = poly.y[j] - my;
        const double w = x0 * y1 - x1 * y0;
        area += w;
        sx += (x0 + x1) * w;
        sy += (y0 + y1) * w;
    }
    if (area > 0.0) {
        *cx = mx + sx / (3.0 * area);
        *cy = my + sy / (3.0 * area);
    } else {
        *cx = mx;
        *cy = my;
    }
    return 0.5 * area;
}

int rgnChord(const RgnPolygon& poly, double x, double y, double dx, double dy, double* t0,
             double* t1) {
    const int n = static_cast<int>(poly.x.size());
    if (n == 0) return 0;
    double lo = -std::numeric_limits<double>::infinity();
    double hi = std::numeric_limits<double>::infinity();
    for (int i = 0; i < n; ++i) {
        const int j = i + 1 == n ? 0 : i + 1;
        const double ex = poly.x[j] - poly.x[i], ey = poly.y[j] - poly.y[i];
        // Inside: ex (y(t) - yi) - ey (x(t) - xi) >= 0, that is c0 + t c1 >= 0.
        const double c0 = ex * (y - poly.y[i]) - ey * (x - poly.x[i]);
        const double c1 = ex * dy - ey * dx;
        if (c1 == 0.0) {
            if (c0 < 0.0) return 0;
        } else if (c1 > 0.0) {
            lo = std::max(lo, -c0 / c1);
        } else {
            hi = std::min(hi, -c0 / c1);
        }
    }
    if (lo > hi) return 0;
    *t0 = lo;
    *t1 = hi;
    return 1;
}

void rgnHull(RgnPolygon* poly) {
    const int n = static_cast<int>(poly->x.size());
    thread_local std::vector<std::pair<double, double>> pts, hull;
    pts.resize(n);
    for (int i = 0; i < n; ++i) pts[i] = {poly->x[i], poly->y[i]};
    std::sort(pts.begin(), pts.end());
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    hull.clear();
    if (pts.size() >= 3) {
        auto turn = [](const std::pair<double, double>& o, const std::pair<double, double>& a,
                       const std::pair<double, double>& b) {
            return (a.first - o.first) * (b.second - o.second) -
                   (a.second - o.second) * (b.first - o.first);
        };
        hull.resize(2 * pts.size());
        std::size_t k = 0;
        for (std::size_t i = 0; i < pts.size(); ++i) {   // lower chain
            while (k >= 2 && turn(hull[k - 2], hull[k - 1], pts[i]) <= 0.0) --k;
            hull[k++] = pts[i];
        }
        for (std::size_t i = pts.size() - 1, t = k + 1; i-- > 0;) {   // upper chain
            while (k >= t && turn(hull[k - 2], hull[k - 1], pts[i]) <= 0.0) --k;
            hull[k++] = pts[i];
        }
        hull.resize(k - 1);
    }
    if (hull.size() < 3) hull.clear();
    poly->x.resize(hull.size());
    poly->y.resize(hull.size());
    for (std::size_t i = 0; i < hull.size(); ++i) {
        poly->x[i] = hull[i].first;
        poly->y[i] = hull[i].second;
    }
}

int rgnSide(const RgnPolygon& poly, double x, double y) {
    const int n = static_cast<int>(poly.x.size());
    if (n < 3) return 0;
    // Within a few units in the last place of the largest coordinate of an edge, the side is
    // not known: the vertices themselves were rounded to doubles.
    double most = std::max(std::fabs(x), std::fabs(y));
    for (int i = 0; i < n; ++i) most = std::max({most, std::fabs(poly.x[i]), std::fabs(poly.y[i])});
    const double near = 16.0 * rndUnit * most + std::numeric_limits<double>::min();
    double d2;
    const bool inside = crossings(poly, x, y, &d2);
    if (d2 <= near * near) return -1;
    return inside ? 1 : 0;
}
