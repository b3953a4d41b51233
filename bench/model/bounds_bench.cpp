// The certified bounds of det J, which run on every rebuild of the grid (every motion of a
// drag), and the inverse map of the probe, which runs on every motion of the pointer.
// Targets on the development machine: bounds under 20 us, inverse map under 5 us (for the
// samples; the last case shows what an element costs whose search ends at its limit).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "element/certify/bounds.h"
#include "element/element.h"
#include "element/probe/invmap.h"
#include "element/grid/subdiv.h"

namespace {

struct Case {
    const char* name;
    const char* file;           // a sample of examples/, or null for the nodes below
    std::vector<Node> nodes;
};

const Case kCases[] = {
    {"q8.dat", "q8.dat", {}},
    {"q8-distorted.dat", "q8-distorted.dat", {}},
    {"t6.dat", "t6.dat", {}},
    {"t6-distorted.dat", "t6-distorted.dat", {}},
    // Q8 with its top mid-side node pulled almost onto the bottom side: still valid, with
    // det J down to about 0.04 in a pocket between the samples of the grid.
    {"nearly invalid Q8", nullptr,
     {{1, 1}, {9, 1}, {9, 9}, {1, 9}, {5, 1}, {9, 5}, {5.4, 1.1}, {1, 5}}},
    // The worst case: det J = 2 (r + s)^2 is zero along a diagonal of the parent square, and
    // the search runs to its limit on the cuts (x = (r + s)^2 / 2, y = s^2 - r^2).
    {"Q8 with a diagonal of zeros", nullptr,
     {{2, 0}, {0, 0}, {2, 0}, {0, 0}, {0.5, 1}, {0.5, -1}, {0.5, 1}, {0.5, -1}}},
    // The cubic triangle, whose determinant has the most coefficients of the triangles.
    {"t10.dat", "t10.dat", {}},
    {"t10-distorted.dat", "t10-distorted.dat", {}},
};

bool load(const Case& c) {
    if (c.file == nullptr) {
        for (std::size_t i = 0; i < c.nodes.size(); ++i) elmNodes[i] = c.nodes[i];
        elmNumNodes = static_cast<int>(c.nodes.size());
        return true;
    }
    const std::string path = std::string(ZEMLO_SOURCE_DIR) + "/examples/" + c.file;
    std::FILE* in = std::fopen(path.c_str(), "r");
    if (in == nullptr) return false;
    const int ok = elmRead(in);
    std::fclose(in);
    return ok == 1;
}

void BM_Bounds(benchmark::State& state) {
    const Case& c = kCases[state.range(0)];
    if (!load(c)) {
        state.SkipWithError("sample not found");
        return;
    }
    const ElementType* type = shpTypeOf(elmNumNodes);
    DetBounds b{};
    for (auto _ : state) {
        bdsCompute(type, elmNodes, &b);
        benchmark::DoNotOptimize(b.lower);
    }
    state.counters["cuts"] = b.cuts;
    state.counters["converged"] = b.converged;
    state.SetLabel(c.name);
}
BENCHMARK(BM_Bounds)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);

// The probe over a 16 x 16 lattice of points across the element's box (inside and outside),
// with the default grid of n = 10; the time is per point.
void BM_InverseMap(benchmark::State& state) {
    const Case& c = kCases[state.range(0)];
    if (!load(c)) {
        state.SkipWithError("sample not found");
        return;
    }
    sdvSetNumDiv(10);
    sdvRebuild();
    double x0, x1, y0, y1;
    sdvBoundingBox(&x0, &x1, &y0, &y1);
    std::vector<Node> points;
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 16; ++j)
            points.push_back({x0 + (x1 - x0) * (i + 0.5) / 16, y0 + (y1 - y0) * (j + 0.5) / 16});
    int found = 0;
    for (auto _ : state) {
        found = 0;
        for (const Node& p : points) {
            double r, s, det;
            found += invLocate(p.x, p.y, &r, &s, &det);
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters["inside"] = found;
    state.counters["per_point"] = benchmark::Counter(
        static_cast<double>(points.size()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetLabel(c.name);
}
BENCHMARK(BM_InverseMap)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
