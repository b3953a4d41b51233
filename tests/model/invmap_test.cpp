// The inverse of the element's map: grid points give back their parametric points, points
// outside the element are said to be outside, for every row of the table of element types.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "element/element.h"
#include "element/invmap.h"
#include "element/shape.h"
#include "element/subdiv.h"
#include "tests/model/elements.h"

namespace {

// Each type's parametric nodes stretched, sheared and moved a little, node by node.
void loadDistorted(const ElementType& t) {
    const std::vector<Node> nodes = distortedElement(t);
    for (int i = 0; i < t.count; ++i) elmNodes[i] = nodes[i];
    elmNumNodes = t.count;
}

void gridParam(const ElementType& t, int n, int i, int j, double* r, double* s) {
    *r = t.family == 1 ? double(i - j) / n : -1.0 + 2.0 * i / n;
    *s = t.family == 1 ? double(j) / n : -1.0 + 2.0 * j / n;
}

class InvMap : public ::testing::Test {
protected:
    void TearDown() override {
        elmNumNodes = 0;
        sdvSetNumDiv(10);
    }
};

}  // namespace

// Every sample of an n = 7 grid (odd, so that no sample lies where a start would sit on the
// answer by chance of symmetry) is found again at its own parametric point, with its det J.
TEST_F(InvMap, GridPointsGiveBackTheirParametricPoints) {
    for (int k = 0; k < shpNumTypes; ++k) {
        const ElementType& t = shpTypes[k];
        SCOPED_TRACE(t.name);
        loadDistorted(t);
        ASSERT_EQ(sdvSetNumDiv(7), 1);
        const int n = sdvNumDiv;
        for (int i = 0; i <= n; ++i)
            for (int j = 0; j <= (t.family == 1 ? i : n); ++j) {
                const Sample& p = sdvGrid[i][j];
                double r = NAN, s = NAN, det = NAN;
                ASSERT_EQ(invLocate(p.x, p.y, &r, &s, &det), 1) << "sample " << i << "," << j;
                double wr, ws;
                gridParam(t, n, i, j, &wr, &ws);
                EXPECT_NEAR(r, wr, 1e-9) << "sample " << i << "," << j;
                EXPECT_NEAR(s, ws, 1e-9) << "sample " << i << "," << j;
                EXPECT_NEAR(det, p.detJ, 1e-9 * std::fabs(p.detJ));
            }
        // Points between the samples are found too: the images of cell centres.
        double r0, s0;
        gridParam(t, n, n / 2, n / 4, &r0, &s0);
        const double rc = r0 + (t.family == 1 ? 0.3 : 0.6) / n, sc = s0 + 0.4 / n;
        double x, y, r, s, det;
        t.position(elmNodes, rc, sc, &x, &y);
        ASSERT_EQ(invLocate(x, y, &r, &s, &det), 1);
        EXPECT_NEAR(r, rc, 1e-9);
        EXPECT_NEAR(s, sc, 1e-9);
    }
}

// Points outside: just beyond a side (the map carried a little past the parent element), far
// away, and anything without an element; the places passed in are left alone.
TEST_F(InvMap, PointsOutsideAreOutside) {
    for (int k = 0; k < shpNumTypes; ++k) {
        const ElementType& t = shpTypes[k];
        SCOPED_TRACE(t.name);
        loadDistorted(t);
        sdvRebuild();
        struct P {
            double r, s;
        };
        const std::vector<P> beyond = t.family == 1
                                          ? std::vector<P>{{0.3, -0.01}, {-0.01, 0.5}, {0.6, 0.41}}
                                          : std::vector<P>{{0.3, -1.01}, {1.01, 0.2}, {-0.5, 1.01}};
        for (const P& q : beyond) {
            double x, y;
            t.position(elmNodes, q.r, q.s, &x, &y);
            double r = 7, s = 7, det = 7;
            EXPECT_EQ(invLocate(x, y, &r, &s, &det), 0) << q.r << "," << q.s;
            EXPECT_EQ(r, 7);
            EXPECT_EQ(s, 7);
            EXPECT_EQ(det, 7);
        }
        double r, s, det;
        EXPECT_EQ(invLocate(100.0, -50.0, &r, &s, &det), 0);
    }
    elmNumNodes = 0;
    double r, s, det;
    EXPECT_EQ(invLocate(0.0, 0.0, &r, &s, &det), 0);
}

// Where the element folds over itself a point has two parametric points; the one given is
// inside the parent element and maps to the point.
TEST_F(InvMap, FoldedElementGivesAPointThatMapsThere) {
    const Node q8[] = {{1, 1}, {9, 1}, {9, 9}, {1, 9}, {5, 1}, {9, 5}, {5, 0}, {1, 5}};
    std::copy(std::begin(q8), std::end(q8), elmNodes);
    elmNumNodes = 8;
    sdvRebuild();
    // Images of points where det J < 0 (the first two) and > 0.
    const double params[][2] = {{0.05, 0.6}, {-0.1, 0.9}, {-0.5, -0.5}, {0.7, 0.3}};
    for (const auto& q : params) {
        double p[2];
        shpPosition(q[0], q[1], &p[0], &p[1]);
        double r, s, det, x, y;
        ASSERT_EQ(invLocate(p[0], p[1], &r, &s, &det), 1) << p[0] << "," << p[1];
        EXPECT_LE(std::fabs(r), 1 + kInvInside);
        EXPECT_LE(std::fabs(s), 1 + kInvInside);
        shpPosition(r, s, &x, &y);
        EXPECT_NEAR(x, p[0], 1e-9);
        EXPECT_NEAR(y, p[1], 1e-9);
        double want;
        shpDetJ(r, s, &want);
        EXPECT_EQ(det, want);
    }
}
