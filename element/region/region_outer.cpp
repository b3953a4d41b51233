// The outer polygon of the region of a node (see region_refine.h): the clipping square cut by
// det J at parent points, each a half-plane that holds the region, widened by twice the bound
// on its rounding.
#include <algorithm>
#include <cmath>
#include <vector>

#include "element/certify/search.h"
#include "element/region/region_polygon.h"
#include "element/region/region_refine.h"

namespace {

// The chord of |x| over [lo, hi], which lies above it there: |x| <= c0 + c1 x.
void chord(double lo, double hi, double* c0, double* c1) {
    if (lo >= 0.0) {
        *c0 = 0.0, *c1 = 1.0;
    } else if (hi <= 0.0) {
        *c0 = 0.0, *c1 = -1.0;
    } else {
        *c1 = (hi + lo) / (hi - lo);
        *c0 = -lo - *c1 * lo;
    }
}

// Cuts the outer polygon by f widened by twice its rounding. The rounding grows with |q|
// (rgnErrorTerms), so one margin for the whole clipping square would move the cut by the
// rounding at a million times the element's size even next to the element. Where the exact f
// is positive but fl(f) is not, fl(f) lies between zero and minus the rounding at the reach of
// the polygon: in a slab along the line. Over the slab's bounding box the chords of |qx| and
// |qy| bound the rounding by an affine function, and f widened by twice that is again a
// half-plane; it must also keep the points of the polygon where fl(f) >= 0, whose least values
// of an affine function lie at its vertices: those of the polygon, and those on the line,
// inside the slab. Else one margin for all.
double clipOuter(RgnRefinement& w, const RgnAffine& f) {
    const RgnErrorTerms e = rgnErrorTerms(f, w.world);
    const double wide = 2.0 * (e.k0 + (e.kx + e.ky) * w.reach) * (1.0 + 0x1p-20);
    thread_local RgnPolygon slab;
    slab = w.outer;
    rgnClip(&slab, f.a + wide, f.bx, f.by);
    if (slab.x.empty()) {   // fl(f) < -wide everywhere: f < 0 everywhere
        w.outer = RgnPolygon{};
        return 0.0;
    }
    rgnClip(&slab, -f.a, -f.bx, -f.by);
    if (slab.x.empty()) return wide;   // fl(f) > 0 everywhere: nothing to cut yet
    const auto [x0, x1] = std::minmax_element(slab.x.begin(), slab.x.end());
    const auto [y0, y1] = std::minmax_element(slab.y.begin(), slab.y.end());
    double cx0, cx1, cy0, cy1;
    chord(*x0, *x1, &cx0, &cx1);
    chord(*y0, *y1, &cy0, &cy1);
    const double s = 2.0 * (1.0 + 0x1p-20);
    const double a = f.a + s * (e.k0 + e.kx * cx0 + e.ky * cy0);
    const double bx = f.bx + s * e.kx * cx1, by = f.by + s * e.ky * cy1;
    for (std::size_t i = 0; i < w.outer.x.size(); ++i) {
        const double x = w.outer.x[i], y = w.outer.y[i];
        if (rgnValue(f, x, y) >= 0.0 && a + bx * x + by * y < 0.0) {
            rgnClip(&w.outer, f.a + wide, f.bx, f.by);
            return wide;
        }
    }
    rgnClip(&w.outer, a, bx, by);
    return a - f.a;
}

}  // namespace

void rgnAddSample(RgnRefinement& w, double r, double s) {
    if (!w.seen.insert({r, s}).second) return;
    w.samples.push_back(rgnAffineAt(w.det, r, s));
    w.points.push_back({r, s});
    w.widened.push_back(clipOuter(w, w.samples.back()));
}

// Cuts the outer polygon again by the samples whose widening at the element was far above
// what their rounding there needs: they were set when the polygon was wider than it is now.
void rgnTighten(RgnRefinement& w) {
    w.reach = rgnReachOf(w.outer);
    // Skipping a sample leaves the polygon wider, never wrong: the budget may end it.
    for (std::size_t i = 0; i < w.samples.size() && !w.outer.x.empty() && !srchBudgetEnded();
         ++i) {
        const double needs = 2.0 * rgnErrorTerms(w.samples[i], w.world).k0;
        if (w.widened[i] > 8.0 * needs) w.widened[i] = clipOuter(w, w.samples[i]);
    }
    w.reach = rgnReachOf(w.outer);
}

double rgnReachOf(const RgnPolygon& p) {
    double m = 0.0;
    for (std::size_t i = 0; i < p.x.size(); ++i)
        m = std::max(m, std::max(std::fabs(p.x[i]), std::fabs(p.y[i])));
    return m;
}

