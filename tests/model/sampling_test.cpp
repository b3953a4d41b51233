// The grid built on every code path of this processor, by one thread and by two: the same bits
// as evaluating the map point by point in grid order, for every element type.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "element/element.h"
#include "element/grid/gridshape.h"
#include "element/grid/sampling.h"
#include "element/shape.h"
#include "element/grid/subdiv.h"
#include "tests/model/elements.h"

namespace {

std::vector<Node> distorted(const ElementType& t) { return distortedElement(t, 0.2); }

struct Grid {
    std::vector<Sample> samples;
    double lo = 0, hi = 0;
};

bool sameBits(double a, double b) {
    return a == b && std::signbit(a) == std::signbit(b);
}

// The grid of the loaded element at n, evaluated point by point in grid order, its range by
// the scan with strict comparisons from sample (0, 0).
Grid reference(int n) {
    Grid g;
    auto add = [&g](double r, double s) {
        Sample p;
        shpPosition(r, s, &p.x, &p.y);
        shpDetJ(r, s, &p.detJ);
        g.samples.push_back(p);
    };
    if (elmFamily()) {
        const double h = 1.0 / n;
        for (int i = 0; i <= n; ++i)
            for (int j = 0; j <= i; ++j) add((i - j) * h, j * h);
    } else {
        const double h = 2.0 / n;
        double r = -1;
        for (int i = 0; i <= n; ++i, r = r + h) {
            double s = -1;
            for (int j = 0; j <= n; ++j, s = s + h) add(r, s);
        }
    }
    g.lo = g.hi = g.samples[0].detJ;
    for (const Sample& p : g.samples) {
        if (p.detJ < g.lo) g.lo = p.detJ;
        if (p.detJ > g.hi) g.hi = p.detJ;
    }
    return g;
}

// Builds the loaded element's grid at n and compares it with the reference.
void expectReference(int n, const Grid& want) {
    ASSERT_EQ(sdvSetNumDiv(n), 1);
    std::size_t at = 0;
    int wrong = 0;
    for (int i = 0; i <= n; ++i) {
        const int len = grdRowLength(n, elmFamily(), i);
        for (int j = 0; j < len; ++j, ++at) {
            const Sample& got = sdvGrid[i][j];
            const Sample& p = want.samples[at];
            if (sameBits(got.x, p.x) && sameBits(got.y, p.y) && sameBits(got.detJ, p.detJ))
                continue;
            if (++wrong <= 3)
                ADD_FAILURE() << "sample (" << i << ", " << j << "): " << got.detJ << " against "
                              << p.detJ;
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(sameBits(sdvDetMin, want.lo)) << sdvDetMin << " against " << want.lo;
    EXPECT_TRUE(sameBits(sdvDetMax, want.hi)) << sdvDetMax << " against " << want.hi;
}

struct Case {
    const char* what;
    std::vector<Node> nodes;  // empty: the distorted element of every type
    std::vector<int> counts;
};

const Case kCases[] = {
    // Counts with rows shorter than a vector, and rows that leave 1 to 7 points after the
    // last full vector.
    {"distorted", {}, {2, 3, 7, 16, 37}},
    // Degenerate T6 elements whose grids reach the end of their range at zeros of both
    // signs in one row: the range must keep the zero the scan meets first.
    {"zeros of both signs at the top", {{1, -1}, {2, 1}, {-2, -2}, {0, 0}, {1, -1}, {1, 2}}, {4}},
    {"zeros of both signs at the bottom",
     {{-1, -2}, {-1, -2}, {2, 2}, {1, 1}, {2, 0}, {-2, -1}}, {4}},
};

class Sampling : public ::testing::Test {
protected:
    void TearDown() override {
        smpUsePath(-1);
        smpSplitMin = split_;
        elmNumNodes = 0;
        sdvRelease();
    }
    const std::size_t split_ = smpSplitMin;
};

TEST_F(Sampling, EveryPathAndSplitGivesTheSameBits) {
    const std::size_t kSplits[] = {std::numeric_limits<std::size_t>::max(), 0};
    for (const Case& c : kCases) {
        for (int k = 0; k < shpNumTypes; ++k) {
            const ElementType& t = shpTypes[k];
            if (!c.nodes.empty() && static_cast<int>(c.nodes.size()) != t.count) continue;
            const std::vector<Node> nodes = c.nodes.empty() ? distorted(t) : c.nodes;
            for (int i = 0; i < t.count; ++i) elmNodes[i] = nodes[i];
            elmNumNodes = t.count;
            for (int n : c.counts) {
                smpUsePath(kShpScalar);
                const Grid want = reference(n);
                for (int path = 0; path < kShpNumPaths; ++path) {
                    if (!smpUsePath(path)) continue;
                    for (std::size_t split : kSplits) {
                        smpSplitMin = split;
                        SCOPED_TRACE(std::string(c.what) + ", " + t.name + ", n = " +
                                     std::to_string(n) + ", " + shpPathName(path) +
                                     (split == 0 ? ", shared between threads" : ", one thread"));
                        expectReference(n, want);
                    }
                }
            }
        }
    }
}

// The paths this build and processor cannot run are refused and leave the path in use alone.
TEST_F(Sampling, PathsThatCannotRunAreRefused) {
    ASSERT_EQ(smpUsePath(kShpScalar), 1);
    for (int path : {-2, int{kShpNumPaths}, kShpNumPaths + 1}) EXPECT_EQ(smpUsePath(path), 0) << path;
    for (int path = 0; path < kShpNumPaths; ++path) {
        if (!shpPathAvailable(path)) {
            EXPECT_EQ(smpUsePath(path), 0) << shpPathName(path);
        }
    }
    EXPECT_EQ(smpPath(), kShpScalar);
    ASSERT_EQ(smpUsePath(-1), 1);
    EXPECT_TRUE(shpPathAvailable(smpPath()));
    for (int path = smpPath() + 1; path < kShpNumPaths; ++path)
        EXPECT_FALSE(shpPathAvailable(path)) << "the fastest path is not the one in use";
}

}  // namespace
