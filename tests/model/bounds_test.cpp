// Certified bounds of det J over the whole element, for every row of the table of element
// types: the Bernstein expansion itself, the bounds against a dense sampling, the verdict,
// a dip below zero that the grid misses, and the exact corner values of a bilinear element.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "element/certify/bezier.h"
#include "element/certify/bounds.h"
#include "element/certify/search.h"
#include "element/element.h"
#include "element/shape.h"
#include "element/grid/subdiv.h"
#include "tests/model/elements.h"

namespace {

struct Point {
    double x, y;
};
using Map = Point (*)(double r, double s);

// Elements are made by placing each node of a type at the image of its parametric position
// under a map; when the map lies in the type's space of functions, it is the element's map.
Point affine(double r, double s) { return {2.0 + 3.0 * r + 0.5 * s, -1.0 + 0.4 * r + 2.5 * s}; }
// A quadrilateral whose side s = -1 is shrunk to one point: det J = (1 + s) / 2 * 2.
Point collapsedSquare(double r, double s) { return {1.0 + r * (1.0 + s), 3.0 + 2.0 * s}; }
// A triangle whose side r = 0 is shrunk to one point: det J = 6 r (degree 2).
Point collapsedTriangle(double r, double s) { return {3.0 * r, 2.0 * r * s - 1.0}; }
// A triangle with its three corners on one line: det J = 0 everywhere (degree 1).
Point flatTriangle(double r, double s) { return {r + s, 2.0 * (r + s)}; }
// det J = 1 + 0.4 s^2: a whole line s = 0 of minima across the square.
Point valleySquare(double r, double s) { return {r * (1.0 + 0.4 * s * s), s}; }
// With z = r + i s: z - (z - z0)^2 + 0.3 conj(z), whose det J = |1 - 2 (z - z0)|^2 - 0.09 has
// its minimum -0.09 inside the parent element, at z0 + 1/2: (0.3, -0.2) on the square,
// (0.3, 0.3) on the triangle, where no cut ever falls.
Point pocket(double r, double s, double r0, double s0) {
    const double u = r - r0, v = s - s0;
    return {r - (u * u - v * v) + 0.3 * r, s - 2.0 * u * v - 0.3 * s};
}
Point pocketSquare(double r, double s) { return pocket(r, s, -0.2, -0.2); }
Point pocketTriangle(double r, double s) { return pocket(r, s, -0.2, 0.3); }

std::vector<Node> place(const ElementType& t, Map map) {
    std::vector<Node> nodes;
    for (int i = 0; i < t.count; ++i) {
        const Point p = map(t.nodes[i][0], t.nodes[i][1]);
        nodes.push_back({p.x, p.y});
    }
    return nodes;
}

// The affine element with every node moved by a small amount of its own.
std::vector<Node> distorted(const ElementType& t) { return distortedElement(t); }

// Clockwise: every determinant changes sign.
std::vector<Node> mirrored(const ElementType& t) {
    std::vector<Node> nodes = distorted(t);
    for (Node& n : nodes) n.x = -n.x;
    return nodes;
}

// Whether a parametric node lies on the boundary of the parent element.
bool onBoundary(const ElementType& t, int i) {
    const double r = t.nodes[i][0], s = t.nodes[i][1];
    if (t.family == 1) return r == 0 || s == 0 || std::fabs(1 - (r + s)) < 1e-12;
    return std::fabs(r) == 1 || std::fabs(s) == 1;
}

// The last node on the boundary reflected through the centre of the nodes: a quadrilateral
// ties itself into a bow, a side node crosses the element, a triangle turns over. (Nodes
// inside the element, as the centre of Q9 or T10, come after the boundary's.)
std::vector<Node> folded(const ElementType& t) {
    std::vector<Node> nodes = distorted(t);
    double cx = 0, cy = 0;
    for (const Node& n : nodes) cx += n.x / t.count, cy += n.y / t.count;
    int last = t.count - 1;
    while (last > 0 && !onBoundary(t, last)) --last;
    nodes[last] = {2 * cx - nodes[last].x, 2 * cy - nodes[last].y};
    return nodes;
}

struct Sampled {
    double min, max;
};

// det J at (N + 1)^2 points of the square, or the (N + 1)(N + 2) / 2 of the triangle.
Sampled sampleDense(const ElementType& t, const std::vector<Node>& nodes, int N) {
    Sampled out{HUGE_VAL, -HUGE_VAL};
    for (int i = 0; i <= N; ++i)
        for (int j = 0; j <= (t.family == 1 ? N - i : N); ++j) {
            const double r = t.family == 1 ? double(i) / N : -1.0 + 2.0 * i / N;
            const double s = t.family == 1 ? double(j) / N : -1.0 + 2.0 * j / N;
            const double d = t.detJ(nodes.data(), r, s);
            out.min = std::min(out.min, d);
            out.max = std::max(out.max, d);
        }
    return out;
}

// The squared diagonal of the nodes' bounding box.
double diagonal2(const std::vector<Node>& nodes) {
    double x0 = HUGE_VAL, x1 = -HUGE_VAL, y0 = HUGE_VAL, y1 = -HUGE_VAL;
    for (const Node& n : nodes) {
        x0 = std::min(x0, n.x), x1 = std::max(x1, n.x);
        y0 = std::min(y0, n.y), y1 = std::max(y1, n.y);
    }
    return (x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0);
}

DetBounds boundsOf(const ElementType& t, const std::vector<Node>& nodes) {
    DetBounds b;
    EXPECT_EQ(bdsCompute(&t, nodes.data(), &b), 1);
    return b;
}

}  // namespace

// The expansion is det J itself: its value agrees with the shape functions' determinant at
// points all over the parent element, for distorted and folded elements of every type.
TEST(Bounds, ExpansionIsTheDeterminant) {
    for (int k = 0; k < shpNumTypes; ++k) {
        const ElementType& t = shpTypes[k];
        SCOPED_TRACE(t.name);
        ASSERT_LE(bezDetDegree(&t), kBezMaxDegree);
        for (const std::vector<Node>& nodes : {distorted(t), folded(t)}) {
            BezDetJ det;
            ASSERT_EQ(bezExpandDetJ(&t, nodes.data(), &det), 1);
            const int d = det.degree;
            EXPECT_EQ(d, bezDetDegree(&t));
            EXPECT_EQ(det.family, t.family);
            // The rounding bound is positive and far below det J's own size.
            double largest = 0.0;
            for (double c : det.coefs) largest = std::max(largest, std::fabs(c));
            EXPECT_GT(det.error, 0.0);
            EXPECT_LT(det.error, 1e-12 * largest);
            for (int i = 0; i <= 7; ++i)
                for (int j = 0; j <= 7; ++j) {
                    double r = -1 + 2 * (i + 0.31) / 8.0, s = -1 + 2 * (j + 0.17) / 8.0;
                    if (t.family == 1) {
                        r = (i + 0.31) / 9.0;
                        s = (j + 0.17) / 9.0 * (1 - r);
                    }
                    const double want = t.detJ(nodes.data(), r, s);
                    const double got =
                        std::ldexp(bezEvaluate(t.family, d, det.coefs, r, s), 2 * det.shift);
                    EXPECT_NEAR(got, want, 1e-12 * 16)
                        << "at " << r << ", " << s;
                }
        }
    }
}

// The table of types is the one place of the node order: a row whose nodes are listed in the
// opposite order, with its shape functions renumbered alike, expands to the same det J (each
// coefficient within the two carried rounding bounds of the row's own) on the nodes listed
// alike, for every type; a row with a node off the lattice of its degree, or two nodes on one
// point of it, is refused.
namespace {
ElementType reversedRow;
void reversedFunctions(double r, double s, double* n) {
    double own[kShpMaxNodes];
    shpTypeOf(reversedRow.count)->functions(r, s, own);
    for (int i = 0; i < reversedRow.count; ++i) n[i] = own[reversedRow.count - 1 - i];
}
}  // namespace

TEST(Bounds, ExpansionFollowsTheTable) {
    for (int k = 0; k < shpNumTypes; ++k) {
        const ElementType& t = shpTypes[k];
        SCOPED_TRACE(t.name);
        reversedRow = t;
        reversedRow.functions = reversedFunctions;
        for (int i = 0; i < t.count; ++i)
            for (int c = 0; c < 2; ++c) reversedRow.nodes[i][c] = t.nodes[t.count - 1 - i][c];
        for (const std::vector<Node>& nodes : {distorted(t), folded(t)}) {
            const std::vector<Node> reversed(nodes.rbegin(), nodes.rend());
            BezDetJ own, other;
            ASSERT_EQ(bezExpandDetJ(&t, nodes.data(), &own), 1);
            ASSERT_EQ(bezExpandDetJ(&reversedRow, reversed.data(), &other), 1);
            ASSERT_EQ(other.degree, own.degree);
            ASSERT_EQ(other.shift, own.shift);
            for (int i = 0; i < kBezMaxCoefs; ++i)
                EXPECT_LE(std::fabs(other.coefs[i] - own.coefs[i]), own.error + other.error)
                    << "coefficient " << i;
            for (int node = 0; node < t.count; ++node) {
                BezNodeDetJ a, b;
                ASSERT_EQ(bezExpandNodeDetJ(&t, nodes.data(), node, &a), 1);
                ASSERT_EQ(bezExpandNodeDetJ(&reversedRow, reversed.data(), t.count - 1 - node, &b),
                          1);
                for (int i = 0; i < kBezMaxCoefs; ++i) {
                    EXPECT_LE(std::fabs(b.base[i] - a.base[i]), a.baseError + b.baseError);
                    EXPECT_LE(std::fabs(b.slopeX[i] - a.slopeX[i]), a.slopeXError + b.slopeXError);
                }
            }
        }
        ElementType off = t;
        off.nodes[t.count - 1][0] += 0.1;
        BezDetJ det;
        EXPECT_EQ(bezExpandDetJ(&off, distorted(t).data(), &det), 0);
        ElementType twice = t;
        twice.nodes[1][0] = t.nodes[0][0], twice.nodes[1][1] = t.nodes[0][1];
        EXPECT_EQ(bezExpandDetJ(&twice, distorted(t).data(), &det), 0);
    }
}

// Over every type and a table of shapes, the bounds enclose det J at 1000 x 1000 points, the
// values they report are values of det J at the points they report, and bound and value meet
// within 1e-9 of max |det J| (or the degenerate tolerance, or twice the rounding bound, where
// the search may end first); the dense sampling's extremes lie within its own resolution of
// them. The degenerate tolerance is 1e-12 of the squared diagonal of the nodes' bounding box.
TEST(Bounds, EncloseDenseSamplingOfEveryType) {
    struct Shape {
        const char* name;
        std::vector<Node> (*make)(const ElementType&);
        BdsVerdict verdict;
        bool (*applies)(const ElementType&);
        bool knownMin = false;     // the minimum's place is known: minAt of the family
        double minAt[2][2] = {};
    };
    auto all = [](const ElementType&) { return true; };
    auto curved = [](const ElementType& t) { return t.degree >= 2; };
    auto curvedSquares = [](const ElementType& t) { return t.family == 0 && t.degree >= 2; };
    const Shape shapes[] = {
        {"affine", [](const ElementType& t) { return place(t, affine); }, kBdsValid, all},
        {"distorted", distorted, kBdsValid, all},
        {"mirrored", mirrored, kBdsClockwise, all},
        // A T3 does not fold: reflected, its one corner turns it over, det J < 0 everywhere.
        {"folded", folded, kBdsInvalid, [](const ElementType& t) { return t.count != 3; }},
        {"turned over", folded, kBdsClockwise, [](const ElementType& t) { return t.count == 3; }},
        {"collapsed side",
         [](const ElementType& t) {
             return place(t, t.family == 0 ? collapsedSquare
                                           : t.degree >= 2 ? collapsedTriangle : flatTriangle);
         },
         kBdsDegenerate, all},
        {"valley", [](const ElementType& t) { return place(t, valleySquare); }, kBdsValid,
         curvedSquares},
        {"pocket",
         [](const ElementType& t) {
             return place(t, t.family == 0 ? pocketSquare : pocketTriangle);
         },
         kBdsInvalid, curved, true, {{0.3, -0.2}, {0.3, 0.3}}},
    };
    for (int k = 0; k < shpNumTypes; ++k) {
        const ElementType& t = shpTypes[k];
        for (const Shape& shape : shapes) {
            if (!shape.applies(t)) continue;
            SCOPED_TRACE(std::string(t.name) + " " + shape.name);
            const std::vector<Node> nodes = shape.make(t);
            const DetBounds b = boundsOf(t, nodes);
            const Sampled dense = sampleDense(t, nodes, 1000);
            const double scale = std::max(std::fabs(dense.min), std::fabs(dense.max));
            const double rounding = 1e-12 * std::max(scale, 1.0);
            EXPECT_EQ(b.converged, 1);
            EXPECT_LE(b.lower, dense.min + rounding);
            EXPECT_GE(b.upper, dense.max - rounding);
            const double gap = std::max({1e-9 * scale, b.tolerance, 2 * b.errorBound});
            EXPECT_LE(b.minValue - b.lower, gap);
            EXPECT_LE(b.upper - b.maxValue, gap);
            EXPECT_NEAR(t.detJ(nodes.data(), b.minR, b.minS), b.minValue, rounding);
            EXPECT_NEAR(t.detJ(nodes.data(), b.maxR, b.maxS), b.maxValue, rounding);
            EXPECT_NEAR(b.tolerance, 1e-12 * diagonal2(nodes), 1e-6 * b.tolerance);
            EXPECT_EQ(b.inRange, 1);
            EXPECT_LE(dense.min - b.lower, 1e-5 * scale + rounding);
            EXPECT_LE(b.upper - dense.max, 1e-5 * scale + rounding);
            EXPECT_EQ(bdsVerdict(b), shape.verdict);
            if (shape.knownMin) {
                EXPECT_NEAR(b.minR, shape.minAt[t.family][0], 1e-4);
                EXPECT_NEAR(b.minS, shape.minAt[t.family][1], 1e-4);
                EXPECT_LE(b.lower, -0.09 + rounding);
                EXPECT_LE(b.minValue, -0.09 + gap);
            }
        }
    }
}

// The top mid-side node of a square Q8 pulled down almost onto the bottom side and a little
// aside: every sample of the n = 10 grid is positive, yet det J dips below zero between them.
TEST(Bounds, DipBetweenSamplesIsFound) {
    const Node q8[] = {{1, 1}, {9, 1}, {9, 9}, {1, 9}, {5, 1}, {9, 5}, {5.4, 1.05}, {1, 5}};
    elmNumNodes = 8;
    std::copy(std::begin(q8), std::end(q8), elmNodes);
    ASSERT_EQ(sdvSetNumDiv(10), 1);
    sdvRebuild();
    EXPECT_GT(sdvDetMin, 0.0);
    ASSERT_EQ(bdsBounds.ok, 1);
    EXPECT_LT(bdsBounds.lower, -0.06);
    EXPECT_LT(bdsBounds.minValue, -0.06);
    EXPECT_EQ(bdsVerdict(bdsBounds), kBdsInvalid);
    double ratio = 0;
    ASSERT_EQ(bdsRatio(bdsBounds, &ratio), 1);
    EXPECT_LT(ratio, 0.0);
    // Without an element the bounds are gone with it.
    elmNumNodes = 0;
    sdvRebuild();
    EXPECT_EQ(bdsBounds.ok, 0);
    EXPECT_EQ(bdsVerdict(bdsBounds), kBdsNone);
}

// det J of a Q4 is bilinear: its coefficients are its corner values, and its bounds the
// smallest and largest of them widened by the rounding bound, with no cut at all.
TEST(Bounds, BilinearBoundsAreCornerValues) {
    const ElementType* q4 = shpTypeOf(4);
    ASSERT_NE(q4, nullptr);
    const std::vector<std::vector<Node>> elements = {
        {{1, 1}, {9, 2}, {7, 7}, {2, 9}},                 // q4-distorted.dat
        {{0, 0}, {4, 0}, {0.5, 0.7}, {0, 3}},             // re-entrant corner: det J < 0 there
        {{0.01, 0.03}, {1.27, -0.4}, {2.2, 1.9}, {-0.3, 1.11}},
    };
    for (const std::vector<Node>& nodes : elements) {
        double lo = HUGE_VAL, hi = -HUGE_VAL;
        for (int i = 0; i < q4->count; ++i) {
            const double d = q4->detJ(nodes.data(), q4->nodes[i][0], q4->nodes[i][1]);
            lo = std::min(lo, d);
            hi = std::max(hi, d);
        }
        const DetBounds b = boundsOf(*q4, nodes);
        const double scale = std::max(std::fabs(lo), std::fabs(hi));
        EXPECT_NEAR(b.minValue, lo, 1e-14 * scale);
        EXPECT_NEAR(b.maxValue, hi, 1e-14 * scale);
        EXPECT_LE(b.lower, b.minValue - b.errorBound);
        EXPECT_GE(b.lower, b.minValue - 2 * b.errorBound);
        EXPECT_GE(b.upper, b.maxValue + b.errorBound);
        EXPECT_LE(b.upper, b.maxValue + 2 * b.errorBound);
        EXPECT_GT(b.errorBound, 0.0);
        EXPECT_LT(b.errorBound, 1e-14 * scale);
        EXPECT_EQ(b.cuts, 0);
    }
}

// det J = 2 (r + s)^2 on a Q8 (x = (r + s)^2 / 2, y = s^2 - r^2): zero along the whole
// diagonal r + s = 0, where no cut along r or s ever separates the pieces from the zeros. The
// search stops at its limit and says so; the bounds still hold, and without a certified sign
// the verdict is undecided.
TEST(Bounds, LimitOnTheCutsIsReported) {
    const ElementType* q8 = shpTypeOf(8);
    ASSERT_NE(q8, nullptr);
    std::vector<Node> nodes;
    for (int i = 0; i < q8->count; ++i) {
        const double r = q8->nodes[i][0], s = q8->nodes[i][1];
        nodes.push_back({(r + s) * (r + s) / 2, s * s - r * r});
    }
    const DetBounds b = boundsOf(*q8, nodes);
    const Sampled dense = sampleDense(*q8, nodes, 1000);
    EXPECT_EQ(b.converged, 0);
    EXPECT_LE(b.lower, dense.min);
    EXPECT_GE(b.upper, dense.max - 1e-12);
    EXPECT_NEAR(b.minValue, 0.0, 1e-12);
    EXPECT_LT(b.lower, -b.tolerance);
    EXPECT_GT(b.lower, -1e-3);   // the cuts made still narrowed the gap
    EXPECT_EQ(bdsVerdict(b), kBdsUndecided);
}

// What cannot be bounded is refused: no type, and coordinates that are not numbers. Finite
// coordinates are bounded however large: a square of side 1e200, whose det J overflows, is
// valid with a ratio of 1, and its figures are out of the range of doubles.
TEST(Bounds, RefusesWhatItCannotBound) {
    DetBounds b;
    EXPECT_EQ(bdsCompute(nullptr, elmNodes, &b), 0);
    EXPECT_EQ(b.ok, 0);
    EXPECT_EQ(bdsVerdict(b), kBdsNone);
    double ratio = 0.0;
    EXPECT_EQ(bdsRatio(b, &ratio), 0);
    for (double bad : {HUGE_VAL, std::nan("")}) {
        const Node nodes[] = {{0, 0}, {1, 0}, {1, 1}, {0, bad}};
        EXPECT_EQ(bdsCompute(shpTypeOf(4), nodes, &b), 0);
        EXPECT_EQ(bdsVerdict(b), kBdsNone);
    }
    const Node huge[] = {{0, 0}, {1e200, 0}, {1e200, 1e200}, {0, 1e200}};
    ASSERT_EQ(bdsCompute(shpTypeOf(4), huge, &b), 1);
    EXPECT_EQ(bdsVerdict(b), kBdsValid);
    EXPECT_EQ(b.inRange, 0);
    ASSERT_EQ(bdsRatio(b, &ratio), 1);
    EXPECT_NEAR(ratio, 1.0, 1e-14);
}

// The verdict alone is the verdict of the whole bounds, on random distorted elements of every
// type (some of them invalid, a fifth mirrored, a few nearly flat) and on the flat and
// coincident ones.
TEST(Bounds, DecideGivesTheVerdictOfTheBounds) {
    std::mt19937 rng(28);
    for (int k = 0; k < shpNumTypes; ++k) {
        const ElementType& t = shpTypes[k];
        SCOPED_TRACE(t.name);
        int verdicts[6] = {};
        for (int n = 0; n < 2000; ++n) {
            std::vector<Node> nodes = randomElement(t, rng, 0.2 + 0.15 * (n % 4));
            if (n % 5 == 0)   // mirrored: clockwise, or folded the other way
                for (Node& p : nodes) p.x = -p.x;
            if (n % 97 == 0) nodes.assign(t.count, Node{0.25, 0.5});
            if (n % 89 == 0)
                for (Node& p : nodes) p.y = 2.0 * p.x + 1.0;
            const DetBounds b = boundsOf(t, nodes);
            ASSERT_EQ(bdsDecide(&t, nodes.data()), bdsVerdict(b)) << n;
            ++verdicts[bdsVerdict(b)];
        }
        EXPECT_GT(verdicts[kBdsValid], 500);
        if (t.count == 3) {
            EXPECT_EQ(verdicts[kBdsInvalid], 0);   // det J is constant: a T3 turns over, never folds
        } else {
            EXPECT_GT(verdicts[kBdsInvalid], 50);
        }
        EXPECT_GT(verdicts[kBdsDegenerate], 10);
        EXPECT_GT(verdicts[kBdsClockwise], 50);
    }
    EXPECT_EQ(bdsDecide(nullptr, nullptr), kBdsNone);
    const Node bad[3] = {{0, 0}, {1, 0}, {0, NAN}};
    EXPECT_EQ(bdsDecide(shpTypeOf(3), bad), kBdsNone);
}

// det J zero everywhere reads degenerate, for every type, with its nodes on two points (every
// choice of which node goes where) or on one line, wherever the element lies: never undecided
// with a search that met its end.
TEST(Bounds, ZeroEverywhereReadsDegenerate) {
    for (int k = 0; k < shpNumTypes; ++k) {
        const ElementType& t = shpTypes[k];
        SCOPED_TRACE(t.name);
        int cases = 0, degenerate = 0;
        for (double offset : {0.0, 1.0, 1e3, 1e6, 1e9, -1e9}) {
            for (int mask = 1; mask < (1 << t.count); mask += (mask < 64 ? 1 : 37)) {
                std::vector<Node> nodes;
                for (int i = 0; i < t.count; ++i)
                    nodes.push_back((mask >> i & 1) ? Node{offset + 1, offset + 1}
                                                    : Node{offset, offset});
                const DetBounds b = boundsOf(t, nodes);
                ++cases;
                degenerate += bdsVerdict(b) == kBdsDegenerate;
                EXPECT_EQ(bdsDecide(&t, nodes.data()), bdsVerdict(b));
            }
            // On the line y = 3 x - 2, at integer steps along it (held exactly at any offset).
            std::vector<Node> nodes;
            for (int i = 0; i < t.count; ++i)
                nodes.push_back({offset + (i * 7) % 10, offset + 3 * ((i * 7) % 10) - 2});
            ++cases;
            degenerate += bdsVerdict(boundsOf(t, nodes)) == kBdsDegenerate;
        }
        EXPECT_EQ(degenerate, cases);
    }
}

// The work budget of a call within another: under a budget of a few cuts the bounds of a
// nearly flat element end early and say so (not converged, no wrong claim), and the verdict
// alone on an element whose search needs many cuts is undecided; outside it the same element is
// bounded in full.
TEST(Bounds, BudgetEndsTheSearchAndSaysSo) {
    const ElementType& q8 = *shpTypeOf(8);
    // det J = 2 (r + s)^2: zero along a diagonal, so the search runs to its limit on the cuts.
    const std::vector<Node> diagonal = {{2, 0}, {0, 0}, {2, 0}, {0, 0},
                                        {0.5, 1}, {0.5, -1}, {0.5, 1}, {0.5, -1}};
    const std::vector<Node> nearlyFlat = {{1, 1}, {9, 1}, {9, 9}, {1, 9},
                                          {5, 1}, {9, 5}, {5.4, 1.1}, {1, 5}};
    {
        SrchBudget budget(5);
        DetBounds b;
        ASSERT_EQ(bdsCompute(&q8, nearlyFlat.data(), &b), 1);
        EXPECT_EQ(b.converged, 0);
        EXPECT_LE(b.cuts, 5);
        EXPECT_EQ(budget.ended(), 1);
        // Valid, proven or not yet: no other claim.
        EXPECT_TRUE(bdsVerdict(b) == kBdsValid || bdsVerdict(b) == kBdsUndecided);
    }
    {
        SrchBudget budget(0);
        EXPECT_EQ(bdsDecide(&q8, diagonal.data()), kBdsUndecided);
    }
    const DetBounds full = boundsOf(q8, nearlyFlat);
    EXPECT_EQ(full.converged, 1);
    EXPECT_EQ(bdsVerdict(full), kBdsValid);
    // Nested budgets: work is charged to both, and the inner one ends first.
    SrchBudget outer(100);
    {
        SrchBudget inner(10);
        EXPECT_EQ(srchCharge(8), 1);
        EXPECT_EQ(srchCharge(8), 0);
        EXPECT_EQ(inner.ended(), 1);
    }
    EXPECT_EQ(outer.ended(), 0);
    EXPECT_EQ(srchCharge(80), 1);
    EXPECT_EQ(srchCharge(8), 0);
    EXPECT_EQ(srchBudgetEnded(), 1);
}
