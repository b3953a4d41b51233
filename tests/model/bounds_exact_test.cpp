// The certified bounds against the exact det J of the stored node doubles, computed in rational
// arithmetic, over one table of elements of every type: flat as typed with decimals, exactly
// flat, with coincident corners, far from the origin, tiny and huge, and within 5e-10 or 1e-10
// of max det J of turning over, either way. At some hundreds of dyadic points of each (corners
// and edges included) the exact det J lies within the bounds; the verdict is the one expected.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "element/certify/bounds.h"
#include "element/element.h"
#include "element/shape.h"
#include "tests/model/elements.h"
#include "tests/model/exact_detj.h"

namespace {

using exact::Q;
using Map = std::function<Node(double r, double s)>;

std::vector<Node> place(const ElementType& t, const Map& map) {
    std::vector<Node> nodes;
    for (int i = 0; i < t.count; ++i) nodes.push_back(map(t.nodes[i][0], t.nodes[i][1]));
    return nodes;
}

// An integer k per node that orders the nodes along a line.
int step(const ElementType& t, int i) {
    return static_cast<int>(std::lround(6 * (t.nodes[i][0] + 1) + 3 * (t.nodes[i][1] + 1)));
}

// All nodes on the line through (0.1, 0.4) and (0.2, 0.7), at decimal coordinates as typed:
// the doubles are the decimals rounded, off the line by a few units of their last bit.
std::vector<Node> flatDecimals(const ElementType& t) {
    std::vector<Node> nodes;
    for (int i = 0; i < t.count; ++i) {
        const int k = step(t, i);
        nodes.push_back({(1 + k) / 10.0, (4 + 3 * k) / 10.0});
    }
    return nodes;
}

std::vector<Node> flatExact(const ElementType& t) {
    std::vector<Node> nodes;
    for (int i = 0; i < t.count; ++i) nodes.push_back({double(step(t, i)), 2.0 * step(t, i)});
    return nodes;
}

// Two corners at one point: a quadrilateral's side s = -1 shrunk, or a triangle's side r = 0
// (the linear triangle is then flat).
std::vector<Node> coincidentCorners(const ElementType& t) {
    if (t.family == 0) return place(t, [](double r, double s) {
        return Node{1.0 + r * (1.0 + s), 3.0 + 2.0 * s};
    });
    return place(t, [](double r, double s) { return Node{3.0 * r, 2.0 * r * s - 1.0}; });
}

// det J is eps at its smallest and max det J lies between 1 and 2: for T3 eps everywhere; for
// Q4 1 + (1 - eps) r, smallest along side r = -1; for Q8 and Q9 (r - r0)^2 + eps, smallest
// along the line r = r0; for T6 and T10 1 + 2 e s - 2 r s, e = 1 - sqrt(2 (1 - eps)), smallest
// on side 1-2 at s = sqrt((1 - eps) / 2), where no cut falls. With dyadic, every coordinate is
// dyadic for dyadic eps (but T10's, whose nodes lie at thirds): r0 = 1/4, and for T6 and T10
// 1 - 4 (1 - eps) r s, smallest at the middle of side 1-2.
std::vector<Node> nearlyFlat(const ElementType& t, double eps, bool dyadic = false) {
    if (t.count == 3) return place(t, [eps](double r, double s) { return Node{r, eps * s}; });
    if (t.count == 4)
        return place(t, [eps](double r, double s) { return Node{r, s + (1 - eps) * r * s}; });
    if (t.family == 0) {
        const double r0 = dyadic ? 0.25 : 0.3;
        return place(t, [eps, r0](double r, double s) {
            return Node{r, s * ((r - r0) * (r - r0) + eps)};
        });
    }
    if (dyadic)
        return place(t, [eps](double r, double s) {
            return Node{r + s * s, s + (1 - eps) * r * r};
        });
    const double e = 1 - std::sqrt(2 * (1 - eps));
    return place(t, [e](double r, double s) {
        return Node{r + s * s, s + 0.5 * r * r + e * s * s};
    });
}

std::vector<Node> mirrored(const ElementType& t) {
    std::vector<Node> nodes = distortedElement(t);
    for (Node& n : nodes) n.x = -n.x;
    return nodes;
}

// The nodes moved by (d, d), asserting that the doubles hold the sum exactly where asked.
std::vector<Node> moved(std::vector<Node> nodes, double d, bool exactly = false) {
    for (Node& n : nodes) {
        const Node before = n;
        n = {n.x + d, n.y + d};
        if (exactly) {
            EXPECT_TRUE(n.x - d == before.x && n.y - d == before.y);
        }
    }
    return nodes;
}

std::vector<Node> scaled(std::vector<Node> nodes, double f) {
    for (Node& n : nodes) n = {n.x * f, n.y * f};
    return nodes;
}

struct Case {
    std::string name;
    const ElementType* type;
    std::vector<Node> nodes;
    BdsVerdict verdict;
    int inRange;
};

std::vector<Case> table() {
    std::vector<Case> cases = {
        {"T3 flat, typed", shpTypeOf(3), {{0.1, 0.4}, {0.2, 0.7}, {0.3, 1.0}}, kBdsDegenerate, 1},
        {"T3 flat, typed, clockwise", shpTypeOf(3), {{0.2, 0.7}, {0.1, 0.4}, {0.3, 1.0}},
         kBdsDegenerate, 1},
        {"T6 flat, typed", shpTypeOf(6),
         {{0.1, 0.4}, {0.3, 1.0}, {0.6, 1.9}, {0.2, 0.7}, {0.45, 1.45}, {0.35, 1.15}},
         kBdsDegenerate, 1},
    };
    for (int k = 0; k < shpNumTypes; ++k) {
        const ElementType& t = shpTypes[k];
        auto add = [&](const char* what, std::vector<Node> nodes, BdsVerdict v, int inRange) {
            cases.push_back({std::string(t.name) + " " + what, &t, std::move(nodes), v, inRange});
        };
        add("flat, typed", flatDecimals(t), kBdsDegenerate, 1);
        add("collinear", flatExact(t), kBdsDegenerate, 1);
        add("one point", std::vector<Node>(t.count, Node{0.3, 0.7}), kBdsDegenerate, 1);
        add("coincident corners", coincidentCorners(t), kBdsDegenerate, 1);
        add("at 1e4", moved(distortedElement(t), 1e4), kBdsValid, 1);
        add("at 1e8", moved(distortedElement(t), 1e8), kBdsValid, 1);
        add("clockwise at 1e8", moved(mirrored(t), 1e8), kBdsClockwise, 1);
        add("times 1e-300", scaled(distortedElement(t), 1e-300), kBdsValid, 0);
        add("times 1e-162", scaled(distortedElement(t), 1e-162), kBdsValid, 0);
        add("times 1e153", scaled(distortedElement(t), 1e153), kBdsValid, 1);
        add("times 1e154", scaled(distortedElement(t), 1e154), kBdsValid, 0);
        add("clockwise times 1e154", scaled(mirrored(t), 1e154), kBdsClockwise, 0);
        // min / max about 5e-10 and 1e-10 (T3: det J itself): the search must go on past its
        // gap of 1e-9 of max |det J| until the sign is proven. The T3's det J is -eps
        // everywhere: clockwise, not folded.
        const BdsVerdict negative = t.count == 3 ? kBdsClockwise : kBdsInvalid;
        for (double eps : {0x1p-31, 0x1p-33}) {
            add("nearly flat +", nearlyFlat(t, eps), kBdsValid, 1);
            add("nearly flat -", nearlyFlat(t, -eps), negative, 1);
        }
        add("nearly flat - times 1e-300", scaled(nearlyFlat(t, -0x1p-31), 1e-300), negative, 0);
        if (t.count != 10) {   // dyadic nodes, held exactly at 1e8: det J within 1e-7 of 0
            const double eps = 0x1p-24;
            add("nearly flat + at 1e8", moved(nearlyFlat(t, eps, true), 1e8, true), kBdsValid, 1);
            add("nearly flat - at 1e8", moved(nearlyFlat(t, -eps, true), 1e8, true), negative, 1);
        }
    }
    return cases;
}

// Dyadic points of the parent element, its corners and edges among them.
std::vector<std::pair<Q, Q>> points(const ElementType& t) {
    std::vector<std::pair<Q, Q>> out;
    if (t.family == 0) {
        for (int i = 0; i <= 16; ++i)
            for (int j = 0; j <= 16; ++j) out.emplace_back(Q(i - 8, 8), Q(j - 8, 8));
        return out;
    }
    for (int i = 0; i <= 16; ++i)
        for (int j = 0; i + j <= 16; ++j) out.emplace_back(Q(i, 16), Q(j, 16));
    for (int i = 1; i < 32; i += 2)
        for (int j = 1; i + j < 32; j += 2) out.emplace_back(Q(i, 32), Q(j, 32));
    return out;
}

}  // namespace

TEST(BoundsExact, EncloseTheExactDeterminant) {
    for (const Case& c : table()) {
        SCOPED_TRACE(c.name);
        const ElementType& t = *c.type;
        DetBounds b;
        ASSERT_EQ(bdsCompute(&t, c.nodes.data(), &b), 1);
        EXPECT_EQ(bdsVerdict(b), c.verdict);
        EXPECT_EQ(b.inRange, c.inRange);
        EXPECT_EQ(b.converged, 1);
        const Q lower(b.scaledLower), upper(b.scaledUpper);
        std::vector<std::pair<Q, Q>> at = points(t);
        at.emplace_back(Q(b.minR), Q(b.minS));
        at.emplace_back(Q(b.maxR), Q(b.maxS));
        int outside = 0;
        for (const auto& [r, s] : at) {
            const Q det = exact::detJ(t, c.nodes.data(), r, s);
            const Q inScaled = exact::times2(det, -b.exponent);
            outside += inScaled < lower || inScaled > upper;
            if (b.inRange) outside += det < Q(b.lower) || det > Q(b.upper);
        }
        EXPECT_EQ(outside, 0);
        if (b.inRange) {
            // The values reported are values of det J at the points reported, within the
            // rounding bound.
            const Q atMin = exact::detJ(t, c.nodes.data(), Q(b.minR), Q(b.minS));
            const Q atMax = exact::detJ(t, c.nodes.data(), Q(b.maxR), Q(b.maxS));
            EXPECT_LE(abs(atMin - Q(b.minValue)), Q(b.errorBound));
            EXPECT_LE(abs(atMax - Q(b.maxValue)), Q(b.errorBound));
        }
        double ratio = 0.0;
        if (c.verdict == kBdsValid) {
            ASSERT_EQ(bdsRatio(b, &ratio), 1);
            EXPECT_GT(ratio, 0.0);
            EXPECT_LE(ratio, 1.0);
        } else if (c.verdict == kBdsInvalid && bdsRatio(b, &ratio)) {
            EXPECT_LT(ratio, 0.0);
        } else if (c.verdict == kBdsClockwise) {
            // det J < 0 everywhere: the exact det J at the largest value found is negative too.
            EXPECT_LT(b.scaledUpper, 0.0);
            EXPECT_EQ(bdsRatio(b, &ratio), 0);
        }
    }
}
