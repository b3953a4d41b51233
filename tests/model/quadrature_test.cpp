// The integration rules and what a check of det J at their points concludes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "element/certify/bounds.h"
#include "element/element.h"
#include "element/pointcheck.h"
#include "element/quadrature.h"
#include "element/shape.h"
#include "elements.h"

namespace {

// Exact in a double for the small arguments used here: the largest is (6 + 1 + 2)! = 362880, for
// the 12-point rule at one degree past its own. Zero and below give 1.
double factorial(int n) { return n <= 1 ? 1.0 : n * factorial(n - 1); }

// The exact integral of r^a s^b over the parent element.
double exactMonomial(int family, int a, int b) {
    // On the triangle with corners (0, 0), (1, 0), (0, 1) the integral is a! b! / (a + b + 2)!; a
    // = b = 0 gives 1/2, its area.
    if (family == 1) return factorial(a) * factorial(b) / factorial(a + b + 2);
    // On the square [-1, 1]^2 the integral splits into one factor per axis: odd powers cancel,
    // even ones give 2 / (p + 1). So r^2 gives 2/3 x 2 = 4/3, and the constant gives 4, the area.
    auto line = [](int p) { return p % 2 == 1 ? 0.0 : 2.0 / (p + 1); };
    return line(a) * line(b);
}

// The weights carry the area of the parent element, so no factor is applied to the sum. The
// constant relies on pow(0, 0) being 1, since a point may have a zero coordinate.
double ruleMonomial(const QdrRule& rule, int a, int b) {
    double sum = 0.0;
    for (int k = 0; k < rule.count; ++k) sum += rule.w[k] * std::pow(rule.r[k], a) * std::pow(rule.s[k], b);
    return sum;
}

const ElementType& typeNamed(const char* name) {
    for (int k = 0; k < shpNumTypes; ++k)
        if (std::string(shpTypes[k].name) == name) return shpTypes[k];
    // The function returns a value, so a fatal assertion cannot be used in it. An unknown name is
    // recorded as a failure and the first type keeps the returned reference valid.
    ADD_FAILURE() << name;
    return shpTypes[0];
}

}  // namespace

// Every rule integrates every monomial up to its degree exactly, and some monomial of the next
// degree not (so the degree is the rule's own, not a lower one); its points lie inside the
// parent element and its weights are positive.
TEST(Quadrature, MonomialsUpToTheDegreeAreExact) {
    struct Case { const char* type; const char* rule; int count; int degree; };
    // An n x n Gauss rule has n^2 points and degree 2 n - 1, hence 3 for 2x2 and 7 for 4x4. The
    // type in each row selects the family and with it the parent element.
    const Case kRules[] = {
        {"Q4", "1x1", 1, 1},  {"Q4", "2x2", 4, 3},  {"Q8", "3x3", 9, 5},  {"Q9", "4x4", 16, 7},
        {"T3", "1", 1, 1},    {"T6", "3", 3, 2},    {"T6", "6", 6, 4},    {"T10", "7", 7, 5},
        {"T10", "12", 12, 6},
    };
    for (const Case& c : kRules) {
        SCOPED_TRACE(std::string(c.type) + " " + c.rule);
        const ElementType& t = typeNamed(c.type);
        QdrRule rule;
        // Fatal, because everything below reads the rule; a refusal ends the whole test, later
        // rows included.
        ASSERT_EQ(qdrRule(&t, c.rule, &rule), 1);
        EXPECT_EQ(rule.count, c.count);
        EXPECT_EQ(rule.degree, c.degree);
        EXPECT_EQ(rule.nodes, 0);
        for (int k = 0; k < rule.count; ++k) {
            EXPECT_GT(rule.w[k], 0.0);
            if (t.family == 1) {
                EXPECT_GT(rule.r[k], 0.0);
                EXPECT_GT(rule.s[k], 0.0);
                EXPECT_LT(rule.r[k] + rule.s[k], 1.0);
            } else {
                EXPECT_LT(std::fabs(rule.r[k]), 1.0);
                EXPECT_LT(std::fabs(rule.s[k]), 1.0);
            }
        }
        // The largest error is kept because symmetry makes some monomials of the next degree come
        // out exact. For 2x2, r^3 s and r^2 s^2 are exact, while r^4 gives 4/9 against 4/5.
        double worstNext = 0.0;
        for (int a = 0; a <= c.degree + 1; ++a) {
            for (int b = 0; a + b <= c.degree + 1; ++b) {
                const double exact = exactMonomial(t.family, a, b);
                const double error = std::fabs(ruleMonomial(rule, a, b) - exact);
                if (a + b <= c.degree)
                    EXPECT_LE(error, 1e-13) << "r^" << a << " s^" << b;
                else
                    worstNext = std::fmax(worstNext, error);
            }
        }
        EXPECT_GT(worstNext, 1e-6) << "exact beyond its degree";
    }
}

// The names of each family are its rules, the nodes among them, and no other family's.
TEST(Quadrature, NamesBelongToTheirFamily) {
    for (int k = 0; k < shpNumTypes; ++k) {
        const ElementType& t = shpTypes[k];
        SCOPED_TRACE(t.name);
        int named = 0;
        // The list of names ends with a null pointer, and the count goes on to the check after the
        // loop.
        for (const char* const* name = qdrRuleNames(t.family); *name != nullptr; ++name, ++named) {
            QdrRule rule;
            ASSERT_EQ(qdrRule(&t, *name, &rule), 1) << *name;
            EXPECT_NE(std::string(qdrTitle(rule)), "");
        }
        // Five names for the quadrilaterals (family 0) and six for the triangles (family 1), "nos"
        // counted in both.
        EXPECT_EQ(named, 5 + t.family);
        QdrRule rule;
        // A name of the other family is refused, as is one that neither has, and a null type even
        // with a name both share.
        EXPECT_EQ(qdrRule(&t, t.family == 1 ? "2x2" : "3", &rule), 0);
        EXPECT_EQ(qdrRule(&t, "5x5", &rule), 0);
        EXPECT_EQ(qdrRule(nullptr, "nos", &rule), 0);
        ASSERT_EQ(qdrRule(&t, "nos", &rule), 1);
        ASSERT_EQ(rule.count, t.count);
        // Compared with exact equality and index by index: the points must be the parametric nodes
        // themselves, in the element's node order.
        for (int i = 0; i < t.count; ++i) {
            EXPECT_EQ(rule.r[i], t.nodes[i][0]);
            EXPECT_EQ(rule.s[i], t.nodes[i][1]);
        }
    }
}

// What a program checking only at the points of a rule concludes, beside the certified verdict.
TEST(PointCheck, ConclusionTable) {
    // The seventh node, middle of the top side, lies at (5, 0) instead of (5, 9). Then x = 5 + 4 r
    // and det J = 18 r^2 - 2, which is negative around r = 0.
    const std::vector<Node> q8Distorted = {{1, 1}, {9, 1}, {9, 9}, {1, 9},
                                           {5, 1}, {9, 5}, {5, 0}, {1, 5}};
    const std::vector<Node> t6 = {{0, 0}, {8, 0}, {4, 7}, {1.71, -1.49}, {6.72, 4.31}, {1.2, -0.54}};
    // A square of side 8 over a parent of side 2: det J is 4 x 4 = 16 everywhere, and -16 when the
    // same corners are listed clockwise.
    const std::vector<Node> q4 = {{1, 1}, {9, 1}, {9, 9}, {1, 9}};
    const std::vector<Node> q4Clockwise = {{1, 1}, {1, 9}, {9, 9}, {9, 1}};
    struct Case {
        const char* type;
        const std::vector<Node>* nodes;
        const char* rule;
        BdsVerdict verdict;
        int accepts;
        // Zero stands for "only known to be positive", and a null text below for "check the key
        // phrase only".
        double min;
        const char* text;
    };
    // For the distorted Q8, 2x2 samples r^2 = 1/3, so det J = 6 - 2 = 4 at all four points. 3x3
    // has three points on r = 0, where it is -2.
    const Case kCases[] = {
        // Reduced integration does not see the fold; the full rule does.
        {"Q8", &q8Distorted, "2x2", kBdsInvalid, 1, 4.0,
         "regra 2×2: det J > 0 nos 4 pontos (mín. 4) — um programa que só verifica aí aceitaria "
         "este elemento inválido"},
        {"Q8", &q8Distorted, "3x3", kBdsInvalid, 0, -2.0,
         "regra 3×3: det J ≤ 0 em 3 dos 9 pontos (mín. -2) — um programa que só verifica aí "
         "recusaria este elemento inválido"},
        // det J > 0 at the three points and at every node, below 0 elsewhere.
        {"T6", &t6, "3", kBdsInvalid, 1, 0.893, nullptr},
        {"T6", &t6, "nos", kBdsInvalid, 1, 0.0, nullptr},
        {"T6", &t6, "6", kBdsInvalid, 0, -0.3372, nullptr},
        {"T6", &t6, "7", kBdsInvalid, 0, -0.895, nullptr},
        {"Q4", &q4, "2x2", kBdsValid, 1, 16.0,
         "regra 2×2: det J > 0 nos 4 pontos (mín. 16) — um programa que só verifica aí aceita; o "
         "elemento é válido"},
        {"Q4", &q4Clockwise, "1x1", kBdsClockwise, 0, -16.0,
         "regra 1×1: det J ≤ 0 em 1 dos 1 pontos (mín. -16) — um programa que só verifica aí "
         "recusaria este elemento horário"},
        {"Q4", &q4Clockwise, "nos", kBdsClockwise, 0, -16.0,
         "nos nós: det J ≤ 0 em 4 dos 4 nós (mín. -16) — um programa que só verifica aí "
         "recusaria este elemento horário"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.rule);
        const ElementType& t = typeNamed(c.type);
        // The calls below take a bare pointer to the nodes without a length, so the list must
        // match the type's node count first.
        ASSERT_EQ(static_cast<std::size_t>(t.count), c.nodes->size());
        DetBounds b;
        ASSERT_EQ(bdsCompute(&t, c.nodes->data(), &b), 1);
        EXPECT_EQ(bdsVerdict(b), c.verdict);
        QdrRule rule;
        ASSERT_EQ(qdrRule(&t, c.rule, &rule), 1);
        PchResult r;
        ASSERT_EQ(pchEvaluate(&t, c.nodes->data(), rule, &r), 1);
        EXPECT_EQ(r.accepts, c.accepts);
        if (c.min != 0.0) {
            // The tolerance is relative because the T6 minima in the table are rounded to three or
            // four digits.
            EXPECT_NEAR(r.minValue, c.min, 5e-4 * std::fabs(c.min) + 1e-12);
        } else {
            EXPECT_GT(r.minValue, 0.0);
        }
        const std::string text = pchConclusion(rule, r, bdsVerdict(b));
        if (c.text != nullptr) {
            EXPECT_EQ(text, c.text);
        } else {
            // This phrase names an invalid element, so a row may leave its text null only when its
            // verdict is kBdsInvalid.
            EXPECT_NE(text.find(c.accepts ? "aceitaria este elemento inválido"
                                          : "recusaria este elemento inválido"),
                      std::string::npos)
                << text;
        }
    }
}
