// The grid build on each code path with one thread, and with and without the split between two
// threads: the figures behind the choice of the path and of smpSplitMin.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <limits>
#include <vector>

#include "element/element.h"
#include "element/grid/sampling.h"
#include "element/shape.h"
#include "element/grid/subdiv.h"

namespace {

const std::vector<Node> kQ8 = {{0, 0},     {3, 0.5},   {3.5, 4},   {-0.5, 2},
                               {1.4, -0.2}, {3.6, 2.1}, {1.5, 3.4}, {0.1, 1.1}};

void perSample(benchmark::State& state, int n) {
    const double m = n + 1.0;
    state.counters["per_sample"] = benchmark::Counter(
        m * m, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

bool loadQ8(benchmark::State& state, int n) {
    for (std::size_t i = 0; i < kQ8.size(); ++i) elmNodes[i] = kQ8[i];
    elmNumNodes = static_cast<int>(kQ8.size());
    if (!sdvSetNumDiv(n)) {
        state.SkipWithError("grid refused");
        return false;
    }
    return true;
}

// Argument 0 is the code path, argument 1 n; one thread.
void BM_Path(benchmark::State& state) {
    const int path = static_cast<int>(state.range(0));
    const int n = static_cast<int>(state.range(1));
    if (!smpUsePath(path)) {
        state.SkipWithError("path not available here");
        return;
    }
    const std::size_t split = smpSplitMin;
    smpSplitMin = std::numeric_limits<std::size_t>::max();
    if (loadQ8(state, n))
        for (auto _ : state) sdvRebuild();
    smpSplitMin = split;
    smpUsePath(-1);
    perSample(state, n);
    state.SetLabel(shpPathName(path));
}

// Argument 0: 1 splits every grid, 0 none; argument 1 is n. Fastest path, wall-clock time.
void BM_Split(benchmark::State& state) {
    const int n = static_cast<int>(state.range(1));
    const std::size_t split = smpSplitMin;
    smpSplitMin = state.range(0) ? 0 : std::numeric_limits<std::size_t>::max();
    if (loadQ8(state, n))
        for (auto _ : state) sdvRebuild();
    smpSplitMin = split;
    perSample(state, n);
    state.SetLabel(state.range(0) ? "two threads" : "one thread");
}

BENCHMARK(BM_Path)
    ->ArgsProduct({{kShpScalar, kShpSse2, kShpAvx2, kShpAvx512}, {100, 1000}})
    ->Unit(benchmark::kMicrosecond);
// On a shared machine the fastest of the repetitions shows what a thread costs when a core is
// free; the median what it costs among the others' work.
double fastest(const std::vector<double>& v) {
    double m = v.empty() ? 0 : v[0];
    for (double x : v) m = x < m ? x : m;
    return m;
}

BENCHMARK(BM_Split)
    ->ArgsProduct({{0, 1}, {20, 100, 200, 250, 300, 400, 1000}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->ComputeStatistics("min", fastest);

}  // namespace

BENCHMARK_MAIN();
