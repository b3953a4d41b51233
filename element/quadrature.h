// The points where finite element programs evaluate det J: the integration rules of the
// parent element, Gauss-Legendre products for quadrilaterals and the symmetric rules of
// Strang-Fix and Dunavant for triangles, and the element's own nodes. A rule is named as the
// command line writes it: "1x1", "2x2", "3x3", "4x4" for quadrilaterals; "1", "3", "6", "7",
// "12" (points) for triangles; "nos" (the nodes) for both.
//
// Weights are those of the parent element: they add up to its area (4 for the square, 1/2
// for the triangle of the area coordinates), so that the sum of w f(r, s) over the points is
// the integral of f there, exactly for every polynomial up to the rule's degree.
#pragma once

struct ElementType;

// The most points of any rule: the 4 x 4 product.
constexpr int kQdrMaxPoints = 16;

struct QdrRule {
    const char* name;   // as the command line writes it ("2x2", "6", "nos")
    int nodes;          // 1 for the nodes of the element, 0 for an integration rule
    int degree;         // polynomials up to this degree are integrated exactly; -1 for nodes
    int count;
    double r[kQdrMaxPoints];
    double s[kQdrMaxPoints];
    double w[kQdrMaxPoints];   // 0 at the nodes
};

// The rule of that name for the element type, into *out. Returns 0 and leaves *out untouched
// for a null type or a name that is no rule of the type's family.
int qdrRule(const ElementType* type, const char* name, QdrRule* out);

// The names of the rules of a family (1 triangular, 0 quadrilateral), the nodes last; a
// null-ended list.
const char* const* qdrRuleNames(int family);

// The rule's name as the window writes it: "regra 2×2", "regra de 3 pontos", "nos nós".
const char* qdrTitle(const QdrRule& rule);
