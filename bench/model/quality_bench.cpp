// The certified minima of the scaled Jacobian and the inverse condition number together
// (qlyCompute), which run on every rebuild of the grid. Targets on the development machine,
// median over 1,000 random valid elements: under 20 us for a Q8 and under 40 us for a T10.
// The counters give the median, the 90th percentile and the largest time of one element (each
// timed over repeated calls), the mean cuts of both searches and the elements whose search
// ended at its budget; the benchmark's own time is that of all 1,000.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

#include "element/certify/bounds.h"
#include "element/certify/quality.h"
#include "element/element.h"
#include "element/shape.h"
#include "tests/model/elements.h"

namespace {

// 1,000 valid elements of the type: its affine image with every node moved by up to jitter in
// x and in y (the element is about 3 x 2.5).
std::vector<std::vector<Node>> validElements(const ElementType& t, double jitter) {
    std::mt19937 random(1000 + t.count);
    std::uniform_real_distribution<double> move(-jitter, jitter);
    std::vector<std::vector<Node>> out;
    while (out.size() < 1000) {
        std::vector<Node> nodes = distortedElement(t, 0.0);
        for (Node& n : nodes) n = {n.x + move(random), n.y + move(random)};
        DetBounds b;
        if (bdsCompute(&t, nodes.data(), &b) && bdsVerdict(b) == kBdsValid) out.push_back(nodes);
    }
    return out;
}

void BM_QualityMinima(benchmark::State& state) {
    const ElementType& t = *shpTypeOf(static_cast<int>(state.range(0)));
    const std::vector<std::vector<Node>> elements = validElements(t, t.count == 10 ? 0.2 : 0.3);
    QualityBounds q{};
    for (auto _ : state)
        for (const std::vector<Node>& nodes : elements) {
            qlyCompute(&t, nodes.data(), &q);
            benchmark::DoNotOptimize(q.sj.lower);
        }
    std::vector<double> times;
    double cuts = 0.0;
    int unconverged = 0;
    const int kRepeats = 20;
    for (const std::vector<Node>& nodes : elements) {
        const auto start = std::chrono::steady_clock::now();
        for (int k = 0; k < kRepeats; ++k) {
            qlyCompute(&t, nodes.data(), &q);
            benchmark::DoNotOptimize(q.icn.lower);
        }
        const std::chrono::duration<double, std::micro> took =
            std::chrono::steady_clock::now() - start;
        times.push_back(took.count() / kRepeats);
        cuts += q.sj.cuts + q.icn.cuts;
        unconverged += !q.sj.converged || !q.icn.converged;
    }
    std::sort(times.begin(), times.end());
    state.counters["median_us"] = times[times.size() / 2];
    state.counters["p90_us"] = times[times.size() * 9 / 10];
    state.counters["max_us"] = times.back();
    state.counters["cuts"] = cuts / elements.size();
    state.counters["unconverged"] = unconverged;
    state.SetLabel(t.name);
}
BENCHMARK(BM_QualityMinima)->Arg(3)->Arg(4)->Arg(6)->Arg(8)->Arg(9)->Arg(10)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
