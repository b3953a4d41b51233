// A node of a mesh shared by six quadratic elements: its region over all six (mndNodeRegion)
// and its best position for the worst of them (mndBestPosition). The node is the centre of a
// fan of six curved T6, in place and displaced. Targets on the
// development machine: the region under 2 ms, the best position under 30 ms (medians).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "mesh/mesh.h"
#include "mesh/meshnode.h"

namespace {

// Six T6 around node 1 at the origin, their outer sides' middles bulged out; node 1 moved by
// (dx, dy).
std::string fanT6(double dx, double dy) {
    std::string s = "*NODE\n1, " + std::to_string(dx) + ", " + std::to_string(dy) + "\n";
    const double pi = std::acos(-1.0);
    for (int i = 0; i < 6; ++i) {
        const double a = i * pi / 3, b = (i + 0.5) * pi / 3;
        s += std::to_string(2 + i) + ", " + std::to_string(std::cos(a)) + ", " + std::to_string(std::sin(a)) + "\n";
        s += std::to_string(8 + i) + ", " + std::to_string(0.5 * std::cos(a)) + ", " + std::to_string(0.5 * std::sin(a)) + "\n";
        s += std::to_string(14 + i) + ", " + std::to_string(0.95 * std::cos(b)) + ", " + std::to_string(0.95 * std::sin(b)) + "\n";
    }
    s += "*ELEMENT, TYPE=CPS6\n";
    for (int i = 0; i < 6; ++i) {
        const int j = (i + 1) % 6;
        s += std::to_string(i + 1) + ", 1, " + std::to_string(2 + i) + ", " + std::to_string(2 + j) + ", " +
             std::to_string(8 + i) + ", " + std::to_string(14 + i) + ", " + std::to_string(8 + j) + "\n";
    }
    return s;
}

Mesh read(const std::string& text) {
    Mesh m;
    std::string error;
    if (!mshReadBytes("fan.inp", text.data(), text.size(), &m, &error)) std::abort();
    return m;
}

void BM_NodeRegion(benchmark::State& state) {
    const Mesh m = read(fanT6(0.1 * state.range(0), 0.05 * state.range(0)));
    MeshAdjacency a;
    mndAdjacency(m, &a);
    int count = 0;
    for (auto _ : state) {
        NodeRegion region;
        mndNodeRegion(m, a, 0, &region, &count);
        benchmark::DoNotOptimize(region.inner.x.data());
    }
    if (count != 6) state.SkipWithError("the node is not shared by six elements");
}
BENCHMARK(BM_NodeRegion)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_BestPosition(benchmark::State& state) {
    const Mesh m = read(fanT6(0.1 * state.range(0), 0.05 * state.range(0)));
    MeshAdjacency a;
    mndAdjacency(m, &a);
    double x = 0, y = 0, ratio = 0;
    int found = 0;
    for (auto _ : state) benchmark::DoNotOptimize(found = mndBestPosition(m, a, 0, &x, &y, &ratio));
    if (!found) state.SkipWithError("no best position");
    state.counters["x"] = x, state.counters["y"] = y, state.counters["ratio"] = ratio;
}
BENCHMARK(BM_BestPosition)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
