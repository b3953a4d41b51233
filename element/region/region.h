// The region of a node: where one node of an element may lie, the others kept where they are,
// for det J to stay positive over the whole element; and the place in it where the Jacobian
// ratio min det J / max det J is best.
//
// Moving node k by (dx, dy) adds (dx, dy) times dN_k/dr to the first column of J and times
// dN_k/ds to the second, and the product dx dy cancels in the determinant: at every parent
// point det J is an affine function of the node's position p. So is every Bernstein coefficient
// of det J on every piece of the parent element (element/certify/bezier.h, BezNodeDetJ). The region is
// an intersection of open half-planes, a convex set, and two polygons enclose it:
// - the inner polygon, the hull of positions proven valid, each by a subdivision of the parent
//   element whose Bernstein coefficients are all positive beyond their rounding there: since
//   det J is affine in p, every point strictly inside makes det J > 0 over the whole element
//   (certified);
// - the outer polygon, where det J at chosen parent points is not below zero beyond its
//   rounding: every position that makes the element valid lies inside it.
// Each vertex of the outer polygon farther from the inner one than the tolerance (a fraction
// of the element's size) is cut off by det J at the parent point where it is least for the
// node there, and a valid position near it joins the inner polygon, until the two agree. Both
// are clipped to a square of 1e6 times the element's size around it.
//
// Everything is computed in the scaled units of the expansion (relative to the other nodes'
// bounding box, scaled by a power of two), and carried to world coordinates at the end.
#pragma once

#include <vector>

struct Node;
struct ElementType;

// A convex polygon, counter-clockwise, in world coordinates; empty when it has no vertex.
struct RgnPolygon {
    std::vector<double> x, y;
};

// The agreement the refinement aims at, as a fraction of the element's size. A curved edge of
// the region, which no straight edge of a polygon follows, takes of the order of
// tolerance^-1/2 vertices, each a certified search: 1e-3 keeps a region within a millisecond
// (bench/model/region_bench.cpp); finer ones may be asked for.
constexpr double kRgnTolerance = 1e-3;
// The half-width of the clipping square, in units of the element's size.
constexpr double kRgnReach = 1e6;

struct NodeRegion {
    int ok;            // 0 without an element, for a bad node index, or coordinates out of range
    int empty;         // 1 when no position of the node within the clipping square makes the
                       // element valid (proven: the outer polygon is empty)
    int unbounded;     // 1 when the outer polygon reaches the clipping square
    int converged;     // 1 when the polygons agree within the tolerance; 0 when the limit on
                       // the searches, the work budget, or the rounding, ended the refinement
                       // first
    int limited;       // 1 when the work budget of the call ended the refinement: the region
                       // as far as it was proven (both polygons still hold as below)
    RgnPolygon inner;  // certified: every point strictly inside gives a valid element
    RgnPolygon outer;  // every valid position lies inside
    double gap;        // a bound on the distance from the outer polygon to the inner one,
                       // in world units, relative beyond the element's size: the largest of
                       // d / max(1, e / size)^2, d the distance of a vertex of the outer
                       // polygon from the inner polygon and e its distance from the centre of
                       // the other nodes; infinity when only the inner polygon is empty
    double size;       // the element's size: the diagonal of the other nodes' bounding box
    int cuts;          // pieces of the parent element cut by the searches
};

// The region of node k (0-based) of the element of that type with those nodes, into *out, the
// polygons refined until the gap is within tolerance times the element's size (or a few units
// in the last place of the world coordinates, where these are coarser). Returns out->ok: 0 for
// a null type or one that is not a row of shpTypes, k out of range, a coordinate that is not
// finite, or a clipping square that does not fit in doubles. When the other nodes all coincide
// det J is zero wherever node k lies: the region is empty. The work is bounded (out->limited);
// the refinement's storage is kept per thread.
int rgnCompute(const ElementType* type, const Node* nodes, int k, NodeRegion* out,
               double tolerance = kRgnTolerance);

// 1 when (x, y) is inside the inner polygon (the element is valid with the node there,
// certified), 0 when it is outside the outer one (not valid), -1 between them, within the
// rounding of the test of an edge, or when the region belongs to no element.
int rgnContains(const NodeRegion& region, double x, double y);

// The position of node k in its region that maximises the certified Jacobian ratio
// min det J / max det J, into *x, *y, and the ratio bdsCompute reports there into *ratio. The
// position found is checked with bdsCompute: should its verdict not be valid, or its ratio be
// below that of the node where it is (the element being valid as it stands), the node's own
// position is returned instead. Returns 0 and leaves *x, *y, *ratio when the region is empty,
// no valid position was found, or rgnCompute fails. The work is bounded: when its budget ends
// the search first, the position is the best certified so far, checked as above, and *limited
// (when not null) is 1; else 0.
int rgnBestPosition(const ElementType* type, const Node* nodes, int k, double* x, double* y,
                    double* ratio, int* limited = nullptr);

// The same node as one of several elements: a node that a mesh shares. Each site is an
// element holding it (its type, its nodes, and which of them the node is); the node lies at
// the same point in every one.
struct RgnSite {
    const ElementType* type;
    const Node* nodes;
    int k;
};

// The region of a node over several elements: the positions that make every one of them
// valid, the intersection of their regions (each computed by rgnCompute at that tolerance),
// into *out, which reads as one element's region does (rgnContains holds for it). The inner
// polygon is the intersection of the inner ones drawn in by a margin beyond the rounding of
// the clipping, so that every point strictly inside it lies strictly inside each (certified);
// the outer one the intersection of the outer ones pushed out by the margin, so that it holds
// every position valid for all. empty is 1 only when the outer intersection is empty
// (proven); converged when every region converged, limited when any was limited; size is the
// largest element's. Returns out->ok: 0 for no site or when rgnCompute fails for one of them
// (then out->ok is 0 and nothing else is to be read).
int rgnComputeOver(const RgnSite* sites, int count, NodeRegion* out,
                   double tolerance = kRgnTolerance);
// The intersection of regions already computed, as rgnComputeOver makes it.
int rgnIntersect(const NodeRegion* regions, int count, NodeRegion* out);

// The best position of a node over several elements: where the smallest of their certified
// Jacobian ratios is largest (a maximum of quasi-concave functions' minimum, again quasi-
// concave), into *x, *y, and that smallest ratio, as bdsCompute reports each at the position,
// into *ratio. The position is checked with bdsCompute in every element: should one of them
// not be valid there, or the smallest ratio be below that where the node is (every element
// being valid as it stands), the node's own position is returned instead. Returns 0 and
// leaves *x, *y, *ratio when no position is valid for all of them (or none was found), or for
// a site rgnCompute refuses. The work is bounded, in proportion to count; *limited as above.
// With one site this is rgnBestPosition.
int rgnBestPositionOver(const RgnSite* sites, int count, double* x, double* y, double* ratio,
                        int* limited = nullptr);
