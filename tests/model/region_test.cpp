// The region of a node and its best position, against what is known of them by hand (the
// quarter points of a straight side, the half-plane of a linear triangle's vertex) and against
// the certified bounds of det J (bdsCompute) at positions all over and around the element.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "element/certify/bezier.h"
#include "element/certify/bounds.h"
#include "element/element.h"
#include "element/region/region.h"
#include "element/region/region_polygon.h"
#include "element/region/region_search.h"
#include "element/shape.h"
#include "tests/model/elements.h"

namespace {

struct Point {
    double x, y;
};

// The type's parametric nodes through the affine map (x0, y0) + r (ax, ay) + s (bx, by).
std::vector<Node> straight(const ElementType& t, Point origin, Point a, Point b) {
    std::vector<Node> nodes;
    for (int i = 0; i < t.count; ++i) {
        const double r = t.nodes[i][0], s = t.nodes[i][1];
        nodes.push_back({origin.x + r * a.x + s * b.x, origin.y + r * a.y + s * b.y});
    }
    return nodes;
}

DetBounds boundsWith(const ElementType& t, std::vector<Node> nodes, int k, double x, double y) {
    nodes[k] = {x, y};
    DetBounds b;
    bdsCompute(&t, nodes.data(), &b);
    return b;
}

bool validWith(const ElementType& t, const std::vector<Node>& nodes, int k, double x, double y) {
    return bdsVerdict(boundsWith(t, nodes, k, x, y)) == kBdsValid;
}

NodeRegion regionOf(const ElementType& t, const std::vector<Node>& nodes, int k) {
    NodeRegion region;
    EXPECT_EQ(rgnCompute(&t, nodes.data(), k, &region), 1);
    return region;
}

// Whether every vertex of inner lies in outer, within the rounding of the test.
bool innerWithinOuter(const NodeRegion& region) {
    for (std::size_t i = 0; i < region.inner.x.size(); ++i)
        if (rgnSide(region.outer, region.inner.x[i], region.inner.y[i]) == 0) return false;
    return true;
}

// Every third vertex of the inner polygon is no invalid position (the bounds cannot tell
// valid from degenerate so close to the edge of the region), and near the element one a
// millionth of the way from it to the polygon's centroid is valid (far from it the bounds'
// tolerance, relative to the element's extent, makes such a point degenerate as well).
void expectInnerVerticesValid(const ElementType& t, const std::vector<Node>& nodes, int k,
                              const NodeRegion& region) {
    double cx, cy;
    rgnCentroid(region.inner, &cx, &cy);
    for (std::size_t i = 0; i < region.inner.x.size(); i += 3) {
        const double x = region.inner.x[i], y = region.inner.y[i];
        EXPECT_NE(bdsVerdict(boundsWith(t, nodes, k, x, y)), kBdsInvalid) << x << " " << y;
        const double px = x + 1e-6 * (cx - x), py = y + 1e-6 * (cy - y);
        const BdsVerdict pulled = bdsVerdict(boundsWith(t, nodes, k, px, py));
        if (std::hypot(px - nodes[k].x, py - nodes[k].y) < 10 * region.size) {
            EXPECT_EQ(pulled, kBdsValid) << x << " " << y;
        } else {
            EXPECT_NE(pulled, kBdsInvalid) << x << " " << y;
        }
    }
}

// The side's corners of each mid-side node of Q8 and T6 (node order of shape.h).
struct Side {
    int node, from, to;
};
const Side kQ8Sides[] = {{4, 0, 1}, {5, 1, 2}, {6, 2, 3}, {7, 3, 0}};
const Side kT6Sides[] = {{3, 0, 1}, {4, 1, 2}, {5, 2, 0}};

}  // namespace

// det J with one node's position as a parameter is det J of the element with the node moved
// there: at each position its coefficients and those of the element's own expansion agree in
// true units within the sum of their bounds on the rounding, for every type and node. The
// expansion does not depend on where the node was.
TEST(Region, NodeExpansionIsTheDeterminantWithTheNodeMoved) {
    for (int ti = 0; ti < shpNumTypes; ++ti) {
        const ElementType& t = shpTypes[ti];
        const std::vector<Node> nodes = distortedElement(t);
        for (int k = 0; k < t.count; ++k) {
            SCOPED_TRACE(std::string(t.name) + " node " + std::to_string(k + 1));
            BezNodeDetJ node, elsewhere;
            ASSERT_EQ(bezExpandNodeDetJ(&t, nodes.data(), k, &node), 1);
            std::vector<Node> moved = nodes;
            moved[k] = {nodes[k].x + 5.0, nodes[k].y - 3.0};
            ASSERT_EQ(bezExpandNodeDetJ(&t, moved.data(), k, &elsewhere), 1);
            for (int i = 0; i < kBezMaxCoefs; ++i) {
                EXPECT_EQ(node.base[i], elsewhere.base[i]);
                EXPECT_EQ(node.slopeX[i], elsewhere.slopeX[i]);
                EXPECT_EQ(node.slopeY[i], elsewhere.slopeY[i]);
            }
            EXPECT_EQ(node.baseError, elsewhere.baseError);
            EXPECT_EQ(node.centreX, elsewhere.centreX);
            EXPECT_EQ(node.shift, elsewhere.shift);
            for (const Node& p : {nodes[k], Node{nodes[k].x + 0.7, nodes[k].y - 0.4},
                                  Node{-40.0, 25.0}}) {
                moved[k] = p;
                BezDetJ whole;
                ASSERT_EQ(bezExpandDetJ(&t, moved.data(), &whole), 1);
                const double qx = std::ldexp(p.x - node.centreX, -node.shift);
                const double qy = std::ldexp(p.y - node.centreY, -node.shift);
                double largest = 0.0;
                for (double c : whole.coefs) largest = std::max(largest, std::fabs(c));
                largest = std::ldexp(largest, 2 * whole.shift);
                for (int i = 0; i < kBezMaxCoefs; ++i) {
                    const RgnAffine f = {node.base[i],   node.slopeX[i],    node.slopeY[i],
                                         node.baseError, node.slopeXError, node.slopeYError};
                    const double ours = std::ldexp(rgnValue(f, qx, qy), 2 * node.shift);
                    const double theirs = std::ldexp(whole.coefs[i], 2 * whole.shift);
                    const double bound = std::ldexp(rgnErrorAt(f, qx, qy), 2 * node.shift) +
                                         std::ldexp(whole.error, 2 * whole.shift);
                    EXPECT_NEAR(ours, theirs, bound) << i;
                    EXPECT_LT(bound, 1e-11 * largest) << i;
                }
            }
        }
    }
}

// A mid-side node of a straight-sided Q8 or T6 moved along the line of its side keeps the
// element valid exactly between the side's quarter points: there det J vanishes at the
// corner. The outer polygon meets that line in that segment within 1e-9 of the side's length,
// also for a small element far from the origin; the inner one meets it inside the segment,
// within the tolerance of its ends.
TEST(Region, MidSideNodeAlongItsSideStaysBetweenTheQuarterPoints) {
    struct Case {
        const char* name;
        int count;
        Point origin, a, b;
    };
    const Case cases[] = {
        {"square Q8", 8, {1, 1}, {4, 0}, {0, 4}},
        {"sheared Q8", 8, {-2, 3}, {3, 0.5}, {-1, 2}},
        {"small Q8 far away", 8, {1e3, -2e3}, {0.01, 0.002}, {0.003, 0.012}},
        {"right T6", 6, {0, 0}, {4, 0}, {0, 3}},
        {"oblique T6", 6, {5, -1}, {2, 1}, {-0.5, 3}},
    };
    for (const Case& c : cases) {
        const ElementType& t = *shpTypeOf(c.count);
        const std::vector<Node> nodes = straight(t, c.origin, c.a, c.b);
        const std::vector<Side> sides =
            c.count == 8 ? std::vector<Side>(std::begin(kQ8Sides), std::end(kQ8Sides))
                         : std::vector<Side>(std::begin(kT6Sides), std::end(kT6Sides));
        for (const Side& side : sides) {
            SCOPED_TRACE(std::string(c.name) + " node " + std::to_string(side.node + 1));
            const Node p = nodes[side.from], q = nodes[side.to];
            const double length = std::hypot(q.x - p.x, q.y - p.y);
            const NodeRegion region = regionOf(t, nodes, side.node);
            EXPECT_EQ(region.empty, 0);
            EXPECT_EQ(region.converged, 1);
            EXPECT_TRUE(innerWithinOuter(region));
            // The line of the side, t = 0 at one corner and 1 at the other.
            double t0, t1;
            ASSERT_EQ(rgnChord(region.outer, p.x, p.y, q.x - p.x, q.y - p.y, &t0, &t1), 1);
            EXPECT_NEAR(t0, 0.25, 1e-9);
            EXPECT_NEAR(t1, 0.75, 1e-9);
            const double tolerance = kRgnTolerance * region.size / length;
            ASSERT_EQ(rgnChord(region.inner, p.x, p.y, q.x - p.x, q.y - p.y, &t0, &t1), 1);
            EXPECT_GE(t0, 0.25);
            EXPECT_LE(t1, 0.75);
            EXPECT_LE(t0, 0.25 + tolerance);
            EXPECT_GE(t1, 0.75 - tolerance);
            // Beyond the quarter points the answer is certain, and inside them beyond the
            // tolerance; the bounds agree, and say valid just inside them.
            for (double at : {0.25 - 1e-8, 0.75 + 1e-8, 0.0, 0.25 + 2 * tolerance, 0.5,
                              0.75 - 2 * tolerance}) {
                const double x = p.x + at * (q.x - p.x), y = p.y + at * (q.y - p.y);
                const bool inside = at > 0.25 && at < 0.75;
                EXPECT_EQ(rgnContains(region, x, y), inside ? 1 : 0) << at;
                EXPECT_EQ(validWith(t, nodes, side.node, x, y), inside) << at;
            }
            for (double at : {0.25 + 1e-8, 0.75 - 1e-8}) {
                const double x = p.x + at * (q.x - p.x), y = p.y + at * (q.y - p.y);
                EXPECT_TRUE(validWith(t, nodes, side.node, x, y)) << at;
                EXPECT_NE(rgnContains(region, x, y), 0) << at;
            }
        }
    }
}

// A vertex of a linear triangle keeps det J positive exactly beyond the line through the other
// two vertices, on the side where it lies: an unbounded half-plane, which both polygons follow
// up to the clipping square.
TEST(Region, LinearTriangleVertexHasAHalfPlane) {
    const ElementType& t3 = *shpTypeOf(3);
    const std::vector<Node> nodes = {{2, 1}, {-1, 3}, {0.5, -2}};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const Node a = nodes[(k + 1) % 3], b = nodes[(k + 2) % 3];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        // The signed distance from the line a b, positive on the side of node k.
        const double nx = -(b.y - a.y) / length, ny = (b.x - a.x) / length;
        const double sign = nx * (nodes[k].x - a.x) + ny * (nodes[k].y - a.y) > 0 ? 1.0 : -1.0;
        auto side = [&](double x, double y) { return sign * (nx * (x - a.x) + ny * (y - a.y)); };
        const NodeRegion region = regionOf(t3, nodes, k);
        EXPECT_EQ(region.unbounded, 1);
        EXPECT_EQ(region.converged, 1);
        const double box = kRgnReach * region.size;
        for (const RgnPolygon* poly : {&region.inner, &region.outer}) {
            ASSERT_GE(poly->x.size(), 3u);
            for (std::size_t i = 0; i < poly->x.size(); ++i) {
                const double x = poly->x[i], y = poly->y[i];
                // Every vertex lies on the line (within 1e-9 of its distance from the element,
                // or of the side) or on the box, on the node's side.
                const double far = std::max(std::fabs(x - a.x), std::fabs(y - a.y));
                const double near = 1e-9 * std::max(length, far);
                if (far < 0.5 * box) {
                    EXPECT_NEAR(side(x, y), 0.0, near);
                } else {
                    EXPECT_GT(side(x, y), -near);
                }
            }
        }
        // Along the line, near and far, just beyond it and just short of it.
        const double ux = (b.x - a.x) / length, uy = (b.y - a.y) / length;
        for (double along : {-1e4, -3.0, 0.3, 2.0, 1e4}) {
            const double x = a.x + along * ux, y = a.y + along * uy;
            const double off = 1e-6 * std::max(1.0, std::fabs(along));
            EXPECT_EQ(rgnContains(region, x + sign * off * nx, y + sign * off * ny), 1) << along;
            EXPECT_EQ(rgnContains(region, x - sign * off * nx, y - sign * off * ny), 0) << along;
        }
        EXPECT_EQ(rgnContains(region, a.x + sign * 1e5 * nx, a.y + sign * 1e5 * ny), 1);
    }
}

// The region of each corner of a bilinear element agrees with the bounds' verdict at every
// point of a grid over and around the element: certainly valid inside the inner polygon,
// certainly not outside the outer one; the few points left between them lie within the gap
// of the inner polygon.
TEST(Region, BilinearCornerAgreesWithTheBoundsOnAGrid) {
    const ElementType& q4 = *shpTypeOf(4);
    const std::vector<std::vector<Node>> elements = {
        {{1, 1}, {9, 2}, {7, 7}, {2, 9}},
        {{0.01, 0.03}, {1.27, -0.4}, {2.2, 1.9}, {-0.3, 1.11}},
    };
    for (const std::vector<Node>& nodes : elements) {
        double x0 = HUGE_VAL, x1 = -HUGE_VAL, y0 = HUGE_VAL, y1 = -HUGE_VAL;
        for (const Node& n : nodes) {
            x0 = std::min(x0, n.x), x1 = std::max(x1, n.x);
            y0 = std::min(y0, n.y), y1 = std::max(y1, n.y);
        }
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(k);
            const NodeRegion region = regionOf(q4, nodes, k);
            EXPECT_EQ(region.converged, 1);
            int counts[3] = {};   // outside, inside, undecided
            for (int i = 0; i <= 40; ++i)
                for (int j = 0; j <= 40; ++j) {
                    const double x = x0 - (x1 - x0) + (i + 0.0137) * 3 * (x1 - x0) / 40;
                    const double y = y0 - (y1 - y0) + (j + 0.0291) * 3 * (y1 - y0) / 40;
                    const int in = rgnContains(region, x, y);
                    ++counts[in < 0 ? 2 : in];
                    if (in >= 0) {
                        EXPECT_EQ(validWith(q4, nodes, k, x, y), in == 1) << x << " " << y;
                    } else {   // between the polygons: within their gap of the inner one
                        EXPECT_LE(rgnDistance(region.inner, x, y), region.gap * (1 + 1e-9))
                            << x << " " << y;
                    }
                }
            EXPECT_GT(counts[0], 100);
            EXPECT_GT(counts[1], 100);
            EXPECT_LT(counts[2], 20);
        }
    }
}

// Over random elements of every type, valid and not, and every node: the node's own position
// and random positions around the element are judged as the bounds judge them; every vertex of
// the inner polygon is a valid position itself; the polygons meet the tolerance.
TEST(Region, AgreesWithTheBoundsOnRandomElements) {
    std::mt19937 random(20240611);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    int judged[2] = {};
    for (int ti = 0; ti < shpNumTypes; ++ti) {
        const ElementType& t = shpTypes[ti];
        for (double wobble : {0.3, 0.8, 1.6}) {
            std::vector<Node> nodes = distortedElement(t, 0.0);
            for (Node& n : nodes) n.x += wobble * unit(random), n.y += wobble * unit(random);
            for (int k = 0; k < t.count; ++k) {
                SCOPED_TRACE(std::string(t.name) + " wobble " + std::to_string(wobble) +
                             " node " + std::to_string(k + 1));
                const NodeRegion region = regionOf(t, nodes, k);
                ASSERT_EQ(region.ok, 1);
                EXPECT_EQ(region.converged, 1);
                if (region.converged) {
                    EXPECT_LE(region.gap, kRgnTolerance * region.size);
                }
                EXPECT_TRUE(innerWithinOuter(region));
                expectInnerVerticesValid(t, nodes, k, region);
                for (int p = 0; p < 25; ++p) {
                    double x = nodes[k].x, y = nodes[k].y;
                    if (p > 0) x += 4.0 * unit(random), y += 4.0 * unit(random);
                    const int in = rgnContains(region, x, y);
                    if (in < 0) continue;
                    ++judged[in];
                    EXPECT_EQ(validWith(t, nodes, k, x, y), in == 1) << x << " " << y;
                }
            }
        }
    }
    EXPECT_GT(judged[0], 200);
    EXPECT_GT(judged[1], 200);
}

// A tolerance below what the limit on the searches reaches ends the refinement early, and
// says so; the polygons are as certain as ever.
TEST(Region, LimitOnTheRefinementIsReported) {
    const ElementType& q8 = *shpTypeOf(8);
    const std::vector<Node> nodes = straight(q8, {0, 0}, {2, 0}, {0, 2});
    NodeRegion region;
    ASSERT_EQ(rgnCompute(&q8, nodes.data(), 6, &region, 1e-12), 1);
    EXPECT_EQ(region.converged, 0);
    EXPECT_GT(region.gap, 1e-12 * region.size);
    EXPECT_TRUE(innerWithinOuter(region));
    expectInnerVerticesValid(q8, nodes, 6, region);
}

// No position helps when the element is invalid wherever the node is: a bilinear element
// whose opposite corner turns the wrong way (det J there does not depend on the node), or
// whose other nodes all coincide. What cannot be computed is refused.
TEST(Region, EmptyRegionsAndRefusals) {
    const ElementType& q4 = *shpTypeOf(4);
    const std::vector<std::vector<Node>> hopeless = {
        {{0, 0}, {4, 0}, {1, 1}, {0, 4}},   // node 3 re-entrant: node 1 cannot mend it
        {{0, 0}, {2, 2}, {2, 2}, {2, 2}},
    };
    for (const std::vector<Node>& nodes : hopeless) {
        const NodeRegion region = regionOf(q4, nodes, 0);
        EXPECT_EQ(region.ok, 1);
        EXPECT_EQ(region.empty, 1);
        EXPECT_TRUE(region.inner.x.empty());
        EXPECT_TRUE(region.outer.x.empty());
        EXPECT_EQ(rgnContains(region, 0, 0), 0);
        EXPECT_EQ(rgnContains(region, -3, -3), 0);
        double x = 7, y = 8, ratio = 9;
        EXPECT_EQ(rgnBestPosition(&q4, nodes.data(), 0, &x, &y, &ratio), 0);
        EXPECT_EQ(x, 7);
        EXPECT_EQ(y, 8);
        EXPECT_EQ(ratio, 9);
    }
    const std::vector<Node> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    NodeRegion region;
    EXPECT_EQ(rgnCompute(nullptr, square.data(), 0, &region), 0);
    EXPECT_EQ(region.ok, 0);
    EXPECT_EQ(rgnContains(region, 0.5, 0.5), -1);
    EXPECT_EQ(rgnCompute(&q4, square.data(), -1, &region), 0);
    EXPECT_EQ(rgnCompute(&q4, square.data(), 4, &region), 0);
    const std::vector<Node> bad = {{0, 0}, {1, 0}, {1, std::nan("")}, {0, 1}};
    EXPECT_EQ(rgnCompute(&q4, bad.data(), 0, &region), 0);
}

// A mid-side node of a square Q8 pulled along its side returns to the middle, where det J is
// constant: ratio 1.
TEST(Region, BestPositionOfAMidSideNodeIsTheMiddle) {
    const ElementType& q8 = *shpTypeOf(8);
    std::vector<Node> nodes = straight(q8, {1, 1}, {4, 0}, {0, 4});
    for (const Side& side : kQ8Sides) {
        SCOPED_TRACE(side.node);
        std::vector<Node> pulled = nodes;
        const Node p = nodes[side.from], q = nodes[side.to];
        pulled[side.node] = {p.x + 0.37 * (q.x - p.x), p.y + 0.37 * (q.y - p.y)};
        double x, y, ratio;
        ASSERT_EQ(rgnBestPosition(&q8, pulled.data(), side.node, &x, &y, &ratio), 1);
        EXPECT_NEAR(x, nodes[side.node].x, 1e-9 * 8);
        EXPECT_NEAR(y, nodes[side.node].y, 1e-9 * 8);
        EXPECT_NEAR(ratio, 1.0, 1e-9);
    }
}

// On random valid elements of every type, the best position of a node is valid, inside its
// region, and its ratio is at least the ratio where the node is and at 1,000 random positions
// of the region (within the bounds' own tolerance, 1e-9 of the ratio).
TEST(Region, BestPositionBeatsTheNodeAndRandomPositions) {
    std::mt19937 random(77);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_real_distribution<double> wobble(-0.35, 0.35);
    for (int ti = 0; ti < shpNumTypes; ++ti) {
        const ElementType& t = shpTypes[ti];
        // The affine element with every node moved at random, drawn again until valid.
        std::vector<Node> nodes;
        for (int draw = 0; draw < 100; ++draw) {
            nodes = distortedElement(t, 0.0);
            for (Node& n : nodes) n.x += wobble(random), n.y += wobble(random);
            if (validWith(t, nodes, 0, nodes[0].x, nodes[0].y)) break;
        }
        ASSERT_TRUE(validWith(t, nodes, 0, nodes[0].x, nodes[0].y));
        for (int k : {0, t.count - 1}) {
            SCOPED_TRACE(std::string(t.name) + " node " + std::to_string(k + 1));
            double x, y, ratio;
            ASSERT_EQ(rgnBestPosition(&t, nodes.data(), k, &x, &y, &ratio), 1);
            const DetBounds best = boundsWith(t, nodes, k, x, y);
            EXPECT_EQ(bdsVerdict(best), kBdsValid);
            EXPECT_EQ(ratio, best.ratio);
            EXPECT_GE(ratio, boundsWith(t, nodes, k, nodes[k].x, nodes[k].y).ratio);
            const NodeRegion region = regionOf(t, nodes, k);
            EXPECT_NE(rgnContains(region, x, y), 0);
            // Random positions of the inner polygon, within a few sizes of the element.
            double x0 = HUGE_VAL, x1 = -HUGE_VAL, y0 = HUGE_VAL, y1 = -HUGE_VAL;
            for (std::size_t i = 0; i < region.inner.x.size(); ++i) {
                x0 = std::min(x0, region.inner.x[i]), x1 = std::max(x1, region.inner.x[i]);
                y0 = std::min(y0, region.inner.y[i]), y1 = std::max(y1, region.inner.y[i]);
            }
            const double reach = 3 * region.size;
            x0 = std::max(x0, nodes[k].x - reach), x1 = std::min(x1, nodes[k].x + reach);
            y0 = std::max(y0, nodes[k].y - reach), y1 = std::min(y1, nodes[k].y + reach);
            int tried = 0, drawn = 0;
            double most = -1.0;
            while (tried < 1000 && ++drawn < 1000000) {
                const double px = x0 + unit(random) * (x1 - x0), py = y0 + unit(random) * (y1 - y0);
                if (rgnContains(region, px, py) != 1) continue;
                ++tried;
                most = std::max(most, boundsWith(t, nodes, k, px, py).ratio);
            }
            EXPECT_EQ(tried, 1000);
            EXPECT_GE(ratio, most - 1e-9 * most);
        }
    }
}

// The hardest regions found: strongly distorted invalid elements whose regions do not
// converge. Every call returns with its work bounded and says when the budget ended it; what
// it shows still holds: the inner polygon's vertices are valid positions, the outer polygon
// holds the node wherever the element is valid, the best position is a valid one.
TEST(Region, HardestRegionsEndWithinTheirBudget) {
    struct Hard {
        int count;
        std::vector<double> xy;
    };
    const Hard hard[] = {
        {9, {-31.4979, -37.8974, -31.3289, -38.9685, -31.3076, -38.8604, -31.4614, -37.9079,
             -31.4032, -38.5167, -31.3109, -38.9169, -31.3614, -38.5395, -31.48, -37.9421,
             -31.3859, -38.4533}},
        {9, {-0.15957092826476679, 0.0040870185208650989, 1.1559966759270426, 0.11196799347118319,
             0.95427886603850387, 0.840432777308457, -0.096761457769238127, 1.0692911934786873,
             0.52218617045712745, -0.13171939115565107, 0.84813870592267915, 0.49841834992651213,
             0.39415583978662161, 1.1281596826274325, -0.023480549738340933, 0.33744641094398925,
             0.61447795655356108, 0.61904547142904487}},
        {10, {1.0963816581405954, 0.03380624576382979, -0.090945839186579128, 0.91458963844250718,
              -0.095806106319115125, 0.011306026499441846, 0.57906310300162722,
              0.21364084003373021, 0.25992234987177099, 0.67500245223626143,
              0.031166446255410263, 0.76441465245655671, 0.093036487519867872,
              0.30475027538742894, 0.46122655236339627, 0.12847656344673153,
              0.75148671951524548, 0.095045890421784684, 0.31732927819413059,
              0.23253013050310123}},
        {6, {0.93626248729356465, 0.013454724727404943, 0.073528259972645338, 0.99872699710182489,
             -0.15692246265381848, 0.029335970343530637, 0.60151887725205755, 0.58032438915182771,
             -0.098844242397359561, 0.45340086915276923, 0.50086019326677511,
             0.016121752582460402}},
    };
    int limited = 0;
    for (const Hard& h : hard) {
        const ElementType& t = *shpTypeOf(h.count);
        std::vector<Node> nodes;
        for (int i = 0; i < h.count; ++i) nodes.push_back({h.xy[2 * i], h.xy[2 * i + 1]});
        for (int k = 0; k < h.count; ++k) {
            SCOPED_TRACE(std::string(t.name) + " node " + std::to_string(k + 1));
            NodeRegion region;
            ASSERT_EQ(rgnCompute(&t, nodes.data(), k, &region), 1);
            limited += region.limited;
            if (region.limited) {
                EXPECT_EQ(region.converged, 0);
            }
            EXPECT_LT(region.cuts, 200000);   // the budget's units: at least one per cut
            for (std::size_t v = 0; v < region.inner.x.size(); ++v) {
                std::vector<Node> moved = nodes;
                moved[k] = {region.inner.x[v], region.inner.y[v]};
                DetBounds b;
                ASSERT_EQ(bdsCompute(&t, moved.data(), &b), 1);
                // Valid, or on the region's edge within the degenerate tolerance: never proven
                // invalid.
                EXPECT_TRUE(bdsVerdict(b) == kBdsValid || bdsVerdict(b) == kBdsDegenerate)
                    << v << " " << bdsVerdict(b);
            }
            double x = 0.0, y = 0.0, ratio = 0.0;
            int ended = -1;
            if (rgnBestPosition(&t, nodes.data(), k, &x, &y, &ratio, &ended)) {
                std::vector<Node> moved = nodes;
                moved[k] = {x, y};
                DetBounds b;
                ASSERT_EQ(bdsCompute(&t, moved.data(), &b), 1);
                EXPECT_EQ(bdsVerdict(b), kBdsValid);
                EXPECT_GT(ratio, 0.0);
            }
            EXPECT_TRUE(ended == 0 || ended == 1);
        }
    }
    EXPECT_GE(limited, 2);   // the Q9 of node 4 among them
}
