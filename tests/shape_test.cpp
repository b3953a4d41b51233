// Shape functions and the Jacobian determinant of T3, Q4, T6 and Q8.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "element/element.h"
#include "element/shape.h"

namespace {

// A place in parent coordinates: the triangle r, s >= 0, r + s <= 1 for T3 and T6, the square from
// -1 to 1 in both directions for Q4 and Q8.
struct P {
    double r, s;
};

// nodes and world run in parallel: entry j of each belongs to node j + 1, and both hold count
// entries. count also selects the shape functions in functions() and derivatives().
struct Type {
    const char* name;
    int count;
    std::vector<P> nodes;       // parametric node positions, in node order
    std::vector<Node> world;    // a distorted element of this type
    std::vector<P> probes;      // points inside and just outside the parent element
};

// The order T3, Q4, T6, Q8 matters: later tests pick entries by index 0 to 3, so a new type
// inserted in the middle would pair their elements with the wrong probes.
const std::vector<Type>& types() {
    static const std::vector<Type> kTypes = {
        {"T3", 3, {{1, 0}, {0, 1}, {0, 0}}, {{4, 1}, {2, 5}, {0.5, 0.25}},
         {{0.2, 0.3}, {0.7, 0.1}, {0.05, 0.9}, {-0.1, 1.2}}},
        {"Q4", 4, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}},
         {{0, 0}, {3, 0.5}, {3.5, 4}, {-0.5, 2}},
         {{0.3, -0.7}, {-0.9, 0.8}, {0.5, 0.5}, {1.3, -1.1}}},
        {"T6", 6, {{1, 0}, {0, 1}, {0, 0}, {0.5, 0.5}, {0, 0.5}, {0.5, 0}},
         {{4, 1}, {2, 5}, {0.5, 0.25}, {3.5, 3.2}, {0.8, 2.5}, {2.1, 0.2}},
         {{0.2, 0.3}, {0.7, 0.1}, {0.05, 0.9}, {-0.1, 1.2}}},
        {"Q8", 8, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {0, -1}, {1, 0}, {0, 1}, {-1, 0}},
         {{0, 0}, {3, 0.5}, {3.5, 4}, {-0.5, 2}, {1.4, -0.2}, {3.6, 2.1}, {1.5, 3.4}, {0.1, 1.1}},
         {{0.3, -0.7}, {-0.9, 0.8}, {0.5, 0.5}, {1.3, -1.1}}},
    };
    return kTypes;
}

// Makes nodes the current element by overwriting the global elmNodes and elmNumNodes, which stay
// set after the test. Entries past the new count keep their old values.
void load(const std::vector<Node>& nodes) {
    for (std::size_t i = 0; i < nodes.size(); ++i) elmNodes[i] = nodes[i];
    elmNumNodes = static_cast<int>(nodes.size());
}

// The values land in the shared shpN, so a caller that needs two evaluations must copy the first.
// Any count other than 3, 4 or 6 is taken as Q8.
void functions(int count, double r, double s) {
    switch (count) {
        case 3: shpFuncT3(r, s); break;
        case 4: shpFuncQ4(r, s); break;
        case 6: shpFuncT6(r, s); break;
        default: shpFuncQ8(r, s); break;
    }
}

// Fills shpDN[i][0] with the derivative by r and shpDN[i][1] with that by s.
void derivatives(int count, double r, double s) {
    switch (count) {
        case 3: shpDerivT3(r, s); break;
        case 4: shpDerivQ4(r, s); break;
        case 6: shpDerivT6(r, s); break;
        default: shpDerivQ8(r, s); break;
    }
}

// det starts as NAN so that a call that writes nothing also fails the caller's comparison. EXPECT
// is used because ASSERT cannot return from a function with a result.
double detAt(double r, double s) {
    double det = NAN;
    EXPECT_EQ(shpDetJ(r, s, &det), 1);
    return det;
}

TEST(Shape, NodesMapExactlyOntoThemselves) {
    for (const Type& t : types()) {
        load(t.world);
        for (int j = 0; j < t.count; ++j) {
            SCOPED_TRACE(std::string(t.name) + " node " + std::to_string(j + 1));
            functions(t.count, t.nodes[j].r, t.nodes[j].s);
            // Exact equality is possible because the node coordinates 0, 0.5 and ±1 have exact
            // binary values. With weights of exactly 1 and 0 the position below must also match to
            // the last bit.
            for (int i = 0; i < t.count; ++i) EXPECT_EQ(shpN[i], i == j ? 1.0 : 0.0) << "N" << i + 1;
            double x = NAN, y = NAN;
            ASSERT_EQ(shpPosition(t.nodes[j].r, t.nodes[j].s, &x, &y), 1);
            EXPECT_EQ(x, t.world[j].x);
            EXPECT_EQ(y, t.world[j].y);
        }
    }
}

TEST(Shape, PartitionOfUnityAndDerivativesAgainstDifferences) {
    // The functions are at most quadratic in r or s alone, so a central difference has no
    // truncation error; rounding leaves about 1e-16 / 1e-6 = 1e-10, well under the 1e-8 allowed.
    const double h = 1e-6;
    for (const Type& t : types()) {
        for (const P& p : t.probes) {
            SCOPED_TRACE(std::string(t.name) + " at (" + std::to_string(p.r) + ", " +
                         std::to_string(p.s) + ")");
            functions(t.count, p.r, p.s);
            derivatives(t.count, p.r, p.s);
            double sum = 0, sumR = 0, sumS = 0;
            // Copied so that the comparison below does not depend on shpDN surviving further shape
            // function calls.
            double dn[8][2];
            for (int i = 0; i < t.count; ++i) {
                sum += shpN[i];
                sumR += shpDN[i][0];
                sumS += shpDN[i][1];
                dn[i][0] = shpDN[i][0];
                dn[i][1] = shpDN[i][1];
            }
            EXPECT_NEAR(sum, 1.0, 1e-14);
            // The functions sum to the constant 1, so their derivatives must sum to 0.
            EXPECT_NEAR(sumR, 0.0, 1e-14);
            EXPECT_NEAR(sumS, 0.0, 1e-14);

            double plus[8], minus[8];
            for (int dir = 0; dir < 2; ++dir) {
                functions(t.count, p.r + (dir == 0 ? h : 0), p.s + (dir == 1 ? h : 0));
                std::copy(shpN, shpN + t.count, plus);
                functions(t.count, p.r - (dir == 0 ? h : 0), p.s - (dir == 1 ? h : 0));
                std::copy(shpN, shpN + t.count, minus);
                for (int i = 0; i < t.count; ++i)
                    EXPECT_NEAR(dn[i][dir], (plus[i] - minus[i]) / (2 * h), 1e-8)
                        << "dN" << i + 1 << (dir == 0 ? "/dr" : "/ds");
            }
        }
    }
}

TEST(Shape, JacobianMatrixOrder) {
    load({{4, 1}, {2, 5}, {0.5, 0.25}});
    // Must come before shpJacobianDet, which takes shpDN as input. With node 3 as origin, dx/dr =
    // 4 - 0.5 = 3.5 and dy/ds = 5 - 0.25 = 4.75.
    shpDerivT3(0.2, 0.2);
    double jac[4];
    const double det = shpJacobianDet(3, elmNodes, shpDN, jac);
    EXPECT_EQ(jac[0], 3.5);   // dx/dr
    EXPECT_EQ(jac[1], 0.75);  // dy/dr
    EXPECT_EQ(jac[2], 1.5);   // dx/ds
    EXPECT_EQ(jac[3], 4.75);  // dy/ds
    EXPECT_EQ(det, 3.5 * 4.75 - 0.75 * 1.5);
}

TEST(Shape, T3DeterminantIsTwiceTheSignedArea) {
    const Node n[] = {{4.1, 1.3}, {2.2, 5.7}, {0.3, 0.9}};
    load({n[0], n[1], n[2]});
    // About 3.8 * 4.8 - 1.9 * 0.4 = 17.48. The comparison is exact, so rearranging this formula
    // could change the last bit and fail the test.
    const double expected =
        (n[0].x - n[2].x) * (n[1].y - n[2].y) - (n[1].x - n[2].x) * (n[0].y - n[2].y);
    for (const P& p : types()[0].probes) EXPECT_EQ(detAt(p.r, p.s), expected);
}

// Regular elements have constant determinants: w*h/4 for rectangles, that of the corner
// triangle for a straight-sided T6.
TEST(Shape, RegularElementsHaveConstantDeterminant) {
    const double w = 3, h = 2;
    struct Case {
        const char* name;
        std::vector<Node> nodes;
        double det;
    };
    // The expected values are 3 * 2 / 4 = 1.5 for the rectangles, the parent square having area 4,
    // and 4 * 5 - 2 * 1 = 18 for the T6.
    const Case cases[] = {
        {"Q4 rectangle", {{1, 1}, {1 + w, 1}, {1 + w, 1 + h}, {1, 1 + h}}, w * h / 4},
        {"Q8 rectangle",
         {{1, 1}, {1 + w, 1}, {1 + w, 1 + h}, {1, 1 + h},
          {1 + w / 2, 1}, {1 + w, 1 + h / 2}, {1 + w / 2, 1 + h}, {1, 1 + h / 2}},
         w * h / 4},
        {"T6 straight", {{4, 1}, {2, 5}, {0, 0}, {3, 3}, {1, 2.5}, {2, 0.5}},
         (4.0 - 0) * (5 - 0) - (2.0 - 0) * (1 - 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.nodes);
        // Index into types() by node count, so that the probes belong to the right parent element:
        // 6 gives T6, 4 gives Q4, 8 gives Q8.
        const int t = c.nodes.size() == 6 ? 2 : (c.nodes.size() == 4 ? 1 : 3);
        for (const P& p : types()[t].probes) EXPECT_NEAR(detAt(p.r, p.s), c.det, 1e-12);
    }
}

TEST(Shape, ClockwiseCornersGiveNegativeDeterminants) {
    // In the order of types(). Mid-side nodes sit at the midpoints, so the determinant is constant
    // and negative even at the outside probes: -6 for the triangles, -1.5 for the rectangles.
    const std::vector<Node> clockwise[] = {
        {{0, 0}, {0, 2}, {3, 0}},
        {{0, 0}, {0, 2}, {3, 2}, {3, 0}},
        {{0, 0}, {0, 2}, {3, 0}, {0, 1}, {1.5, 1}, {1.5, 0}},
        {{0, 0}, {0, 2}, {3, 2}, {3, 0}, {0, 1}, {1.5, 2}, {3, 1}, {1.5, 0}},
    };
    for (int t = 0; t < 4; ++t) {
        SCOPED_TRACE(types()[t].name);
        load(clockwise[t]);
        for (const P& p : types()[t].probes) EXPECT_LT(detAt(p.r, p.s), 0.0);
    }
}

TEST(Shape, CollapsedQ4SideHasZeroDeterminant) {
    load({{0, 0}, {2, 0}, {1, 2}, {1, 2}});  // corners 3 and 4 on one point: side s = 1 collapsed
    // On s = 1 only nodes 3 and 4 have nonzero r derivatives, equal and opposite; on one point
    // they cancel, so dx/dr = dy/dr = 0 for every r. At the centre the determinant is 0.5 * 1 =
    // 0.5.
    for (double r : {-1.0, -0.4, 0.0, 0.7, 1.0}) EXPECT_NEAR(detAt(r, 1.0), 0.0, 1e-15) << r;
    EXPECT_GT(detAt(0.0, 0.0), 0.0);
}

TEST(Shape, NoElementLeavesPlacesUntouched) {
    elmNumNodes = 0;
    // Three distinct values, so that a write to any of the places, or a swap, shows up.
    double x = 7, y = 8, det = 9;
    EXPECT_EQ(shpPosition(0.1, 0.2, &x, &y), 0);
    EXPECT_EQ(shpDetJ(0.1, 0.2, &det), 0);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
    EXPECT_EQ(det, 9);
}

}  // namespace
