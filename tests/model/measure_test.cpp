// The scaled Jacobian and the inverse condition number at points of the parent element,
// against their closed forms on a table of affine elements of every type (the map of an
// element whose nodes are an affine image of its parametric nodes is that affine map), and
// their invariance under scaling, translation and rotation of a distorted element.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "element/certify/measure.h"
#include "element/element.h"
#include "element/shape.h"
#include "tests/model/elements.h"

namespace {

const double kPi = std::acos(-1.0);

// The nodes of the type placed by x = a (r, s) + b. For a triangle (r, s) are first taken to
// the corners (1, 0) -> (1, 0), (0, 1) -> (1/2, sqrt(3)/2), (0, 0) -> (0, 0) of the
// equilateral triangle, so that the identity places the ideal shape of either family.
std::vector<Node> affineElement(const ElementType& t, const double a[4], double bx = 0.0,
                                double by = 0.0) {
    std::vector<Node> nodes;
    for (int i = 0; i < t.count; ++i) {
        double r = t.nodes[i][0], s = t.nodes[i][1];
        if (t.family == 1) {
            const double u = r + 0.5 * s;
            s = 0.5 * std::sqrt(3.0) * s;
            r = u;
        }
        nodes.push_back({a[0] * r + a[1] * s + bx, a[2] * r + a[3] * s + by});
    }
    return nodes;
}

// Points of the parent element, corners and sides included.
std::vector<std::pair<double, double>> parentPoints(const ElementType& t) {
    std::vector<std::pair<double, double>> out;
    const int n = 6;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            if (t.family == 1) {
                if (i + j <= n) out.push_back({double(i) / n, double(j) / n});
            } else {
                out.push_back({-1.0 + 2.0 * i / n, -1.0 + 2.0 * j / n});
            }
        }
    return out;
}

struct Case {
    const char* what;
    int family;           // -1 both families
    double a[4];          // the affine map after the ideal shape
    double sj, icn;       // the measures everywhere
};

const double kC = std::cos(kPi / 3), kS = std::sin(kPi / 3);
const Case kCases[] = {
    {"ideal shape", -1, {1, 0, 0, 1}, 1.0, 1.0},
    {"ideal shape, scaled by 1e-3", -1, {1e-3, 0, 0, 1e-3}, 1.0, 1.0},
    {"ideal shape, mirrored", -1, {1, 0, 0, -1}, -1.0, -1.0},
    // A rectangle of aspect a: SJ = 1, ICN = 2 a / (1 + a^2).
    {"rectangle of aspect 10", 0, {10, 0, 0, 1}, 1.0, 20.0 / 101.0},
    {"rectangle of aspect 0.25", 0, {0.25, 0, 0, 1}, 1.0, 0.5 / 1.0625},
    // A parallelogram of angle theta and equal sides: SJ = sin theta, ICN = sin theta too
    // (|t_r| = |t_s| = 1).
    {"rhombus of 60 degrees", 0, {1, kC, 0, kS}, kS, kS},
    {"rhombus of 10 degrees", 0, {1, std::cos(kPi / 18), 0, std::sin(kPi / 18)},
     std::sin(kPi / 18), std::sin(kPi / 18)},
    // A triangle stretched by a along its first side: that side keeps a right angle with its
    // median, the other two score 4 a / sqrt(16 a^2 + 3 (a^2 - 1)^2), the smaller for a != 1;
    // ICN = 2 a / (1 + a^2) as for the rectangle.
    {"triangle stretched 4:1", 1, {4, 0, 0, 1}, 16.0 / std::sqrt(256.0 + 675.0), 8.0 / 17.0},
    // The right isosceles triangle, legs along x and y: sin of the angle between the
    // hypotenuse-to-corner median and a leg, 2 / sqrt(5); ICN = sqrt(3) / 2.
    {"right isosceles triangle", 1, {1, -1 / std::sqrt(3.0), 0, 2 / std::sqrt(3.0)},
     2 / std::sqrt(5.0), std::sqrt(3.0) / 2},
};

TEST(Measure, ClosedFormsOfAffineElements) {
    for (const Case& c : kCases)
        for (int k = 0; k < shpNumTypes; ++k) {
            const ElementType& t = shpTypes[k];
            if (c.family >= 0 && c.family != t.family) continue;
            const std::vector<Node> nodes = affineElement(t, c.a, 3.5, -2.0);
            for (auto [r, s] : parentPoints(t)) {
                double sj = NAN, icn = NAN;
                ASSERT_EQ(msrAt(&t, nodes.data(), r, s, &sj, &icn), 1);
                EXPECT_NEAR(sj, c.sj, 1e-12) << c.what << ", " << t.name << " at " << r << ", " << s;
                EXPECT_NEAR(icn, c.icn, 1e-12) << c.what << ", " << t.name << " at " << r << ", " << s;
            }
        }
}

// The right isosceles triangle above, checked from its definition: the smallest over the
// three corners of det(e1, m2) / (|e1| |m2|), m2 = (2 e2 - e1) / sqrt(3), with e1 and e2 the
// sides out of each corner in counter-clockwise order.
TEST(Measure, TriangleIsTheSmallestOverItsSides) {
    const double x[3][2] = {{1, 0}, {0, 1}, {0, 0}};   // corners 1, 2, 3 in the world
    double worst = 1.0;
    for (int c = 0; c < 3; ++c) {
        const double* o = x[(c + 2) % 3];   // corner 3, then 1, then 2
        const double* p = x[c];
        const double* q = x[(c + 1) % 3];
        const double e1[2] = {p[0] - o[0], p[1] - o[1]}, e2[2] = {q[0] - o[0], q[1] - o[1]};
        const double m2[2] = {2 * e2[0] - e1[0], 2 * e2[1] - e1[1]};
        const double v = (e1[0] * m2[1] - e1[1] * m2[0]) / std::hypot(e1[0], e1[1]) /
                         std::hypot(m2[0], m2[1]);
        worst = std::fmin(worst, v);
    }
    EXPECT_NEAR(msrScaledJacobian(1, 1, 0, 0, 1), worst, 1e-15);
    EXPECT_NEAR(worst, 2 / std::sqrt(5.0), 1e-15);
}

// Scaling by any power of ten, moving far away and rotating leave both measures as they are.
TEST(Measure, UnchangedByScalingMovingAndRotating) {
    struct Motion {
        double scale, angle, bx, by;
    };
    const Motion kMotions[] = {
        {1e-150, 0.3, 0, 0}, {1e150, -1.1, 0, 0}, {1.0, 0.0, 1e8, -3e7}, {7.5, 2.0, -4.0, 9.0}};
    for (int k = 0; k < shpNumTypes; ++k) {
        const ElementType& t = shpTypes[k];
        const std::vector<Node> base = distortedElement(t);
        for (const Motion& m : kMotions) {
            std::vector<Node> moved;
            const double c = m.scale * std::cos(m.angle), s = m.scale * std::sin(m.angle);
            for (const Node& n : base) moved.push_back({c * n.x - s * n.y + m.bx, s * n.x + c * n.y + m.by});
            for (auto [r, s2] : parentPoints(t)) {
                double sj0, icn0, sj1, icn1;
                msrAt(&t, base.data(), r, s2, &sj0, &icn0);
                msrAt(&t, moved.data(), r, s2, &sj1, &icn1);
                // Far from the origin the node doubles themselves round at 1e8 x 2^-53.
                const double tol = m.bx != 0.0 ? 1e-7 : 1e-12;
                EXPECT_NEAR(sj1, sj0, tol) << t.name << " scale " << m.scale;
                EXPECT_NEAR(icn1, icn0, tol) << t.name << " scale " << m.scale;
                EXPECT_GT(sj0, 0.0);
                EXPECT_LE(sj0, 1.0);
                EXPECT_LE(icn0, sj0 + 1e-15) << "ICN never exceeds SJ";
            }
        }
    }
}

TEST(Measure, DegenerateAndUndefined) {
    EXPECT_EQ(msrScaledJacobian(0, 0, 0, 0, 0), 0.0);
    EXPECT_EQ(msrInverseCondition(1, 0, 0, 0, 0), 0.0);
    EXPECT_EQ(msrScaledJacobian(0, 1, 0, 0, 0), 0.0);   // t_s vanishes
    EXPECT_EQ(msrScaledJacobian(1, 2, 1, 4, 2), 0.0);   // parallel tangents
    EXPECT_TRUE(std::isnan(msrInverseCondition(0, NAN, 0, 0, 1)));
    double sj = 5, icn = 5;
    EXPECT_EQ(msrAt(nullptr, nullptr, 0, 0, &sj, &icn), 0);
    EXPECT_EQ(sj, 5);
}

}  // namespace
