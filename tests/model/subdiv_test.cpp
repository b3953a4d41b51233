// The subdivision grid: layouts, sample positions, the determinant range and the levels, the
// bounding box, and counts whose grid cannot be held.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include <unistd.h>

#include "element/element.h"
#include "element/grid/gridshape.h"
#include "element/shape.h"
#include "element/grid/subdiv.h"

namespace {

const std::vector<Node> kT3 = {{4, 1}, {2, 5}, {0.5, 0.25}};
const std::vector<Node> kQ4 = {{0, 0}, {3, 0.5}, {3.5, 4}, {-0.5, 2}};
const std::vector<Node> kT6 = {{4, 1}, {2, 5}, {0.5, 0.25}, {3.5, 3.2}, {0.8, 2.5}, {2.1, 0.2}};
const std::vector<Node> kQ8 = {{0, 0},     {3, 0.5},   {3.5, 4},   {-0.5, 2},
                               {1.4, -0.2}, {3.6, 2.1}, {1.5, 3.4}, {0.1, 1.1}};

// Loads an element and builds its grid at n.
void build(const std::vector<Node>& nodes, int n) {
    for (std::size_t i = 0; i < nodes.size(); ++i) elmNodes[i] = nodes[i];
    elmNumNodes = static_cast<int>(nodes.size());
    ASSERT_EQ(sdvSetNumDiv(n), 1);
}

int rowLength(int i) { return grdRowLength(sdvNumDiv, elmFamily(), i); }

std::vector<Sample> flatGrid() {
    std::vector<Sample> all;
    for (int i = 0; i <= sdvNumDiv; ++i)
        for (int j = 0; j < rowLength(i); ++j) all.push_back(sdvGrid[i][j]);
    return all;
}

void expectSample(const Sample& got, double r, double s) {
    double x, y, det;
    shpPosition(r, s, &x, &y);
    shpDetJ(r, s, &det);
    EXPECT_EQ(got.x, x);
    EXPECT_EQ(got.y, y);
    EXPECT_EQ(got.detJ, det);
}

// Every sample sits where the layout puts it: triangles at ((i - j)/n, j/n) formed as products,
// quadrilaterals at -1 plus repeated additions of 2/n. Also checks the range against the
// samples. The builds follow each other so that a reused store must not leave stale samples.
TEST(Grid, SamplesFollowTheLayout) {
    struct Case {
        const char* name;
        const std::vector<Node>* nodes;
        int n;
    };
    const Case cases[] = {{"Q8 n=7", &kQ8, 7}, {"T6 n=3", &kT6, 3}, {"Q4 n=3", &kQ4, 3},
                          {"T3 n=12", &kT3, 12}, {"Q8 n=3", &kQ8, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build(*c.nodes, c.n);
        ASSERT_NE(sdvGrid, nullptr);
        double lo = sdvGrid[0][0].detJ, hi = lo;
        if (elmFamily()) {
            const double h = 1.0 / c.n;
            for (int i = 0; i <= c.n; ++i)
                for (int j = 0; j <= i; ++j) expectSample(sdvGrid[i][j], (i - j) * h, j * h);
        } else {
            const double h = 2.0 / c.n;
            double r = -1;
            for (int i = 0; i <= c.n; ++i, r += h) {
                double s = -1;
                for (int j = 0; j <= c.n; ++j, s += h) expectSample(sdvGrid[i][j], r, s);
            }
        }
        for (const Sample& p : flatGrid()) {
            lo = std::min(lo, p.detJ);
            hi = std::max(hi, p.detJ);
        }
        EXPECT_EQ(sdvDetMin, lo);
        EXPECT_EQ(sdvDetMax, hi);
    }
}

// At n = 3 the last row and column lie at -1 + 2/3 + 2/3 + 2/3, short of 1. The unit square
// turned half round (x = 0 on r = 1, y = 0 on s = 1) shows the shortfall as x, y > 0.
TEST(Grid, QuadCoordinatesAreAccumulated) {
    const double h = 2.0 / 3;
    ASSERT_LT(-1 + h + h + h, 1.0);
    build({{1, 1}, {0, 1}, {0, 0}, {1, 0}}, 3);
    EXPECT_GT(sdvGrid[3][0].x, 0.0);
    EXPECT_LT(sdvGrid[3][0].x, 1e-15);
    EXPECT_GT(sdvGrid[0][3].y, 0.0);
    EXPECT_LT(sdvGrid[0][3].y, 1e-15);
}

TEST(Grid, TwoDivisionsCornersAndRows) {
    build(kT3, 2);
    EXPECT_EQ(flatGrid().size(), 6u);
    EXPECT_EQ(sdvGrid[0][0].x, kT3[2].x);  // row 0: node 3
    EXPECT_EQ(sdvGrid[2][0].x, kT3[0].x);  // row n from node 1 ...
    EXPECT_EQ(sdvGrid[2][2].y, kT3[1].y);  // ... to node 2
    build(kQ8, 2);
    EXPECT_EQ(flatGrid().size(), 9u);
    EXPECT_EQ(sdvGrid[0][0].x, kQ8[0].x);  // row 0 from node 1 ...
    EXPECT_EQ(sdvGrid[0][2].y, kQ8[3].y);  // ... to node 4
    EXPECT_EQ(sdvGrid[2][0].x, kQ8[1].x);  // row n from node 2
    EXPECT_EQ(sdvGrid[1][0].x, kQ8[4].x);  // column 0 passes mid-side node 5
}

TEST(Grid, PulledMidSideNodeChangesTheSign) {
    std::vector<Node> q8 = {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, 0}, {2, 1}, {1, 2.6}, {0, 1}};
    build(q8, 10);
    EXPECT_GT(sdvDetMin, 0.0);
    q8[6] = {1, -0.5};  // node 7, of side 3-4, pulled past side 1-2
    elmNodes[6] = q8[6];
    sdvRebuild();
    EXPECT_LT(sdvDetMin, 0.0);
    EXPECT_GT(sdvDetMax, 0.0);
}

// A collapsed Q4 whose determinant is 0.5 (1 - s): exactly 1 on row s = -1 and 0 on s = 1.
TEST(Levels, AccumulatedStepsThenExactMax) {
    build({{0, 0}, {2, 0}, {0, 2}, {0, 2}}, 2);
    ASSERT_EQ(sdvDetMin, 0.0);
    ASSERT_EQ(sdvDetMax, 1.0);
    const double step = 1.0 / 9.0;
    double level = 0.0;
    EXPECT_EQ(sdvLevels[0], 0.0);
    for (int k = 1; k <= 8; ++k) {
        level += step;
        EXPECT_EQ(sdvLevels[k], level) << k;
    }
    EXPECT_EQ(sdvLevels[9], 1.0);
}

TEST(Levels, ConstantDeterminantGivesTenEqualLevels) {
    build(kT3, 10);
    EXPECT_EQ(sdvDetMin, sdvDetMax);
    for (double level : sdvLevels) EXPECT_EQ(level, sdvDetMin);
}

TEST(BoundingBox, OfTheSamples) {
    build({{3, 4}, {3, 4}, {3, 4}, {3, 4}, {3, 4}, {3, 4}}, 5);
    double box[4];
    ASSERT_EQ(sdvBoundingBox(&box[0], &box[1], &box[2], &box[3]), 1);
    EXPECT_DOUBLE_EQ(box[0], 3);  // the shape functions sum to 1 up to rounding
    EXPECT_DOUBLE_EQ(box[1], 3);
    EXPECT_DOUBLE_EQ(box[2], 4);
    EXPECT_DOUBLE_EQ(box[3], 4);

    // A bulging side: the box follows the samples beyond the corners.
    build({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, -1}, {2, 1}, {1, 2}, {0, 1}}, 2);
    ASSERT_EQ(sdvBoundingBox(&box[0], &box[1], &box[2], &box[3]), 1);
    EXPECT_EQ(box[0], 0);
    EXPECT_EQ(box[1], 2);
    EXPECT_EQ(box[2], -1);
    EXPECT_EQ(box[3], 2);

    elmNumNodes = 0;
    double untouched[4] = {7, 7, 7, 7};
    EXPECT_EQ(sdvBoundingBox(&untouched[0], &untouched[1], &untouched[2], &untouched[3]), 0);
    EXPECT_EQ(untouched[0], 7);
}

TEST(NumDiv, RefusalsChangeNothing) {
    build(kQ8, 5);
    Sample** grid = sdvGrid;
    const std::vector<Sample> before = flatGrid();
    const double min = sdvDetMin, max = sdvDetMax, top = sdvLevels[8];

    EXPECT_EQ(sdvSetNumDiv(1), 0);
    EXPECT_EQ(sdvSetNumDiv(-3), 0);
    EXPECT_EQ(sdvSetNumDiv(99999), 0);  // some 240 GB of samples

    EXPECT_EQ(sdvNumDiv, 5);
    EXPECT_EQ(sdvGrid, grid);
    const std::vector<Sample> after = flatGrid();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t k = 0; k < after.size(); ++k) {
        EXPECT_EQ(after[k].x, before[k].x);
        EXPECT_EQ(after[k].detJ, before[k].detJ);
    }
    EXPECT_EQ(sdvDetMin, min);
    EXPECT_EQ(sdvDetMax, max);
    EXPECT_EQ(sdvLevels[8], top);
}

// While the new grid is made the old one is still held, so the memory check counts both: a
// limit that holds the new grid alone but not both refuses the change while an element is
// loaded, and takes it when there is no grid to hold.
TEST(NumDiv, MemoryCheckCountsTheOldGridToo) {
    auto gridBytes = [](int n) {
        const double m = n + 1.0;
        return m * m * sizeof(Sample) + m * sizeof(Sample*);
    };
    build(kQ4, 40);
    sdvSetMemoryLimit(gridBytes(41) + 0.5 * gridBytes(40));
    EXPECT_EQ(sdvSetNumDiv(41), 0);
    EXPECT_EQ(sdvNumDiv, 40);
    EXPECT_EQ(sdvSetNumDiv(20), 1);   // 21 x 21 beside 41 x 41 fits
    EXPECT_EQ(sdvNumDiv, 20);
    EXPECT_EQ(sdvSetNumDiv(41), 1);   // and beside 21 x 21, so does 42 x 42
    EXPECT_EQ(sdvNumDiv, 41);

    EXPECT_EQ(sdvSetNumDiv(40), 0);   // 41 x 41 beside 42 x 42 does not
    elmNumNodes = 0;                  // without an element the old grid is let go first
    EXPECT_EQ(sdvSetNumDiv(40), 1);
    EXPECT_EQ(sdvNumDiv, 40);
    sdvSetMemoryLimit(0);
}

TEST(NumDiv, WithoutElementStoresNForTheNextLoad) {
    build(kT3, 4);
    elmNumNodes = 0;
    EXPECT_EQ(sdvSetNumDiv(6), 1);
    EXPECT_EQ(sdvNumDiv, 6);
    EXPECT_EQ(sdvGrid, nullptr);
    EXPECT_EQ(sdvSetNumDiv(99999), 0);
    EXPECT_EQ(sdvNumDiv, 6);

    for (int i = 0; i < 4; ++i) elmNodes[i] = kQ4[i];
    elmNumNodes = 4;
    sdvRebuild();
    EXPECT_EQ(flatGrid().size(), 49u);
    EXPECT_EQ(sdvGrid[0][0].x, kQ4[0].x);
    EXPECT_DOUBLE_EQ(sdvGrid[6][6].y, kQ4[2].y);
}

}  // namespace

namespace {

// The memory the process holds in physical pages, in bytes.
double residentBytes() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    long pages = 0, resident = 0;
    if (f == nullptr || std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    if (f != nullptr) std::fclose(f);
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

}  // namespace

// A large grid let go for a small one, or for no element, gives its memory back to the
// system instead of keeping it for later.
TEST(NumDiv, ShrinkingGivesTheMemoryBack) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's allocator keeps freed memory in quarantine";
#endif
    build(kQ4, 10);
    const double start = residentBytes();
    ASSERT_GT(start, 0.0);
    ASSERT_EQ(sdvSetNumDiv(2000), 1);   // 2001^2 samples of 24 bytes: about 96 MB
    EXPECT_GT(residentBytes() - start, 60e6);
    ASSERT_EQ(sdvSetNumDiv(10), 1);
    EXPECT_LT(residentBytes() - start, 16e6);
    ASSERT_EQ(sdvSetNumDiv(2000), 1);
    elmNumNodes = 0;
    sdvRebuild();
    EXPECT_EQ(sdvGrid, nullptr);
    EXPECT_LT(residentBytes() - start, 16e6);
    sdvSetNumDiv(10);
}
