// The region of a node (rgnCompute) and its best position (rgnBestPosition), on the sample
// elements of examples/ and on distorted ones. Targets on the development machine: a region
// of a Q8 mid-side node or of a T10 node under 1 ms, a best position under 20 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "element/element.h"
#include "element/region/region.h"

namespace {

struct Case {
    const char* name;
    const char* file;   // a sample of examples/
    int node;           // 0-based
};

const Case kCases[] = {
    {"q8.dat mid-side node 5", "q8.dat", 4},
    // The node that makes the element invalid where it is.
    {"q8-distorted.dat mid-side node 7", "q8-distorted.dat", 6},
    {"q8.dat corner node 1", "q8.dat", 0},
    {"t10.dat side node 4", "t10.dat", 3},
    {"t10-distorted.dat side node 7", "t10-distorted.dat", 6},
    {"t10-distorted.dat corner node 2", "t10-distorted.dat", 1},
    {"t10-distorted.dat centre node 10", "t10-distorted.dat", 9},
};

bool load(const Case& c, std::vector<Node>* nodes) {
    const std::string path = std::string(ZEMLO_SOURCE_DIR) + "/examples/" + c.file;
    std::FILE* in = std::fopen(path.c_str(), "r");
    if (in == nullptr) return false;
    const int ok = elmRead(in);
    std::fclose(in);
    if (ok != 1) return false;
    nodes->assign(elmNodes, elmNodes + elmNumNodes);
    return true;
}

void BM_Region(benchmark::State& state) {
    const Case& c = kCases[state.range(0)];
    std::vector<Node> nodes;
    if (!load(c, &nodes)) {
        state.SkipWithError("sample not found");
        return;
    }
    const ElementType* type = shpTypeOf(static_cast<int>(nodes.size()));
    NodeRegion region;
    for (auto _ : state) {
        rgnCompute(type, nodes.data(), c.node, &region);
        benchmark::DoNotOptimize(region.gap);
    }
    state.counters["cuts"] = region.cuts;
    state.counters["converged"] = region.converged;
    state.counters["vertices"] = static_cast<double>(region.outer.x.size());
    state.SetLabel(c.name);
}
BENCHMARK(BM_Region)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

void BM_BestPosition(benchmark::State& state) {
    const Case& c = kCases[state.range(0)];
    std::vector<Node> nodes;
    if (!load(c, &nodes)) {
        state.SkipWithError("sample not found");
        return;
    }
    // Away from where it is best, so that the search has somewhere to go.
    nodes[c.node].x += 0.1, nodes[c.node].y -= 0.15;
    const ElementType* type = shpTypeOf(static_cast<int>(nodes.size()));
    double x = 0, y = 0, ratio = 0;
    for (auto _ : state) {
        rgnBestPosition(type, nodes.data(), c.node, &x, &y, &ratio);
        benchmark::DoNotOptimize(ratio);
    }
    state.counters["ratio"] = ratio;
    state.SetLabel(c.name);
}
BENCHMARK(BM_BestPosition)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
