// The Jacobian matrix at a point against differences of the map.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "element/element.h"
#include "element/jacobian.h"
#include "element/shape.h"
#include "elements.h"

// At a table of points of every type: the columns of J are the central differences of the map
// along r and along s (within 1e-7 relative), det J is the type's own, J^-1 J is the identity,
// and the condition number is sigma_max / sigma_min of J, at least 1.
TEST(Jacobian, MatchesDifferencesAndInverts) {
    const double at[][2] = {{0.2, 0.3}, {0.05, 0.9}, {0.6, 0.1}, {0.33, 0.33}};
    for (int k = 0; k < shpNumTypes; ++k) {
        const ElementType& t = shpTypes[k];
        const std::vector<Node> nodes = distortedElement(t, 0.3);
        for (const auto& p : at) {
            const double r = t.family == 1 ? p[0] : 2 * p[0] - 0.7;
            const double s = t.family == 1 ? p[1] : 2 * p[1] - 0.4;
            SCOPED_TRACE(std::string(t.name) + " at " + std::to_string(r) + ", " + std::to_string(s));
            JacMatrix j;
            ASSERT_EQ(jacAt(&t, nodes.data(), r, s, &j), 1);
            const double h = 1e-5;
            double xa, ya, xb, yb, xc, yc, xd, yd;
            t.position(nodes.data(), r + h, s, &xa, &ya);
            t.position(nodes.data(), r - h, s, &xb, &yb);
            t.position(nodes.data(), r, s + h, &xc, &yc);
            t.position(nodes.data(), r, s - h, &xd, &yd);
            const double scale = std::fmax(std::fmax(std::fabs(j.xr), std::fabs(j.xs)),
                                           std::fmax(std::fabs(j.yr), std::fabs(j.ys)));
            EXPECT_NEAR(j.xr, (xa - xb) / (2 * h), 1e-7 * scale);
            EXPECT_NEAR(j.yr, (ya - yb) / (2 * h), 1e-7 * scale);
            EXPECT_NEAR(j.xs, (xc - xd) / (2 * h), 1e-7 * scale);
            EXPECT_NEAR(j.ys, (yc - yd) / (2 * h), 1e-7 * scale);
            EXPECT_NEAR(j.det, t.detJ(nodes.data(), r, s), 1e-12 * scale * scale);
            ASSERT_EQ(j.invertible, 1);
            const double id[2][2] = {
                {j.inv[0][0] * j.xr + j.inv[0][1] * j.yr, j.inv[0][0] * j.xs + j.inv[0][1] * j.ys},
                {j.inv[1][0] * j.xr + j.inv[1][1] * j.yr, j.inv[1][0] * j.xs + j.inv[1][1] * j.ys}};
            EXPECT_NEAR(id[0][0], 1.0, 1e-12);
            EXPECT_NEAR(id[0][1], 0.0, 1e-12);
            EXPECT_NEAR(id[1][0], 0.0, 1e-12);
            EXPECT_NEAR(id[1][1], 1.0, 1e-12);
            // sigma^2 are the eigenvalues of J^T J.
            const double a = j.xr * j.xr + j.yr * j.yr, b = j.xr * j.xs + j.yr * j.ys,
                         c = j.xs * j.xs + j.ys * j.ys;
            const double mid = 0.5 * (a + c), rad = std::sqrt(0.25 * (a - c) * (a - c) + b * b);
            EXPECT_NEAR(j.cond, std::sqrt((mid + rad) / (mid - rad)), 1e-9 * j.cond);
            EXPECT_GE(j.cond, 1.0);
        }
    }
}

// A scaled rotation is perfectly conditioned; a singular J has no inverse and an infinite
// condition number; a point that is no number is refused.
TEST(Jacobian, EdgeCases) {
    const ElementType* q4 = shpTypeOf(4);
    const Node rotated[] = {{0, -2}, {2, 0}, {0, 2}, {-2, 0}};
    JacMatrix j;
    ASSERT_EQ(jacAt(q4, rotated, 0.3, -0.2, &j), 1);
    EXPECT_NEAR(j.cond, 1.0, 1e-12);
    EXPECT_DOUBLE_EQ(j.det, 2.0);
    const Node flat[] = {{0, 0}, {2, 0}, {4, 0}, {1, 0}};
    ASSERT_EQ(jacAt(q4, flat, 0.1, 0.1, &j), 1);
    EXPECT_EQ(j.det, 0.0);
    EXPECT_EQ(j.invertible, 0);
    EXPECT_TRUE(std::isinf(j.cond));
    EXPECT_EQ(jacAt(q4, rotated, NAN, 0.0, &j), 0);
    EXPECT_EQ(jacAt(nullptr, rotated, 0.0, 0.0, &j), 0);
}
