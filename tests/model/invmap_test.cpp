// The probe: every parametric point of the parent element that maps to a world point, found
// whatever the grid's n, on valid, folded, squeezed and far-off elements; points just outside
// proven outside.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "element/certify/search.h"
#include "element/element.h"
#include "element/numtext.h"
#include "element/probe/invmap.h"
#include "element/shape.h"
#include "element/grid/subdiv.h"
#include "tests/model/elements.h"

namespace {

struct Param {
    double r, s;
};

void load(const std::vector<Node>& nodes, double offset = 0.0) {
    for (std::size_t i = 0; i < nodes.size(); ++i)
        elmNodes[i] = {nodes[i].x + offset, nodes[i].y + offset};
    elmNumNodes = static_cast<int>(nodes.size());
    sdvRebuild();
}

const ElementType& loaded() { return *shpTypeOf(elmNumNodes); }

Node image(Param p) {
    Node n;
    loaded().position(elmNodes, p.r, p.s, &n.x, &n.y);
    return n;
}

double sizeOfLoaded() {
    double x0 = elmNodes[0].x, x1 = x0, y0 = elmNodes[0].y, y1 = y0;
    for (int i = 1; i < elmNumNodes; ++i) {
        x0 = std::min(x0, elmNodes[i].x), x1 = std::max(x1, elmNodes[i].x);
        y0 = std::min(y0, elmNodes[i].y), y1 = std::max(y1, elmNodes[i].y);
    }
    return std::max(x1 - x0, y1 - y0);
}

// The lattice of m divisions a side: the square -1..1, or the points of the parent triangle.
std::vector<Param> lattice(const ElementType& t, int m) {
    std::vector<Param> points;
    for (int i = 0; i <= m; ++i)
        for (int j = 0; j <= (t.family == 1 ? m - i : m); ++j)
            points.push_back(t.family == 1 ? Param{double(i) / m, double(j) / m}
                                           : Param{-1.0 + 2.0 * i / m, -1.0 + 2.0 * j / m});
    return points;
}

// The loaded nodes less node 1, so that an element far from the origin keeps its digits.
std::vector<Node> relativeNodes() {
    std::vector<Node> nodes;
    for (int i = 0; i < elmNumNodes; ++i)
        nodes.push_back({elmNodes[i].x - elmNodes[0].x, elmNodes[i].y - elmNodes[0].y});
    return nodes;
}

// How far the image of (r, s) lies from (x, y).
double gapTo(Param p, double x, double y) {
    Node at;
    loaded().position(relativeNodes().data(), p.r, p.s, &at.x, &at.y);
    return std::hypot(at.x - (x - elmNodes[0].x), at.y - (y - elmNodes[0].y));
}

// What every answer promises: inside lists 1..kInvMaxPoints points of the parent element,
// each mapping within 1e-9 of the size to (x, y), with det J there; other answers list none.
::testing::AssertionResult keepsItsWord(const InvResult& res, double x, double y) {
    if (res.answer != kInvInside)
        return res.count == 0 && res.more == 0 ? ::testing::AssertionSuccess()
                                               : ::testing::AssertionFailure() << "points listed";
    if (res.count < 1 || res.count > kInvMaxPoints)
        return ::testing::AssertionFailure() << "count " << res.count;
    const ElementType& t = loaded();
    for (int k = 0; k < res.count; ++k) {
        const InvPoint& p = res.points[k];
        const bool within = t.family == 1 ? p.r >= 0 && p.s >= 0 && p.r + p.s <= 1 + 1e-15
                                          : std::fabs(p.r) <= 1 && std::fabs(p.s) <= 1;
        const double det = t.detJ(relativeNodes().data(), p.r, p.s);
        if (!within || gapTo({p.r, p.s}, x, y) > 1e-9 * sizeOfLoaded() ||
            std::fabs(p.det - det) > 1e-9 * std::fabs(det) + 1e-12)
            return ::testing::AssertionFailure() << "point " << p.r << ", " << p.s;
    }
    return ::testing::AssertionSuccess();
}

bool lists(const InvResult& res, Param p, double tolerance) {
    for (int k = 0; k < res.count; ++k)
        if (std::fabs(res.points[k].r - p.r) <= tolerance &&
            std::fabs(res.points[k].s - p.s) <= tolerance)
            return true;
    return false;
}

bool same(const InvResult& a, const InvResult& b) {
    if (a.answer != b.answer || a.count != b.count || a.more != b.more) return false;
    for (int k = 0; k < a.count; ++k)
        if (a.points[k].r != b.points[k].r || a.points[k].s != b.points[k].s ||
            a.points[k].det != b.points[k].det)
            return false;
    return true;
}

// Node 9 (index 8) of a straight T10 slid along side 3-1 towards node 1 until dx/dr at node 1
// is 1e-6 of the largest det J: valid, det J = 10 (10 + d dN9/dr) with dN9/dr from -9 at
// node 1 to 3.5.
std::vector<Node> nearlySingularT10() {
    const double d = 10.0 * (1.0 - 1e-6) / (9.0 + 3.5e-6);
    std::vector<Node> nodes;
    for (const auto& p : shpTypeOf(10)->nodes) nodes.push_back({10.0 * p[0], 10.0 * p[1]});
    nodes[8].x += d;
    return nodes;
}

class InvMap : public ::testing::Test {
protected:
    void TearDown() override {
        elmNumNodes = 0;
        sdvSetNumDiv(10);
    }
};

}  // namespace

// A dense lattice mapped forward is found again: every point inside, its own (r, s) among
// those listed, and the same answers, to the bit, at every n. squeezed counts the lattice
// points onto which a whole segment of the parent element maps (more than can be listed).
TEST_F(InvMap, LatticeOfHardElementsIsFoundAtEveryN) {
    struct Case {
        const char* name;
        std::vector<Node> nodes;
        int squeezed;
    };
    const std::vector<Case> cases = {
        // x = 5 - 5 r s, y = 5 + 5 s: the side s = 0 of the parent square all maps to (5, 5).
        {"bow-tie Q4", {{0, 0}, {10, 0}, {0, 10}, {10, 10}}, 101},
        // Top side pulled below the bottom one: det J changes sign along r = -1/3, a line that
        // all maps to one point.
        {"folded Q8", {{1, 1}, {9, 1}, {9, 9}, {1, 9}, {5, 1}, {9, 5}, {5, 0}, {1, 5}}, 0},
        {"Q9 with its centre node far off",
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 0}, {10, 5}, {5, 10}, {0, 5}, {1000, 1000}}, 0},
        {"nearly singular T10", nearlySingularT10(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.nodes);
        const std::vector<Param> points = lattice(loaded(), loaded().family == 1 ? 140 : 100);
        ASSERT_GE(points.size(), 10000u);
        std::vector<InvResult> first;
        for (int n : {2, 10, 100}) {
            SCOPED_TRACE("n = " + std::to_string(n));
            ASSERT_EQ(sdvSetNumDiv(n), 1);
            int misses = 0, squeezed = 0, changed = 0;
            for (std::size_t k = 0; k < points.size(); ++k) {
                const Node x = image(points[k]);
                InvResult res;
                invProbe(x.x, x.y, &res);
                ASSERT_TRUE(keepsItsWord(res, x.x, x.y)) << points[k].r << ", " << points[k].s;
                if (res.answer != kInvInside || (!res.more && !lists(res, points[k], 1e-9)))
                    ++misses;
                squeezed += res.more;
                if (n == 2)
                    first.push_back(res);
                else
                    changed += !same(res, first[k]);
            }
            EXPECT_EQ(misses, 0);
            EXPECT_EQ(squeezed, c.squeezed);
            EXPECT_EQ(changed, 0);
        }
    }
}

// The T10 above is what it claims to be: det J positive, its smallest value 1e-6 of its
// largest.
TEST_F(InvMap, NearlySingularT10IsValid) {
    load(nearlySingularT10());
    const double corner = loaded().detJ(elmNodes, 1.0, 0.0);
    const double largest = loaded().detJ(elmNodes, 4.0 / 9.0, 0.0);
    EXPECT_GT(corner, 0.0);
    EXPECT_NEAR(corner / largest, 1e-6, 1e-9);
    for (const Param& p : lattice(loaded(), 60)) {
        EXPECT_GE(loaded().detJ(elmNodes, p.r, p.s), corner);
        EXPECT_LE(loaded().detJ(elmNodes, p.r, p.s), largest);
    }
}

// Every node, corners and side nodes alike, of a valid element of every type, near the
// origin and 1e8 away from it, and the corner of the nearly singular T10 where det J almost
// vanishes, is inside and gives back its own parametric point: nothing is lost a hair
// outside.
TEST_F(InvMap, NodesGiveBackTheirParametricPoints) {
    for (int k = 0; k < shpNumTypes; ++k) {
        const ElementType& t = shpTypes[k];
        for (double offset : {0.0, 1e8}) {
            SCOPED_TRACE(std::string(t.name) + " + " + std::to_string(offset));
            load(distortedElement(t), offset);
            for (int i = 0; i < t.count; ++i) {
                InvResult res;
                ASSERT_EQ(invProbe(elmNodes[i].x, elmNodes[i].y, &res), kInvInside) << i;
                EXPECT_EQ(res.count, 1);
                EXPECT_TRUE(lists(res, {t.nodes[i][0], t.nodes[i][1]}, 1e-12)) << "node " << i;
            }
        }
    }
    load(nearlySingularT10());
    InvResult res;
    ASSERT_EQ(invProbe(elmNodes[0].x, elmNodes[0].y, &res), kInvInside);
    EXPECT_EQ(res.count, 1);
    EXPECT_TRUE(lists(res, {1.0, 0.0}, 1e-12));
}

// How far a parametric point lies within the parent element: 0 on its boundary.
double depthIn(const ElementType& t, const InvPoint& p) {
    if (t.family == 1) return std::min({p.r, p.s, 1 - p.r - p.s});
    return 1 - std::max(std::fabs(p.r), std::fabs(p.s));
}

// Points at 1e-6 of the size beyond a side of a valid element are outside and those as far
// within are inside, at the origin and 1e8 away from it; a point a hair (1e-10) beyond is
// inside, taken onto the side. The sides run anticlockwise, so the outward normal is the
// tangent turned clockwise.
TEST_F(InvMap, PointsByTheBoundaryAreOnTheirSide) {
    struct Shift {
        double by;
        InvAnswer want;
    };
    const Shift shifts[] = {{1e-6, kInvOutside}, {-1e-6, kInvInside}, {1e-10, kInvInside}};
    using Sides = std::vector<std::vector<double>>;   // start and direction, parametric
    const Sides triangle = {{0, 0, 1, 0}, {1, 0, -1, 1}, {0, 1, 0, -1}};
    const Sides square = {{-1, -1, 2, 0}, {1, -1, 0, 2}, {1, 1, -2, 0}, {-1, 1, 0, -2}};
    for (int k = 0; k < shpNumTypes; ++k) {
        const ElementType& t = shpTypes[k];
        for (double offset : {0.0, 1e8}) {
            SCOPED_TRACE(std::string(t.name) + " + " + std::to_string(offset));
            load(distortedElement(t), offset);
            const double size = sizeOfLoaded();
            for (const auto& side : t.family == 1 ? triangle : square)
                for (int j = 1; j < 8; ++j) {
                    const Param on{side[0] + j / 8.0 * side[2], side[1] + j / 8.0 * side[3]};
                    const Node b = image(on);
                    const Node c = image({on.r + 1e-7 * side[2], on.s + 1e-7 * side[3]});
                    const double len = std::hypot(c.x - b.x, c.y - b.y);
                    const double nx = (c.y - b.y) / len, ny = -(c.x - b.x) / len;
                    for (const Shift& d : shifts) {
                        if (offset != 0.0 && d.by == 1e-10) continue;   // below the digits there
                        const double x = b.x + d.by * size * nx, y = b.y + d.by * size * ny;
                        InvResult res;
                        EXPECT_EQ(invProbe(x, y, &res), d.want) << on.r << ", " << on.s << " by "
                                                                << d.by;
                        EXPECT_TRUE(keepsItsWord(res, x, y));
                        if (d.want != kInvInside) continue;
                        EXPECT_EQ(res.count, 1);
                        if (d.by == 1e-10) {
                            EXPECT_TRUE(lists(res, on, 1e-8));
                            EXPECT_LE(depthIn(t, res.points[0]), 1e-15);
                        }
                    }
                }
        }
    }
}

// The interior of every type of element 1e8 away from the origin is found, to the digits
// the coordinates have there (about 1e-8: points of the boundary may round to outside).
TEST_F(InvMap, FarFromTheOriginInteriorPointsAreFound) {
    for (int k = 0; k < shpNumTypes; ++k) {
        const ElementType& t = shpTypes[k];
        SCOPED_TRACE(t.name);
        load(distortedElement(t), 1e8);
        for (const Param& p : lattice(t, 20)) {
            if (depthIn(t, {p.r, p.s, 0.0}) < 1e-3) continue;
            const Node x = image(p);
            InvResult res;
            ASSERT_EQ(invProbe(x.x, x.y, &res), kInvInside) << p.r << ", " << p.s;
            EXPECT_EQ(res.count, 1);
            EXPECT_TRUE(lists(res, p, 1e-6)) << p.r << ", " << p.s;
        }
    }
}

// A Q4 shaped like an arrowhead folds over its inward corner: the notch beyond node 3 is
// covered twice, once each way round, and both points are given; invLocate gives the first.
TEST_F(InvMap, FoldedElementListsBothPoints) {
    load({{0, 0}, {10, 0}, {2, 2}, {0, 10}});
    InvResult res;
    ASSERT_EQ(invProbe(3.0, 3.0, &res), kInvInside);
    ASSERT_EQ(res.count, 2);
    EXPECT_EQ(res.more, 0);
    EXPECT_TRUE(keepsItsWord(res, 3.0, 3.0));
    EXPECT_TRUE(lists(res, {0.0, 0.0}, 1e-12));
    EXPECT_TRUE(lists(res, {0.5, 0.5}, 1e-12));
    EXPECT_GT(res.points[0].det, 0.0);
    EXPECT_LT(res.points[1].det, 0.0);
    double r, s, det;
    ASSERT_EQ(invLocate(3.0, 3.0, &r, &s, &det), 1);
    EXPECT_EQ(r, res.points[0].r);
    EXPECT_EQ(s, res.points[0].s);
    EXPECT_EQ(det, res.points[0].det);
    // Within the arrowhead, away from the notch, one point; beyond it none.
    EXPECT_EQ(invProbe(1.0, 1.0, &res), kInvInside);
    EXPECT_EQ(res.count, 1);
    EXPECT_EQ(invProbe(4.0, 4.0, &res), kInvOutside);
}

// A Q4 squeezed flat onto the segment 0..10 of the x axis (det J = 0 everywhere): a point of
// the segment is the image of a whole segment of the parent element; a point 1.5e-9 of the
// size off it, beyond a root's tolerance yet within the margin of the pieces' enclosures,
// cannot be settled on pieces where det J vanishes and is undecided, not outside; points
// clear of it are outside.
TEST_F(InvMap, FlatElementAnswersAllThreeWays) {
    load({{0, 0}, {10, 0}, {10, 0}, {0, 0}});
    struct Case {
        double x, y;
        InvAnswer want;
    };
    for (const Case& c : {Case{5, 0, kInvInside}, Case{10, 0, kInvInside},
                          Case{5, 1.5e-8, kInvUndecided}, Case{5, 1, kInvOutside},
                          Case{11, 0, kInvOutside}}) {
        InvResult res;
        EXPECT_EQ(invProbe(c.x, c.y, &res), c.want) << c.x << ", " << c.y;
        EXPECT_TRUE(keepsItsWord(res, c.x, c.y));
        if (c.want == kInvInside) {
            EXPECT_EQ(res.more, 1);
        }
    }
}

// Samples of an n = 7 grid of every type are found at their own parametric points with their
// own det J; far points are outside, as is everything without an element or without a grid,
// and invLocate then leaves its places alone.
TEST_F(InvMap, GridSamplesAndPointsWithoutAnElement) {
    for (int k = 0; k < shpNumTypes; ++k) {
        const ElementType& t = shpTypes[k];
        SCOPED_TRACE(t.name);
        load(distortedElement(t));
        ASSERT_EQ(sdvSetNumDiv(7), 1);
        for (int i = 0; i <= 7; ++i)
            for (int j = 0; j <= (t.family == 1 ? i : 7); ++j) {
                const Sample& p = sdvGrid[i][j];
                const Param want = t.family == 1 ? Param{double(i - j) / 7, double(j) / 7}
                                                 : Param{-1.0 + 2.0 * i / 7, -1.0 + 2.0 * j / 7};
                InvResult res;
                ASSERT_EQ(invProbe(p.x, p.y, &res), kInvInside) << i << "," << j;
                ASSERT_EQ(res.count, 1);
                EXPECT_TRUE(lists(res, want, 1e-9)) << i << "," << j;
                EXPECT_NEAR(res.points[0].det, p.detJ, 1e-9 * std::fabs(p.detJ));
            }
        InvResult res;
        EXPECT_EQ(invProbe(100.0, -50.0, &res), kInvOutside);
        EXPECT_EQ(res.count, 0);
    }
    double r = 7, s = 7, det = 7;
    sdvRelease();
    InvResult res;
    EXPECT_EQ(invProbe(elmNodes[0].x, elmNodes[0].y, &res), kInvOutside);
    EXPECT_EQ(res.count, 0);
    EXPECT_EQ(invLocate(elmNodes[0].x, elmNodes[0].y, &r, &s, &det), 0);
    elmNumNodes = 0;
    sdvRebuild();
    EXPECT_EQ(invLocate(0.0, 0.0, &r, &s, &det), 0);
    EXPECT_EQ(r, 7);
    EXPECT_EQ(s, 7);
    EXPECT_EQ(det, 7);
}

// Valid elements of every type at the scales where det J underflows in true units, into the
// subnormals: every interior point of a lattice of the parent element is found inside, where
// it lies, and det J there is said to be out of range rather than shown as 0; at scale 1 the
// same points read det J in range.
TEST(InverseMap, TinyValidElementsAnswerInside) {
    for (int k = 0; k < shpNumTypes; ++k) {
        const ElementType& t = shpTypes[k];
        for (double scale : {1.0, 1e-160, 1e-300, 1e-310, 1e-316}) {
            SCOPED_TRACE(std::string(t.name) + " times " + numFormat(scale, 3));
            std::vector<Node> nodes = distortedElement(t);
            for (Node& n : nodes) n = {n.x * scale, n.y * scale};
            load(nodes);
            int inside = 0, points = 0, outOfRange = 0, far = 0;
            const int m = 12;
            for (const Param& p : lattice(t, m)) {
                const bool edge = t.family == 1 ? p.r == 0 || p.s == 0 || p.r + p.s >= 1.0
                                                : std::fabs(p.r) == 1 || std::fabs(p.s) == 1;
                if (edge) continue;
                ++points;
                const Node at = image(p);
                InvResult found;
                if (invProbe(at.x, at.y, &found) != kInvInside) continue;
                ++inside;
                outOfRange += found.points[0].detInRange == 0;
                far += std::fabs(found.points[0].r - p.r) > 1e-6 ||
                       std::fabs(found.points[0].s - p.s) > 1e-6;
            }
            EXPECT_EQ(inside, points);
            // The subnormal nodes hold only some digits: the points found lie near the lattice.
            if (scale >= 1e-310) {
                EXPECT_EQ(far, 0);
            }
            EXPECT_EQ(outOfRange, scale == 1.0 ? 0 : inside);
        }
    }
}

// The hardest elements found for the probe: strongly folded ones (among them a Q9 and a T10
// whose node regions do not converge) and ones squeezed into a line or a point, where det J
// vanishes everywhere. Over a lattice of world points across and around each, every call
// does at most its budget of work; a call that the budget ended never answers outside and
// says so. Under a budget of a few units, nested in the probe's, the same holds, and what
// such a call decides is what the full call decides.
TEST(InverseMap, HardestElementsStayWithinTheWorkBudget) {
    const std::vector<std::vector<Node>> hard = {
        {{-31.4979, -37.8974}, {-31.3289, -38.9685}, {-31.3076, -38.8604}, {-31.4614, -37.9079},
         {-31.4032, -38.5167}, {-31.3109, -38.9169}, {-31.3614, -38.5395}, {-31.48, -37.9421},
         {-31.3859, -38.4533}},
        {{1.0963816581405954, 0.03380624576382979}, {-0.090945839186579128, 0.91458963844250718},
         {-0.095806106319115125, 0.011306026499441846}, {0.57906310300162722, 0.21364084003373021},
         {0.25992234987177099, 0.67500245223626143}, {0.031166446255410263, 0.76441465245655671},
         {0.093036487519867872, 0.30475027538742894}, {0.46122655236339627, 0.12847656344673153},
         {0.75148671951524548, 0.095045890421784684}, {0.31732927819413059, 0.23253013050310123}},
        {{0, 0}, {10, 0}, {10, 0}, {0, 0}},                               // a Q4 flat on a line
        {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},   // a Q8 in a point
        {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {1, 1}, {0, 0}, {0, 0}},
        {{2, 0}, {0, 0}, {2, 0}, {0, 0}, {0.5, 1}, {0.5, -1}, {0.5, 1}, {0.5, -1}},
    };
    int limitedTotal = 0;
    long mostTotal = 0;
    for (const std::vector<Node>& nodes : hard) {
        load(nodes);
        SCOPED_TRACE(loaded().name);
        double x0 = nodes[0].x, x1 = x0, y0 = nodes[0].y, y1 = y0;
        for (const Node& n : nodes) {
            x0 = std::min(x0, n.x), x1 = std::max(x1, n.x);
            y0 = std::min(y0, n.y), y1 = std::max(y1, n.y);
        }
        const double w = std::max(x1 - x0, 1e-3), h = std::max(y1 - y0, 1e-3);
        const int m = 24;
        long most = 0;
        for (int i = 0; i <= m; ++i)
            for (int j = 0; j <= m; ++j) {
                const double x = x0 - 0.1 * w + 1.2 * w * i / m;
                const double y = y0 - 0.1 * h + 1.2 * h * j / m;
                InvResult res;
                const InvAnswer a = invProbe(x, y, &res);
                ASSERT_LE(res.work, kInvBudget) << x << ", " << y;
                EXPECT_TRUE(keepsItsWord(res, x, y));
                if (res.limited) { EXPECT_NE(a, kInvOutside); }
                most = std::max(most, res.work);
                // Within a small budget of its caller, a call ends within it, and says so
                // where it did not decide.
                SrchBudget small(40);
                InvResult cut;
                const InvAnswer b = invProbe(x, y, &cut);
                ASSERT_LE(cut.work, 40) << x << ", " << y;
                EXPECT_TRUE(keepsItsWord(cut, x, y));
                if (cut.limited) {
                    EXPECT_EQ(small.ended(), 1);
                    EXPECT_NE(b, kInvOutside);
                    ++limitedTotal;
                }
                if (b != kInvUndecided) { EXPECT_EQ(b, a) << x << ", " << y; }
            }
        mostTotal = std::max(mostTotal, most);
    }
    EXPECT_GT(mostTotal, kInvBudget / 10);   // the squeezed elements take much of it
    EXPECT_GT(limitedTotal, 0);
}
