// The opposite numbering of the nodes, for every element type.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "element/certify/bounds.h"
#include "element/element.h"
#include "element/renumber.h"
#include "element/shape.h"
#include "elements.h"

namespace {

DetBounds boundsOf(const ElementType& t, const std::vector<Node>& nodes) {
    DetBounds b;
    EXPECT_EQ(bdsCompute(&t, nodes.data(), &b), 1);
    return b;
}

std::vector<Node> reversed(const ElementType& t, const std::vector<Node>& nodes) {
    std::vector<Node> out(nodes.size());
    EXPECT_EQ(rnbReverse(&t, nodes.data(), out.data()), 1);
    return out;
}

}  // namespace

// Each node of the new numbering sits at the parametric place of the old node it came from,
// reflected: x_new(r, s) = x_old(s, r) for quadrilaterals, x_old(r, 1 - r - s) for triangles,
// at the nodes and between them; so det J is negated everywhere. A random valid element turned
// round is clockwise with its certified range negated, and turning it again gives it back.
TEST(Renumber, EveryTypeMirrorsItsMapAndNegatesTheBounds) {
    std::mt19937 random(33);
    std::uniform_real_distribution<double> wobble(0.0, 0.2);
    for (int k = 0; k < shpNumTypes; ++k) {
        const ElementType& t = shpTypes[k];
        SCOPED_TRACE(t.name);
        ASSERT_NE(rnbOrder(&t), nullptr);
        for (int trial = 0; trial < 5; ++trial) {
            const std::vector<Node> nodes = distortedElement(t, wobble(random));
            const std::vector<Node> turned = reversed(t, nodes);
            EXPECT_EQ(turned[0].x, nodes[0].x);
            const double at[][2] = {{0.1, 0.2}, {0.3, 0.05}, {0.6, 0.3}, {0.0, 0.0}};
            for (const auto& p : at) {
                const double r = t.family == 1 ? p[0] : 2 * p[0] - 0.5;
                const double s = t.family == 1 ? p[1] : 2 * p[1] - 0.3;
                const double rm = t.family == 1 ? r : s, sm = t.family == 1 ? 1 - r - s : r;
                double x0, y0, x1, y1;
                t.position(nodes.data(), rm, sm, &x0, &y0);
                t.position(turned.data(), r, s, &x1, &y1);
                EXPECT_NEAR(x1, x0, 1e-12);
                EXPECT_NEAR(y1, y0, 1e-12);
                EXPECT_NEAR(t.detJ(turned.data(), r, s), -t.detJ(nodes.data(), rm, sm), 1e-11);
            }
            const DetBounds b = boundsOf(t, nodes), m = boundsOf(t, turned);
            EXPECT_EQ(bdsVerdict(b), kBdsValid);
            EXPECT_EQ(bdsVerdict(m), kBdsClockwise);
            // Both are certified enclosures of the same exact range, negated; each search ends
            // within its gap of the exact extreme, so they agree within two such gaps.
            const double gap = 2 * std::max({1e-9 * std::fabs(b.upper), b.tolerance,
                                             2 * b.errorBound, 2 * m.errorBound});
            EXPECT_NEAR(m.lower, -b.upper, gap);
            EXPECT_NEAR(m.upper, -b.lower, gap);
            EXPECT_LE(m.lower, -b.maxValue + 2 * b.errorBound);
            EXPECT_GE(m.upper, -b.minValue - 2 * b.errorBound);
            const std::vector<Node> back = reversed(t, turned);
            for (int i = 0; i < t.count; ++i) {
                EXPECT_EQ(back[i].x, nodes[i].x);
                EXPECT_EQ(back[i].y, nodes[i].y);
            }
        }
    }
    Node out[kShpMaxNodes];
    EXPECT_EQ(rnbReverse(nullptr, out, out + 5), 0);
}
