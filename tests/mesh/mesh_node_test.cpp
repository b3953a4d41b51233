// A node of a mesh as one node: the elements holding it, its region over all of them judged
// against the certified verdicts of each on a grid of positions, a side node's region along
// the common side, and the best position of a displaced node; the repair by single-node moves.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "element/certify/bounds.h"
#include "element/region/region.h"
#include "element/region/region_polygon.h"
#include "mesh/mesh.h"
#include "mesh/meshcheck.h"
#include "mesh/meshnode.h"
#include "mesh/meshrepair.h"

namespace {

// A patch of nx x ny straight-sided Q8 (CPS8) whose columns have the widths given (rows of
// height 1), as an .inp file. Node (i, j) of the half-step grid is number j (2 nx + 1) + i + 1.
std::string patch(int nx, int ny, const double* widths) {
    std::vector<double> xs(static_cast<std::size_t>(2 * nx + 1), 0.0);
    for (int c = 0; c < nx; ++c) {
        xs[static_cast<std::size_t>(2 * c + 1)] = xs[static_cast<std::size_t>(2 * c)] + widths[c] / 2;
        xs[static_cast<std::size_t>(2 * c + 2)] = xs[static_cast<std::size_t>(2 * c)] + widths[c];
    }
    const int w = 2 * nx + 1;
    std::string s = "*NODE\n";
    for (int j = 0; j <= 2 * ny; ++j)
        for (int i = 0; i < w; ++i)
            if (i % 2 == 0 || j % 2 == 0)
                s += std::to_string(j * w + i + 1) + ", " + std::to_string(xs[static_cast<std::size_t>(i)]) +
                     ", " + std::to_string(0.5 * j) + "\n";
    s += "*ELEMENT, TYPE=CPS8\n";
    int number = 1;
    for (int ey = 0; ey < ny; ++ey)
        for (int ex = 0; ex < nx; ++ex) {
            const int i = 2 * ex, j = 2 * ey;
            const int at[8][2] = {{i, j}, {i + 2, j}, {i + 2, j + 2}, {i, j + 2},
                                  {i + 1, j}, {i + 2, j + 1}, {i + 1, j + 2}, {i, j + 1}};
            s += std::to_string(number++);
            for (const auto& p : at) s += ", " + std::to_string(p[1] * w + p[0] + 1);
            s += "\n";
        }
    return s;
}

Mesh read(const std::string& text) {
    Mesh m;
    std::string error;
    EXPECT_TRUE(mshReadBytes("p.inp", text.data(), text.size(), &m, &error)) << error;
    return m;
}

std::int32_t indexOf(const Mesh& m, std::int64_t number) {
    for (std::size_t n = 0; n < m.nodes.size(); ++n)
        if (m.nodes[n].number == number) return static_cast<std::int32_t>(n);
    return -1;
}

// The certified verdicts of the node's elements with the node moved to (x, y): 1 when every
// one is valid, 0 when one is proven not valid, -1 otherwise.
int judged(const Mesh& m, const MeshAdjacency& adjacency, std::int32_t n, double x, double y) {
    const std::int32_t* elements;
    const int count = mndElementsOf(adjacency, n, &elements);
    int all = 1;
    for (int i = 0; i < count; ++i) {
        const std::size_t e = static_cast<std::size_t>(elements[i]);
        Node nodes[kShpMaxNodes];
        mshElementNodes(m, e, nodes);
        const ElementType& type = mshType(m, e);
        for (int k = 0; k < type.count; ++k)
            if (m.refs[static_cast<std::size_t>(m.elements[e].first + k)] == n) nodes[k] = {x, y};
        const BdsVerdict v = bdsDecide(&type, nodes);
        if (v == kBdsInvalid || v == kBdsClockwise || v == kBdsDegenerate) return 0;
        if (v != kBdsValid) all = -1;
    }
    return all;
}

TEST(MeshNode, EveryElementHoldingANodeIsItsNeighbour) {
    const double widths[] = {1, 1};
    const Mesh m = read(patch(2, 2, widths));
    MeshAdjacency a;
    mndAdjacency(m, &a);
    const std::int32_t* elements;
    // The centre corner, a side node between two elements, a corner of one.
    const struct { std::int64_t number; int count; } cases[] = {{13, 4}, {12, 2}, {1, 1}, {3, 2}};
    for (const auto& c : cases) {
        const int count = mndElementsOf(a, indexOf(m, c.number), &elements);
        EXPECT_EQ(count, c.count) << c.number;
        for (int i = 0; i < count; ++i) {
            const std::size_t e = static_cast<std::size_t>(elements[i]);
            bool holds = false;
            for (int k = 0; k < 8; ++k) holds = holds || m.refs[static_cast<std::size_t>(m.elements[e].first + k)] == indexOf(m, c.number);
            EXPECT_TRUE(holds);
        }
    }
}

TEST(MeshNode, TheCentreCornersRegionIsTheIntersectionOfItsFour) {
    const double widths[] = {1, 1};
    const Mesh m = read(patch(2, 2, widths));
    MeshAdjacency a;
    mndAdjacency(m, &a);
    const std::int32_t n = indexOf(m, 13);   // at (1, 1)
    NodeRegion shared;
    int count = 0;
    ASSERT_EQ(mndNodeRegion(m, a, n, &shared, &count), 1);
    EXPECT_EQ(count, 4);
    EXPECT_FALSE(shared.empty);
    EXPECT_EQ(rgnContains(shared, 1.0, 1.0), 1);
    // The region of the first element alone reaches where the others forbid.
    const std::int32_t* elements;
    mndElementsOf(a, n, &elements);
    MeshNodeSites one;
    ASSERT_TRUE(one.build(m, n, elements, 1));
    NodeRegion alone;
    ASSERT_EQ(rgnCompute(one.sites()[0].type, one.sites()[0].nodes, one.sites()[0].k, &alone), 1);
    double cx, cy, sx, sy;
    EXPECT_LT(rgnCentroid(shared.inner, &sx, &sy), 0.9 * rgnCentroid(alone.inner, &cx, &cy));
    // A grid of positions around the node, each judged by the four certified verdicts: proven
    // inside means all four valid, proven outside means one is not, and a position all four
    // take valid is never proven outside.
    int inside = 0, outside = 0;
    for (int i = 0; i <= 60; ++i)
        for (int j = 0; j <= 60; ++j) {
            const double x = 0.4 + 1.2 * i / 60, y = 0.4 + 1.2 * j / 60;
            const int side = rgnContains(shared, x, y);
            const int truth = judged(m, a, n, x, y);
            if (side == 1) {
                ++inside;
                EXPECT_NE(truth, 0) << x << " " << y;
            } else if (side == 0) {
                ++outside;
                EXPECT_NE(truth, 1) << x << " " << y;
            }
        }
    EXPECT_GT(inside, 100);
    EXPECT_GT(outside, 100);
}

TEST(MeshNode, ASideNodeMeetsTheCommonSideAtTheStricterQuarterPoints) {
    // Columns of widths 1 and 3: the side node at (1, 0.5) is shared by a square and a wide
    // element; along the common side x = 1 each allows it strictly between its quarter points
    // (0.25, 0.75), the wide one more across it.
    const double widths[] = {1, 3};
    const Mesh m = read(patch(2, 1, widths));
    MeshAdjacency a;
    mndAdjacency(m, &a);
    const std::int32_t n = indexOf(m, 8);   // node (2, 1): x = 1, y = 0.5
    ASSERT_DOUBLE_EQ(m.nodes[static_cast<std::size_t>(n)].x, 1.0);
    ASSERT_DOUBLE_EQ(m.nodes[static_cast<std::size_t>(n)].y, 0.5);
    NodeRegion shared;
    int count = 0;
    ASSERT_EQ(mndNodeRegion(m, a, n, &shared, &count), 1);
    EXPECT_EQ(count, 2);
    // The outer polygon holds the true chord, the inner one lies in it, each within the
    // refinement's tolerance of it.
    const double near = 2 * kRgnTolerance * shared.size;
    double t0, t1;
    ASSERT_TRUE(rgnChord(shared.outer, 1.0, 0.0, 0.0, 1.0, &t0, &t1));
    EXPECT_LE(t0, 0.25 + 1e-12);
    EXPECT_GE(t1, 0.75 - 1e-12);
    EXPECT_NEAR(t0, 0.25, near);
    EXPECT_NEAR(t1, 0.75, near);
    ASSERT_TRUE(rgnChord(shared.inner, 1.0, 0.0, 0.0, 1.0, &t0, &t1));
    EXPECT_GE(t0, 0.25);
    EXPECT_LE(t1, 0.75);
    EXPECT_NEAR(t0, 0.25, near);
    EXPECT_NEAR(t1, 0.75, near);
    // Across the side it is the stricter of the two elements alone on each side.
    const std::int32_t* elements;
    mndElementsOf(a, n, &elements);
    double lo = -1e300, hi = 1e300;
    for (int i = 0; i < 2; ++i) {
        MeshNodeSites one;
        ASSERT_TRUE(one.build(m, n, elements + i, 1));
        NodeRegion alone;
        ASSERT_EQ(rgnCompute(one.sites()[0].type, one.sites()[0].nodes, one.sites()[0].k, &alone), 1);
        double a0, a1;
        ASSERT_TRUE(rgnChord(alone.outer, 0.0, 0.5, 1.0, 0.0, &a0, &a1));
        lo = std::max(lo, a0), hi = std::min(hi, a1);
    }
    ASSERT_TRUE(rgnChord(shared.outer, 0.0, 0.5, 1.0, 0.0, &t0, &t1));
    EXPECT_NEAR(t0, lo, 1e-6 + 1e-3 * (hi - lo));
    EXPECT_NEAR(t1, hi, 1e-6 + 1e-3 * (hi - lo));
}

TEST(MeshNode, ADisplacedNodesBestPositionIsItsPlace) {
    const double widths[] = {1, 1};
    const struct { std::int64_t number; double x, y, dx, dy; } cases[] = {
        {13, 1.0, 1.0, 0.2, -0.15},   // the centre corner, four elements
        {12, 0.5, 1.0, 0.05, 0.1},    // a side node between two
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        Mesh m = read(patch(2, 2, widths));
        MeshAdjacency a;
        mndAdjacency(m, &a);
        const std::int32_t n = indexOf(m, c.number);
        m.nodes[static_cast<std::size_t>(n)].x += c.dx;
        m.nodes[static_cast<std::size_t>(n)].y += c.dy;
        double x, y, ratio;
        ASSERT_EQ(mndBestPosition(m, a, n, &x, &y, &ratio), 1);
        EXPECT_NEAR(x, c.x, 1e-3);
        EXPECT_NEAR(y, c.y, 1e-3);
        EXPECT_GT(ratio, 0.99);
        EXPECT_EQ(judged(m, a, n, x, y), 1);
    }
}

TEST(MeshNode, AForbiddingNeighbourEmptiesTheRegion) {
    // The side node between the two elements of a row: with the far side's node of the second
    // pulled across both elements, no position of it makes both valid, though the first alone
    // has a region.
    const double widths[] = {1, 1};
    Mesh m = read(patch(2, 1, widths));
    MeshAdjacency a;
    mndAdjacency(m, &a);
    m.nodes[static_cast<std::size_t>(indexOf(m, 10))].x = -1.0;
    const std::int32_t n = indexOf(m, 8);
    NodeRegion shared;
    int count = 0;
    ASSERT_EQ(mndNodeRegion(m, a, n, &shared, &count), 1);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(shared.empty, 1);
    EXPECT_EQ(rgnContains(shared, 1.0, 0.5), 0);
    const std::int32_t* elements;
    mndElementsOf(a, n, &elements);
    MeshNodeSites first;
    ASSERT_TRUE(first.build(m, n, elements, 1));
    NodeRegion alone;
    ASSERT_EQ(rgnComputeOver(first.sites(), 1, &alone), 1);
    EXPECT_EQ(alone.empty, 0);
    EXPECT_EQ(rgnContains(alone, 1.0, 0.5), 1);
    double x, y, ratio;
    EXPECT_EQ(mndBestPosition(m, a, n, &x, &y, &ratio), 0);
    // A node no element holds has no region.
    m.nodes.push_back(MeshNode{999, 0, 0, 0, 0});
    mndAdjacency(m, &a);
    const std::int32_t lone = static_cast<std::int32_t>(m.nodes.size() - 1);
    EXPECT_EQ(mndNodeRegion(m, a, lone, &shared), 0);
    EXPECT_EQ(mndBestPosition(m, a, lone, &x, &y, &ratio), 0);
}

TEST(MeshRepair, OneMoveFixesEveryElementItFolded) {
    // The centre corner pushed past the far corner of the first element: the four fold; one
    // move fixes them all, the first worst by its own move, the others along with it.
    const double widths[] = {1, 1};
    Mesh m = read(patch(2, 2, widths));
    const std::int32_t n = indexOf(m, 13);
    m.nodes[static_cast<std::size_t>(n)].x = -0.2;
    m.nodes[static_cast<std::size_t>(n)].y = -0.3;
    std::vector<MeshVerdict> verdicts = mckCheck(m);
    int folded = 0;
    for (const MeshVerdict& v : verdicts) folded += v.verdict != kBdsValid;
    ASSERT_GE(folded, 2);
    MrpReport report;
    mrpRepair(&m, &verdicts, &report, 2);
    ASSERT_EQ(report.moves.size(), 1u);
    EXPECT_EQ(report.moves[0].node, n);
    EXPECT_EQ(report.moves[0].fromX, -0.2);
    EXPECT_EQ(report.moves[0].fromY, -0.3);
    ASSERT_EQ(report.elements.size(), static_cast<std::size_t>(folded));
    EXPECT_EQ(report.elements[0].outcome, kMrpFixed);
    for (const MrpElement& r : report.elements) {
        EXPECT_TRUE(r.outcome == kMrpFixed || r.outcome == kMrpFixedAlong);
        EXPECT_EQ(r.node, n);
        EXPECT_NE(r.before.verdict, kBdsValid);
        EXPECT_EQ(r.after.verdict, kBdsValid);
    }
    // The verdicts kept are those of the mesh as moved.
    for (std::size_t e = 0; e < m.elements.size(); ++e)
        EXPECT_EQ(verdicts[e].verdict, mckCheckElement(m, e).verdict);
}

TEST(MeshRepair, AnElementNoSingleNodeCanFixIsLeftAndSaidWhy) {
    // The first element of a row listed clockwise: det J is negative all over it, and no one
    // node's move turns it; its neighbour stays as it was, and nothing moves.
    const double widths[] = {1, 1};
    std::string text = patch(2, 1, widths);
    const std::size_t at = text.find("\n1, ", text.find("*ELEMENT")) + 1;
    const std::size_t end = text.find('\n', at);
    text.replace(at, end - at, "1, 1, 11, 13, 3, 6, 12, 8, 2");   // corners 1 4 3 2 reversed
    Mesh m = read(text);
    std::vector<MeshVerdict> verdicts = mckCheck(m);
    ASSERT_EQ(verdicts[0].verdict, kBdsClockwise);
    ASSERT_EQ(verdicts[1].verdict, kBdsValid);
    const std::vector<MeshNode> before = m.nodes;
    MrpReport report;
    mrpRepair(&m, &verdicts, &report, 1);
    ASSERT_EQ(report.elements.size(), 1u);
    EXPECT_EQ(report.elements[0].outcome, kMrpNoRegion);
    EXPECT_EQ(report.elements[0].node, -1);
    EXPECT_TRUE(report.moves.empty());
    EXPECT_EQ(verdicts[1].verdict, kBdsValid);
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(m.nodes[i].x, before[i].x);
        EXPECT_EQ(m.nodes[i].y, before[i].y);
    }
}

}  // namespace
