// The probe (invProbe), which runs on every motion of the pointer over the canvas: per call
// over a lattice of points across the element's box, inside and outside, on valid elements
// and on folded or squeezed ones; and the first call after the element changes, which builds
// the probe's index. Targets on the development machine: under 5 us a call on valid elements,
// under 50 us on folded ones.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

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
    // Valid elements.
    {"q8.dat", "q8.dat", {}},
    {"t6.dat", "t6.dat", {}},
    {"t6-distorted.dat", "t6-distorted.dat", {}},
    {"t10-distorted.dat", "t10-distorted.dat", {}},
    // Q8 with its top mid-side node pulled almost onto the bottom side: det J down to 0.04.
    {"nearly invalid Q8", nullptr,
     {{1, 1}, {9, 1}, {9, 9}, {1, 9}, {5, 1}, {9, 5}, {5.4, 1.1}, {1, 5}}},
    // T10 whose det J at node 1 is 1e-6 of its largest.
    {"nearly singular T10", nullptr,
     {{10, 0}, {0, 10}, {0, 0}, {20.0 / 3, 10.0 / 3}, {10.0 / 3, 20.0 / 3}, {0, 20.0 / 3},
      {0, 10.0 / 3}, {10.0 / 3, 0}, {20.0 / 3 + 10.0 * (1 - 1e-6) / (9 + 3.5e-6), 0},
      {10.0 / 3, 10.0 / 3}}},
    // Folded or squeezed elements.
    {"q8-distorted.dat", "q8-distorted.dat", {}},
    {"bow-tie Q4", nullptr, {{0, 0}, {10, 0}, {0, 10}, {10, 10}}},
    {"arrowhead Q4", nullptr, {{0, 0}, {10, 0}, {2, 2}, {0, 10}}},
    {"Q9 with its centre node far off", nullptr,
     {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 0}, {10, 5}, {5, 10}, {0, 5}, {1000, 1000}}},
    // det J = 2 (r + s)^2, zero along a diagonal of the parent square that maps to one point.
    {"Q8 with a diagonal of zeros", nullptr,
     {{2, 0}, {0, 0}, {2, 0}, {0, 0}, {0.5, 1}, {0.5, -1}, {0.5, 1}, {0.5, -1}}},
    // A strongly folded Q9 whose node regions do not converge.
    {"folded Q9", nullptr,
     {{-31.4979, -37.8974}, {-31.3289, -38.9685}, {-31.3076, -38.8604}, {-31.4614, -37.9079},
      {-31.4032, -38.5167}, {-31.3109, -38.9169}, {-31.3614, -38.5395}, {-31.48, -37.9421},
      {-31.3859, -38.4533}}},
    // A Q4 flat on a line (det J = 0 everywhere): a point just off it takes the probe's whole
    // work budget, the slowest call found (BM_ProbeSlowest).
    {"flat Q4", nullptr, {{0, 0}, {10, 0}, {10, 0}, {0, 0}}},
};
constexpr int kNumCases = sizeof kCases / sizeof kCases[0];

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

// A 16 x 16 lattice of points across the box of the element's grid of n = 10.
std::vector<Node> lattice() {
    sdvSetNumDiv(10);
    sdvRebuild();
    double x0, x1, y0, y1;
    sdvBoundingBox(&x0, &x1, &y0, &y1);
    std::vector<Node> points;
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 16; ++j)
            points.push_back({x0 + (x1 - x0) * (i + 0.5) / 16, y0 + (y1 - y0) * (j + 0.5) / 16});
    return points;
}

// The probe at every point of the lattice; the time is per call. Counters: the points inside,
// undecided, and of more than one parametric point.
void BM_Probe(benchmark::State& state) {
    const Case& c = kCases[state.range(0)];
    if (!load(c)) {
        state.SkipWithError("sample not found");
        return;
    }
    const std::vector<Node> points = lattice();
    int inside = 0, undecided = 0, several = 0;
    for (auto _ : state) {
        inside = undecided = several = 0;
        for (const Node& p : points) {
            InvResult res;
            const InvAnswer a = invProbe(p.x, p.y, &res);
            inside += a == kInvInside;
            undecided += a == kInvUndecided;
            several += res.count > 1;
        }
        benchmark::DoNotOptimize(inside);
    }
    state.counters["inside"] = inside;
    state.counters["undecided"] = undecided;
    state.counters["several"] = several;
    state.counters["per_call"] = benchmark::Counter(
        static_cast<double>(points.size()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetLabel(c.name);
}
BENCHMARK(BM_Probe)->DenseRange(0, kNumCases - 1)->Unit(benchmark::kMicrosecond);

// The first call after the element changes: node 1 moves by a last bit and back, turn about,
// and the probe at the centre of the box builds the index again each time.
void BM_ProbeAfterChange(benchmark::State& state) {
    const Case& c = kCases[state.range(0)];
    if (!load(c)) {
        state.SkipWithError("sample not found");
        return;
    }
    const std::vector<Node> points = lattice();
    const Node centre = points[8 * 16 + 8];
    const double x = elmNodes[0].x, moved = std::nextafter(x, HUGE_VAL);
    bool flip = false;
    for (auto _ : state) {
        elmNodes[0].x = (flip = !flip) ? moved : x;
        InvResult res;
        benchmark::DoNotOptimize(invProbe(centre.x, centre.y, &res));
    }
    elmNodes[0].x = x;
    state.SetLabel(c.name);
}
// The slowest call found: a point 1.5e-9 of the size off the flat Q4, which no piece can
// settle, so that the probe cuts and tries until its work budget is spent. Counter: the
// budget's units the call charged.
void BM_ProbeSlowest(benchmark::State& state) {
    const Case& c = kCases[kNumCases - 1];
    if (!load(c)) return;
    sdvSetNumDiv(10);
    sdvRebuild();
    InvResult res;
    for (auto _ : state) benchmark::DoNotOptimize(invProbe(5.0, 1.5e-8, &res));
    state.counters["work"] = static_cast<double>(res.work);
    state.counters["limited"] = res.limited;
    state.SetLabel(c.name);
}
BENCHMARK(BM_ProbeSlowest)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_ProbeAfterChange)->DenseRange(0, kNumCases - 1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
