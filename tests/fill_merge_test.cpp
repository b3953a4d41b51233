// The geometry of compact vector files: fills merged into the outlines of their union, sides
// that cross, polylines thinned.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "draw/fill_merge.h"

namespace {

using draw::detail::Polygons;
using Points = std::vector<QPoint>;

// Twice the signed area of polygon k.
std::int64_t twiceArea(const Polygons& p, std::size_t k) {
    const std::size_t begin = k == 0 ? 0 : p.ends[k - 1], end = p.ends[k];
    std::int64_t a = 0;
    for (std::size_t i = begin; i < end; ++i) {
        const QPoint& u = p.points[i];
        const QPoint& v = p.points[i + 1 < end ? i + 1 : begin];
        a += static_cast<std::int64_t>(u.x()) * v.y() - static_cast<std::int64_t>(v.x()) * u.y();
    }
    return a;
}

std::int64_t totalArea(const Polygons& p) {
    std::int64_t a = 0;
    for (std::size_t k = 0; k < p.ends.size(); ++k) a += twiceArea(p, k);
    return a;
}

Polygons polygons(const std::vector<Points>& list) {
    Polygons p;
    for (const Points& q : list) p.add(q.data(), q.size());
    return p;
}

Points square(int x, int y, int side = 1) {
    return {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
}

Polygons merged(const std::vector<Points>& list) {
    Polygons loops;
    draw::detail::mergePolygons(polygons(list), &loops);
    return loops;
}

// Two cells side by side, one of them turning the other way: one loop of four corners, the
// shared side and the points in line with it gone.
TEST(FillMergeTest, AdjacentCellsGiveOneLoop) {
    Points right = square(1, 0);
    std::reverse(right.begin(), right.end());
    const Polygons loops = merged({square(0, 0), right});
    ASSERT_EQ(loops.ends.size(), 1u);
    EXPECT_EQ(loops.points.size(), 4u);
    EXPECT_EQ(totalArea(loops), 2 * 2);
}

// A ring of eight cells around an empty one: an outer loop and a hole turned the other way,
// and the area of the eight cells. A cell split into two triangles merges back as well.
TEST(FillMergeTest, RingGivesOuterLoopAndHole) {
    std::vector<Points> ring;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            if (!(x == 1 && y == 1) && !(x == 2 && y == 2)) ring.push_back(square(x, y));
    ring.push_back({{2, 2}, {3, 2}, {3, 3}});
    ring.push_back({{2, 2}, {3, 3}, {2, 3}});
    const Polygons loops = merged(ring);
    ASSERT_EQ(loops.ends.size(), 2u);
    const std::int64_t a0 = twiceArea(loops, 0), a1 = twiceArea(loops, 1);
    EXPECT_EQ(std::max(a0, a1), 2 * 9);
    EXPECT_EQ(std::min(a0, a1), -2 * 1);
    EXPECT_EQ(totalArea(loops), 2 * 8);
    EXPECT_EQ(loops.points.size(), 8u);   // the corners of two squares
}

// Pieces of a band that overlap (an element folded over itself) or only touch at a corner
// keep their union; pieces of no area add nothing.
TEST(FillMergeTest, OverlapsCornersAndFlatPieces) {
    const Polygons overlap = merged({square(0, 0, 2), square(1, 1, 2)});
    EXPECT_EQ(totalArea(overlap), 2 * (4 + 4));   // counted twice where both lie: nonzero fill
    EXPECT_EQ(totalArea(merged({square(0, 0), square(1, 1)})), 2 * 2);
    EXPECT_TRUE(merged({{{0, 0}, {5, 5}, {9, 9}}, {{1, 1}, {4, 1}, {4, 1}}}).ends.empty());
}

TEST(FillMergeTest, CrossingSides) {
    const Points bowTie = {{0, 0}, {4, 4}, {4, 0}, {0, 4}};
    EXPECT_TRUE(draw::detail::crossesItself(bowTie.data(), bowTie.size()));
    const Points notched = {{0, 0}, {4, 0}, {2, 2}, {4, 4}, {0, 4}};   // not convex, not crossing
    EXPECT_FALSE(draw::detail::crossesItself(notched.data(), notched.size()));
    const Points touching = {{0, 0}, {4, 0}, {2, 2}, {4, 4}, {0, 4}, {2, 2}};   // meets at (2, 2)
    EXPECT_FALSE(draw::detail::crossesItself(touching.data(), touching.size()));
}

// A line keeps its ends and every point farther than the tolerance from the chord that would
// replace it; a line that turns back on itself keeps its turn.
TEST(FillMergeTest, PolylinesLosePointsOnTheirChords) {
    struct Case {
        Points in;
        double tolerance;
        Points out;
    };
    const std::vector<Case> cases = {
        {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}, 0.05, {{0, 0}, {3, 0}}},
        {{{0, 0}, {10, 1}, {20, 0}}, 0.05, {{0, 0}, {10, 1}, {20, 0}}},
        {{{0, 0}, {10, 1}, {20, 0}}, 1.0, {{0, 0}, {20, 0}}},
        {{{0, 0}, {30, 0}, {30, 1}, {15, 1}}, 0.05, {{0, 0}, {30, 0}, {30, 1}, {15, 1}}},
        {{{0, 0}, {10, 0}, {5, 0}}, 0.05, {{0, 0}, {10, 0}, {5, 0}}},
        {{{0, 0}, {1, 1}}, 0.05, {{0, 0}, {1, 1}}},
    };
    for (const Case& c : cases) {
        Points p = c.in;
        p.resize(draw::detail::simplifyPolyline(p.data(), p.size(), c.tolerance));
        EXPECT_EQ(p, c.out) << "points " << c.in.size() << ", tolerance " << c.tolerance;
    }
}

}  // namespace
