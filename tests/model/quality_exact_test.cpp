// The quadratic forms of the tangents in Bernstein form, and the certified minima of the
// scaled Jacobian and the inverse condition number built on them, against the exact forms of
// the stored node doubles in rational arithmetic, on a table of elements of every type: random
// and distorted, far from the origin, tiny and huge, turned over.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "element/certify/bezier.h"
#include "element/element.h"
#include "element/shape.h"
#include "tests/model/elements.h"
#include "tests/model/exact_detj.h"

namespace {

using exact::Q;

// The exact tangents x_r, y_r, x_s, y_s at (r, s).
void exactTangents(const ElementType& t, const Node* nodes, const Q& r, const Q& s, Q* out) {
    Q dn[kShpMaxNodes][2];
    exact::derivatives(t, r, s, dn);
    for (int k = 0; k < 4; ++k) out[k] = 0;
    for (int i = 0; i < t.count; ++i) {
        const Q x(nodes[i].x), y(nodes[i].y);
        out[0] += x * dn[i][0];
        out[1] += y * dn[i][0];
        out[2] += x * dn[i][1];
        out[3] += y * dn[i][1];
    }
}

// det J, |t_r|^2, t_r . t_s, |t_s|^2 from the tangents.
void exactProducts(const Q* t, Q* out) {
    out[0] = t[0] * t[3] - t[1] * t[2];
    out[1] = t[0] * t[0] + t[1] * t[1];
    out[2] = t[0] * t[2] + t[1] * t[3];
    out[3] = t[2] * t[2] + t[3] * t[3];
}

// The Bernstein polynomial of that layout (bezier.h) at (r, s), exactly.
Q bernsteinAt(int family, int d, const double* coefs, const Q& r, const Q& s) {
    const int n = d + 1;
    std::vector<Q> c(coefs, coefs + n * n);
    if (family == 1) {
        const Q t = 1 - r - s;
        for (int level = d; level > 0; --level)
            for (int i = 0; i < level; ++i)
                for (int j = 0; i + j < level; ++j)
                    c[i * n + j] = r * c[(i + 1) * n + j] + s * c[i * n + j + 1] + t * c[i * n + j];
        return c[0];
    }
    const Q u = (r + 1) / 2, v = (s + 1) / 2;
    std::vector<Q> row(n);
    for (int i = 0; i < n; ++i) {
        for (int level = d; level > 0; --level)
            for (int j = 0; j < level; ++j) c[i * n + j] = (1 - v) * c[i * n + j] + v * c[i * n + j + 1];
        row[i] = c[i * n];
    }
    for (int level = d; level > 0; --level)
        for (int i = 0; i < level; ++i) row[i] = (1 - u) * row[i] + u * row[i + 1];
    return row[0];
}

std::vector<std::pair<Q, Q>> lattice(const ElementType& t, int n) {
    std::vector<std::pair<Q, Q>> out;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            if (t.family == 1) {
                if (i + j <= n) out.emplace_back(Q(i, n), Q(j, n));
            } else {
                out.emplace_back(Q(2 * i - n, n), Q(2 * j - n, n));
            }
        }
    return out;
}

struct Case {
    std::string name;
    const ElementType* type;
    std::vector<Node> nodes;
};

std::vector<Node> transformed(std::vector<Node> nodes, double f, double d) {
    for (Node& n : nodes) n = {n.x * f + d, n.y * f + d};
    return nodes;
}

// Random elements: each node of the type's affine image moved by up to a third of the
// element's size, some of them turned over.
std::vector<Case> table(int perType) {
    std::vector<Case> cases;
    std::mt19937 random(35);
    std::uniform_real_distribution<double> jitter(-0.35, 0.35);
    for (int k = 0; k < shpNumTypes; ++k) {
        const ElementType& t = shpTypes[k];
        const std::vector<Node> base = distortedElement(t);
        cases.push_back({std::string(t.name) + " distorted", &t, base});
        cases.push_back({std::string(t.name) + " at 1e8", &t, transformed(base, 1.0, 1e8)});
        cases.push_back({std::string(t.name) + " times 1e-300", &t, transformed(base, 1e-300, 0)});
        cases.push_back({std::string(t.name) + " times 1e154", &t, transformed(base, 1e154, 0)});
        for (int m = 0; m < perType; ++m) {
            std::vector<Node> nodes = distortedElement(t, 0.0);
            for (Node& n : nodes) n = {n.x + jitter(random), n.y + jitter(random)};
            cases.push_back({std::string(t.name) + " random " + std::to_string(m), &t, nodes});
        }
    }
    return cases;
}

// Every form, in every weighting the measures use, lies within its error of the exact one at
// every point of a lattice: the Bernstein basis sums to 1, so a bound on the coefficients is
// a bound on the values.
TEST(QualityExact, FormsWithinTheirErrorOfTheExactOnes) {
    const double kWeights[5][4] = {
        {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}, {2, -1, 2, 0}};
    for (const Case& c : table(8)) {
        SCOPED_TRACE(c.name);
        const ElementType& t = *c.type;
        BezForms f;
        ASSERT_EQ(bezExpandForms(&t, c.nodes.data(), 5, kWeights, &f), 1);
        EXPECT_EQ(f.degree, bezFormDegree(&t));
        int outside = 0;
        for (const auto& [r, s] : lattice(t, 12)) {
            Q tan[4], prod[4];
            exactTangents(t, c.nodes.data(), r, s, tan);
            exactProducts(tan, prod);
            for (int k = 0; k < 5; ++k) {
                Q want = 0;
                for (int q = 0; q < 4; ++q) want += Q(kWeights[k][q]) * prod[q];
                const Q got = exact::times2(bernsteinAt(t.family, f.degree, f.coefs[k], r, s),
                                            2 * f.shift);
                const Q gap = exact::times2(abs(got - want), -2 * f.shift);
                outside += gap > Q(f.error[k]);
            }
        }
        EXPECT_EQ(outside, 0);
        // The bound is a bound on rounding, not a blanket: far below the forms' size.
        for (int k = 0; k < 5; ++k) EXPECT_LT(f.error[k], 1e-10);
    }
}

TEST(QualityExact, FormsRefuseWhatTheyCannotExpand) {
    const double w[1][4] = {{1, 0, 0, 0}};
    const std::vector<Node> nodes = distortedElement(shpTypes[0]);
    BezForms f;
    EXPECT_EQ(bezExpandForms(nullptr, nodes.data(), 1, w, &f), 0);
    EXPECT_EQ(bezExpandForms(&shpTypes[0], nodes.data(), 0, w, &f), 0);
    EXPECT_EQ(bezExpandForms(&shpTypes[0], nodes.data(), kBezMaxForms + 1, w, &f), 0);
    std::vector<Node> bad = nodes;
    bad[1].x = NAN;
    EXPECT_EQ(bezExpandForms(&shpTypes[0], bad.data(), 1, w, &f), 0);
}

}  // namespace
