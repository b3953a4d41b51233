// Shape functions and the Jacobian determinant of every element type of the table.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "element/element.h"
#include "element/shape.h"
#include "tests/model/elements.h"

namespace {

// A point (r, s) in the parametric coordinates of the parent element.
struct P {
    double r, s;
};

// Points inside and just outside the parent element of each family.
const std::vector<P> kTriangleProbes = {{0.2, 0.3}, {0.7, 0.1}, {0.05, 0.9}, {-0.1, 1.2}};
const std::vector<P> kSquareProbes = {{0.3, -0.7}, {-0.9, 0.8}, {0.5, 0.5}, {1.3, -1.1}};

// Family 1 is the triangles, family 0 the quadrilaterals; TableOfTypes checks that the table holds
// no other value, so the fallback here only meets quadrilaterals.
const std::vector<P>& probes(const ElementType& t) {
    return t.family == 1 ? kTriangleProbes : kSquareProbes;
}

std::vector<Node> distorted(const ElementType& t) { return distortedElement(t); }

// Makes the nodes the current element by writing the globals that shpPosition, shpDetJ and
// elmFamily work from. A shorter element leaves the old nodes behind it in elmNodes, so the count
// must be set together with the nodes.
void load(const std::vector<Node>& nodes) {
    for (std::size_t i = 0; i < nodes.size(); ++i) elmNodes[i] = nodes[i];
    elmNumNodes = static_cast<int>(nodes.size());
}

// Determinant of the loaded element at (r, s). It starts as NaN so that a call that writes nothing
// also fails the caller's comparison, since NaN equals nothing and is near nothing.
double detAt(double r, double s) {
    double det = NAN;
    EXPECT_EQ(shpDetJ(r, s, &det), 1);
    return det;
}

// The table agrees with itself and with the file format: one row per count, and the count
// check and the family of the element module follow it.
TEST(Shape, TableOfTypes) {
    for (int i = 0; i < shpNumTypes; ++i) {
        const ElementType& t = shpTypes[i];
        SCOPED_TRACE(t.name);
        ASSERT_GE(t.count, 3);
        ASSERT_LE(t.count, kShpMaxNodes);
        // Compares addresses, not contents: the lookup must return this very row, so a second row
        // with the same count would fail here.
        EXPECT_EQ(shpTypeOf(t.count), &t);
        EXPECT_TRUE(t.family == 0 || t.family == 1);
        elmNumNodes = t.count;
        EXPECT_EQ(elmFamily(), t.family);
    }
    for (int count : {-1, 0, 1, 2, kShpMaxNodes + 1}) EXPECT_EQ(shpTypeOf(count), nullptr) << count;
    // The loop set counts without loading nodes, so the element is cleared for whatever runs next.
    elmNumNodes = 0;
}

TEST(Shape, NodesMapExactlyOntoThemselves) {
    for (int k = 0; k < shpNumTypes; ++k) {
        const ElementType& t = shpTypes[k];
        const std::vector<Node> world = distorted(t);
        load(world);
        for (int j = 0; j < t.count; ++j) {
            SCOPED_TRACE(std::string(t.name) + " node " + std::to_string(j + 1));
            double n[kShpMaxNodes];
            t.functions(t.nodes[j][0], t.nodes[j][1], n);
            // Exact on purpose: with weights of precisely 1 and 0 the sum over the nodes returns
            // each coordinate without rounding, which the equality of x and y below depends on.
            for (int i = 0; i < t.count; ++i) EXPECT_EQ(n[i], i == j ? 1.0 : 0.0) << "N" << i + 1;
            double x = NAN, y = NAN;
            ASSERT_EQ(shpPosition(t.nodes[j][0], t.nodes[j][1], &x, &y), 1);
            EXPECT_EQ(x, world[j].x);
            EXPECT_EQ(y, world[j].y);
        }
    }
}

TEST(Shape, PartitionOfUnityAndDerivativesAgainstDifferences) {
    // The step balances two errors of the central difference: truncation goes with h squared,
    // about 1e-12, and rounding with 2.2e-16 / h, about 2e-10. Both stay below the 1e-8 allowed.
    const double h = 1e-6;
    for (int k = 0; k < shpNumTypes; ++k) {
        const ElementType& t = shpTypes[k];
        for (const P& p : probes(t)) {
            SCOPED_TRACE(std::string(t.name) + " at (" + std::to_string(p.r) + ", " +
                         std::to_string(p.s) + ")");
            double n[kShpMaxNodes];
            double dn[kShpMaxNodes][2];
            t.functions(p.r, p.s, n);
            t.derivatives(p.r, p.s, dn);
            // The functions sum to 1 at every point, so their derivatives in r and in s must each
            // sum to 0, outside the parent element too.
            double sum = 0, sumR = 0, sumS = 0;
            for (int i = 0; i < t.count; ++i) {
                sum += n[i];
                sumR += dn[i][0];
                sumS += dn[i][1];
            }
            EXPECT_NEAR(sum, 1.0, 1e-14);
            EXPECT_NEAR(sumR, 0.0, 1e-14);
            EXPECT_NEAR(sumS, 0.0, 1e-14);

            double plus[kShpMaxNodes], minus[kShpMaxNodes];
            // Direction 0 shifts r and 1 shifts s, the same order as the columns of dn.
            for (int dir = 0; dir < 2; ++dir) {
                t.functions(p.r + (dir == 0 ? h : 0), p.s + (dir == 1 ? h : 0), plus);
                t.functions(p.r - (dir == 0 ? h : 0), p.s - (dir == 1 ? h : 0), minus);
                for (int i = 0; i < t.count; ++i)
                    EXPECT_NEAR(dn[i][dir], (plus[i] - minus[i]) / (2 * h), 1e-8)
                        << "dN" << i + 1 << (dir == 0 ? "/dr" : "/ds");
            }
        }
    }
}

TEST(Shape, JacobianMatrixOrder) {
    // Coordinates in halves and quarters are exact in binary, so the entries can be compared with
    // EXPECT_EQ.
    load({{4, 1}, {2, 5}, {0.5, 0.25}});
    // Fills shpDN, which shpJacobianDet is given next, so this call must come first.
    shpDerivT3(0.2, 0.2);
    double jac[4];
    // The four entries all differ, so a transposed matrix shows up in them; the determinant alone
    // would not tell, being the same for both orders.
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
    // Here 3.8 * 4.8 - 1.9 * 0.4 = 17.48, positive because the corners run counter-clockwise. The
    // comparison is exact, so rearranging this expression could change the last bit and fail the
    // test.
    const double expected =
        (n[0].x - n[2].x) * (n[1].y - n[2].y) - (n[1].x - n[2].x) * (n[0].y - n[2].y);
    for (const P& p : kTriangleProbes) EXPECT_EQ(detAt(p.r, p.s), expected);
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
    // The parent square has area 4, so the 3 by 2 rectangle gives 6 / 4 = 1.5. The T6 has its
    // mid-side nodes at exact midpoints, and its corners give 4 * 5 - 2 * 1 = 18.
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
        for (const P& p : probes(*shpTypeOf(elmNumNodes)))
            EXPECT_NEAR(detAt(p.r, p.s), c.det, 1e-12);
    }
}

// Every type whose other nodes sit where the corner element (T3 or Q4) maps their parametric
// positions, on straight sides evenly spaced, is that corner element: the same determinant
// everywhere, up to rounding. The corners form a general quadrilateral, not a parallelogram,
// so the Q4 determinant varies over the element.
TEST(Shape, StraightTypesMatchTheirCornerElement) {
    // Indexed by family: the quadrilateral's corners first, then the triangle's.
    const std::vector<Node> corners[2] = {{{0.3, -0.2}, {4.1, 0.9}, {3.2, 3.7}, {-0.4, 2.5}},
                                          {{4.1, 1.3}, {2.2, 5.7}, {0.3, 0.9}}};
    for (int k = 0; k < shpNumTypes; ++k) {
        const ElementType& t = shpTypes[k];
        const ElementType& c = *shpTypeOf(t.family == 1 ? 3 : 4);
        SCOPED_TRACE(std::string(t.name) + " against " + c.name);
        const std::vector<Node>& cn = corners[t.family];
        std::vector<Node> nodes;
        for (int i = 0; i < t.count; ++i) {
            double n[kShpMaxNodes];
            c.functions(t.nodes[i][0], t.nodes[i][1], n);
            Node p = {0, 0};
            for (int j = 0; j < c.count; ++j) {
                p.x += cn[j].x * n[j];
                p.y += cn[j].y * n[j];
            }
            nodes.push_back(p);
        }
        for (const P& p : probes(t)) {
            // Both elements go through the same globals, so the corner element's value must be
            // taken before the full element is loaded over it.
            load(cn);
            const double want = detAt(p.r, p.s);
            load(nodes);
            EXPECT_NEAR(detAt(p.r, p.s), want, 1e-12 * std::fabs(want))
                << "at (" << p.r << ", " << p.s << ")";
        }
    }
}

// The T3 gives (0 - 3) * (2 - 0) - (0 - 3) * 0 = -6 and the Q4 gives -1.5. The other nodes are
// evenly spaced on straight sides, so the determinant is constant and stays negative even at the
// probes outside the parent element.
TEST(Shape, ClockwiseCornersGiveNegativeDeterminants) {
    const std::vector<Node> clockwise[] = {
        {{0, 0}, {0, 2}, {3, 0}},
        {{0, 0}, {0, 2}, {3, 2}, {3, 0}},
        {{0, 0}, {0, 2}, {3, 0}, {0, 1}, {1.5, 1}, {1.5, 0}},
        {{0, 0}, {0, 2}, {3, 2}, {3, 0}, {0, 1}, {1.5, 2}, {3, 1}, {1.5, 0}},
        {{0, 0}, {0, 2}, {3, 2}, {3, 0}, {0, 1}, {1.5, 2}, {3, 1}, {1.5, 0}, {1.5, 1}},
        {{0, 0}, {0, 2}, {3, 0}, {0, 2.0 / 3}, {0, 4.0 / 3}, {1, 4.0 / 3}, {2, 2.0 / 3},
         {2, 0}, {1, 0}, {1, 2.0 / 3}},
    };
    for (const std::vector<Node>& nodes : clockwise) {
        load(nodes);
        // Must follow load, since the name is looked up from the count it sets.
        SCOPED_TRACE(shpTypeOf(elmNumNodes)->name);
        for (const P& p : probes(*shpTypeOf(elmNumNodes))) EXPECT_LT(detAt(p.r, p.s), 0.0);
    }
}

TEST(Shape, CollapsedQ4SideHasZeroDeterminant) {
    // Along s = 1 the position no longer changes with r, so dx/dr and dy/dr vanish and the
    // determinant with them. At the centre dx/dr = 0.5, dy/dr = 0 and dy/ds = 1 give 0.5.
    load({{0, 0}, {2, 0}, {1, 2}, {1, 2}});  // corners 3 and 4 on one point: side s = 1 collapsed
    for (double r : {-1.0, -0.4, 0.0, 0.7, 1.0}) EXPECT_NEAR(detAt(r, 1.0), 0.0, 1e-15) << r;
    EXPECT_GT(detAt(0.0, 0.0), 0.0);
}

TEST(Shape, NoElementLeavesPlacesUntouched) {
    elmNumNodes = 0;
    // Recognisable values, so that a write made despite the returned 0 is noticed.
    double x = 7, y = 8, det = 9;
    EXPECT_EQ(shpPosition(0.1, 0.2, &x, &y), 0);
    EXPECT_EQ(shpDetJ(0.1, 0.2, &det), 0);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
    EXPECT_EQ(det, 9);
}

}  // namespace
