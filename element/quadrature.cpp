// Integration rules of the parent element and the nodes as points of a check.
#include "element/quadrature.h"

#include <cmath>
#include <cstring>

#include "element/shape.h"

namespace {

// Gauss-Legendre on -1..1 with 1 to 4 points: abscissas and weights.
struct Line {
    int count;
    double x[4];
    double w[4];
};
// Entry g holds the rule of g + 1 points and pairs with kQuadNames[g], so both lists must keep the
// same order. The weights of each entry add up to 2, the length of the line.
const Line kGauss[4] = {
    {1, {0.0}, {2.0}},
    {2, {-0.57735026918962576, 0.57735026918962576}, {1.0, 1.0}},
    {3, {-0.77459666924148338, 0.0, 0.77459666924148338},
     {0.55555555555555556, 0.88888888888888889, 0.55555555555555556}},
    {4,
     {-0.86113631159405258, -0.33998104358485626, 0.33998104358485626, 0.86113631159405258},
     {0.34785484513745386, 0.65214515486254614, 0.65214515486254614, 0.34785484513745386}},
};

// A symmetric orbit of a triangle rule in area coordinates: the centroid (a, a, a), the three
// points (a, b, b), or the six points (a, b, c), each with weight w out of a sum of 1.
struct Orbit {
    // How many points addOrbit emits. The weight w counts once per point: in the rule "6", 3 ×
    // 0.22338 + 3 × 0.10995 = 1.
    int size;   // 1, 3 or 6
    double w, a, b, c;
};
struct TriangleRule {
    const char* name;
    int degree;
    // Entries of orbit in use. The rest are zeroed and must not reach addOrbit, which would take
    // size 0 for a six-point orbit.
    int orbits;
    Orbit orbit[3];
};
// Found by name, not by position; each name here also needs its entry in kTriangleNames and a
// title in qdrTitle.
const TriangleRule kTriangles[] = {
    {"1", 1, 1, {{1, 1.0, 1.0 / 3, 1.0 / 3, 1.0 / 3}}},
    {"3", 2, 1, {{3, 1.0 / 3, 2.0 / 3, 1.0 / 6, 0.0}}},
    {"6", 4, 2,
     {{3, 0.223381589678011, 0.108103018168070, 0.445948490915965, 0.0},
      {3, 0.109951743655322, 0.816847572980459, 0.091576213509771, 0.0}}},
    {"7", 5, 3,
     {{1, 0.225, 1.0 / 3, 1.0 / 3, 1.0 / 3},
      {3, 0.132394152788506, 0.059715871789770, 0.470142064105115, 0.0},
      {3, 0.125939180544827, 0.797426985353087, 0.101286507323456, 0.0}}},
    {"12", 6, 3,
     {{3, 0.116786275726379, 0.501426509658179, 0.249286745170910, 0.0},
      {3, 0.050844906370207, 0.873821971016996, 0.063089014491502, 0.0},
      {6, 0.082851075618374, 0.053145049844817, 0.310352451033784, 0.636502499121399}}},
};

const char* const kQuadNames[] = {"1x1", "2x2", "3x3", "4x4", "nos", nullptr};
const char* const kTriangleNames[] = {"1", "3", "6", "7", "12", "nos", nullptr};

// Appends at count, so the rule must start zeroed. Nothing here checks the capacity: the 4x4
// product fills kQdrMaxPoints exactly.
void add(QdrRule* out, double r, double s, double w) {
    out->r[out->count] = r;
    out->s[out->count] = s;
    out->w[out->count] = w;
    ++out->count;
}

// The points of an orbit; r and s are the first two area coordinates.
void addOrbit(QdrRule* out, const Orbit& o) {
    // The orbit weights sum to 1 but the parent triangle has area 1/2: the centroid of "7" goes
    // from 0.225 to 0.1125.
    const double w = 0.5 * o.w;
    if (o.size == 1) {
        add(out, o.a, o.b, w);
    } else if (o.size == 3) {
        // The third area coordinate is implied as 1 - r - s. For a = 2/3, b = 1/6 the points are
        // (2/3, 1/6), (1/6, 2/3) and (1/6, 1/6).
        add(out, o.a, o.b, w);
        add(out, o.b, o.a, w);
        add(out, o.b, o.b, w);
    } else {
        const double p[6][2] = {{o.a, o.b}, {o.b, o.a}, {o.a, o.c},
                                {o.c, o.a}, {o.b, o.c}, {o.c, o.b}};
        for (const auto& q : p) add(out, q[0], q[1], w);
    }
}

}  // namespace

int qdrRule(const ElementType* type, const char* name, QdrRule* out) {
    if (type == nullptr || name == nullptr) return 0;
    // Built aside and copied only on success, which keeps *out as it was when no name matches.
    QdrRule rule{};
    // Tested before the family, since both families accept it.
    if (std::strcmp(name, "nos") == 0) {
        rule.name = "nos";
        rule.nodes = 1;
        rule.degree = -1;
        for (int k = 0; k < type->count; ++k) add(&rule, type->nodes[k][0], type->nodes[k][1], 0.0);
        *out = rule;
        return 1;
    }
    if (type->family == 0) {
        for (int g = 0; g < 4; ++g) {
            if (std::strcmp(name, kQuadNames[g]) != 0) continue;
            const Line& l = kGauss[g];
            rule.name = kQuadNames[g];
            // Gauss-Legendre with n points is exact to degree 2n - 1 in each variable: 3x3 gives
            // 5.
            rule.degree = 2 * l.count - 1;
            // s runs fastest: 2x2 yields (-,-), (-,+), (+,-), (+,+).
            for (int i = 0; i < l.count; ++i)
                for (int j = 0; j < l.count; ++j) add(&rule, l.x[i], l.x[j], l.w[i] * l.w[j]);
            *out = rule;
            return 1;
        }
        return 0;
    }
    for (const TriangleRule& t : kTriangles) {
        if (std::strcmp(name, t.name) != 0) continue;
        // Points to the table's literal rather than the caller's string, so the rule may outlive
        // the argument.
        rule.name = t.name;
        rule.degree = t.degree;
        for (int k = 0; k < t.orbits; ++k) addOrbit(&rule, t.orbit[k]);
        *out = rule;
        return 1;
    }
    return 0;
}

const char* const* qdrRuleNames(int family) { return family == 1 ? kTriangleNames : kQuadNames; }

const char* qdrTitle(const QdrRule& rule) {
    if (rule.nodes) return "nos nós";
    static const struct {
        const char* name;
        const char* title;
    } kTitles[] = {
        {"1x1", "regra 1×1"},         {"2x2", "regra 2×2"},         {"3x3", "regra 3×3"},
        {"4x4", "regra 4×4"},         {"1", "regra de 1 ponto"},    {"3", "regra de 3 pontos"},
        {"6", "regra de 6 pontos"},   {"7", "regra de 7 pontos"},   {"12", "regra de 12 pontos"},
    };
    // A zeroed rule has a null name and falls through to the empty title.
    for (const auto& t : kTitles)
        if (rule.name != nullptr && std::strcmp(rule.name, t.name) == 0) return t.title;
    return "";
}
