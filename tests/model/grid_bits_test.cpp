// The grids of the four first element types, bit for bit: the fixture holds the samples, the
// range and the levels of five elements at three counts, written as hexadecimal floats by the
// code these types were first built with. Any change of the formulas, of the order of their
// operations or of the grid layout shows here as a changed bit.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "element/element.h"
#include "element/grid/gridshape.h"
#include "element/grid/subdiv.h"

namespace {

// One element of the fixture and everything its grid at n held.
struct Expected {
    std::vector<Node> nodes;
    int n = 0;
    double range[2] = {0, 0};
    double levels[10] = {};
    std::vector<Sample> samples;
};

std::vector<Expected> readFixture(const std::string& path) {
    std::vector<Expected> all;
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (f == nullptr) return all;
    char word[16];
    while (std::fscanf(f, "%15s", word) == 1 && std::string(word) == "element") {
        Expected e;
        int count = 0;
        if (std::fscanf(f, "%d", &count) != 1) break;
        e.nodes.resize(count);
        for (Node& p : e.nodes)
            if (std::fscanf(f, "%la %la", &p.x, &p.y) != 2) return {};
        if (std::fscanf(f, " n %d range %la %la levels", &e.n, &e.range[0], &e.range[1]) != 3)
            return {};
        for (double& l : e.levels)
            if (std::fscanf(f, "%la", &l) != 1) return {};
        const int rows = e.n + 1;
        const std::size_t samples = count == 3 || count == 6
                                        ? static_cast<std::size_t>(rows) * (rows + 1) / 2
                                        : static_cast<std::size_t>(rows) * rows;
        e.samples.resize(samples);
        for (Sample& s : e.samples)
            if (std::fscanf(f, "%la %la %la", &s.x, &s.y, &s.detJ) != 3) return {};
        all.push_back(e);
    }
    std::fclose(f);
    return all;
}

TEST(GridBits, FourTypesAsFirstBuilt) {
    const std::vector<Expected> fixture =
        readFixture(std::string(ZEMLO_SOURCE_DIR) + "/tests/model/fixtures/grid_bits.txt");
    ASSERT_EQ(fixture.size(), 15u);
    for (const Expected& e : fixture) {
        SCOPED_TRACE(std::to_string(e.nodes.size()) + " nodes, n = " + std::to_string(e.n));
        for (std::size_t i = 0; i < e.nodes.size(); ++i) elmNodes[i] = e.nodes[i];
        elmNumNodes = static_cast<int>(e.nodes.size());
        ASSERT_EQ(sdvSetNumDiv(e.n), 1);
        EXPECT_EQ(sdvDetMin, e.range[0]);
        EXPECT_EQ(sdvDetMax, e.range[1]);
        for (int k = 0; k < 10; ++k) EXPECT_EQ(sdvLevels[k], e.levels[k]) << "level " << k;
        std::size_t at = 0;
        int wrong = 0;
        for (int i = 0; i <= sdvNumDiv; ++i) {
            const int len = grdRowLength(sdvNumDiv, elmFamily(), i);
            for (int j = 0; j < len; ++j, ++at) {
                const Sample& got = sdvGrid[i][j];
                const Sample& want = e.samples[at];
                if (got.x != want.x || got.y != want.y || got.detJ != want.detJ) {
                    if (++wrong <= 3)
                        ADD_FAILURE() << "sample (" << i << ", " << j << ") differs: detJ "
                                      << got.detJ << " against " << want.detJ;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(at, e.samples.size());
    }
    elmNumNodes = 0;
    sdvRelease();
}

}  // namespace
