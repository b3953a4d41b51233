// One grid rebuild per element type and subdivision count, reported per sample.
#include <benchmark/benchmark.h>

#include <vector>

#include "element/element.h"
#include "element/subdiv.h"

namespace {

const std::vector<Node> kElements[] = {
    {{4, 1}, {2, 5}, {0.5, 0.25}},
    {{0, 0}, {3, 0.5}, {3.5, 4}, {-0.5, 2}},
    {{4, 1}, {2, 5}, {0.5, 0.25}, {3.5, 3.2}, {0.8, 2.5}, {2.1, 0.2}},
    {{0, 0}, {3, 0.5}, {3.5, 4}, {-0.5, 2}, {1.4, -0.2}, {3.6, 2.1}, {1.5, 3.4}, {0.1, 1.1}},
};

// Argument 0 picks T3, Q4, T6 or Q8; argument 1 is n.
void BM_Rebuild(benchmark::State& state) {
    const std::vector<Node>& nodes = kElements[state.range(0)];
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
    state.SetLabel(elmNumNodes == 3 ? "T3" : elmNumNodes == 4 ? "Q4" : elmNumNodes == 6 ? "T6" : "Q8");
}

BENCHMARK(BM_Rebuild)->ArgsProduct({{0, 1, 2, 3}, {10, 100, 1000}})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
