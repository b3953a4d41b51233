// One grid rebuild per element type and subdivision count, reported per sample. Wall-clock
// time, since large grids are built by two threads.
#include <benchmark/benchmark.h>

#include <vector>

#include "element/element.h"
#include "element/shape.h"
#include "element/grid/subdiv.h"

namespace {

const std::vector<Node> kElements[] = {
    {{4, 1}, {2, 5}, {0.5, 0.25}},
    {{0, 0}, {3, 0.5}, {3.5, 4}, {-0.5, 2}},
    {{4, 1}, {2, 5}, {0.5, 0.25}, {3.5, 3.2}, {0.8, 2.5}, {2.1, 0.2}},
    {{0, 0}, {3, 0.5}, {3.5, 4}, {-0.5, 2}, {1.4, -0.2}, {3.6, 2.1}, {1.5, 3.4}, {0.1, 1.1}},
    {{0, 0}, {3, 0.5}, {3.5, 4}, {-0.5, 2}, {1.4, -0.2}, {3.6, 2.1}, {1.5, 3.4}, {0.1, 1.1},
     {1.7, 1.6}},
    {{4, 1}, {2, 5}, {0.5, 0.25}, {3.4, 2.4}, {2.9, 3.9}, {1.5, 3.6}, {0.9, 1.9}, {1.6, 0.3},
     {2.8, 0.8}, {2.3, 2.0}},
};

// Argument 0 picks T3, Q4, T6, Q8, Q9 or T10; argument 1 is n.
void BM_Rebuild(benchmark::State& state) {
    const std::vector<Node>& nodes = kElements[state.range(0)];
    const ElementType* type = shpTypeOf(static_cast<int>(nodes.size()));
    if (type == nullptr) {
        state.SkipWithError("no such element type");
        return;
    }
    for (std::size_t i = 0; i < nodes.size(); ++i) elmNodes[i] = nodes[i];
    elmNumNodes = static_cast<int>(nodes.size());
    const int n = static_cast<int>(state.range(1));
    if (!sdvSetNumDiv(n)) {
        state.SkipWithError("grid refused");
        return;
    }
    for (auto _ : state) {
        sdvRebuild();
        benchmark::DoNotOptimize(sdvGrid[n][0].detJ);
    }
    const double m = n + 1.0;
    const double samples = elmFamily() ? m * (m + 1) / 2 : m * m;
    // Seconds per sample, shown with an SI prefix (n = nanoseconds).
    state.counters["per_sample"] = benchmark::Counter(
        samples, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetLabel(type->name);
}

BENCHMARK(BM_Rebuild)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {10, 100, 300, 1000}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
