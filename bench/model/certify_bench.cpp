// The certified routines over many random distorted elements of every type, per element (or per
// call of a node's region): the verdict alone (bdsDecide), the bounds the program shows
// (bdsCompute, to 1e-9 of max |det J|), and the region of every node of the first elements
// (rgnCompute), with the slowest call of each as a counter. Targets: bdsDecide at least four
// times faster than a peer's validity check of the same elements, bdsCompute no slower than
// its check to 1e-3; the region's median under 0.5 ms and every call under 50 ms.
//
// The elements: those of the file named by ZEMLO_BENCH_ELEMENTS (lines "type-count x1 y1 x2
// y2 ...", as bench/model/certify_compare.py writes them, so that a peer sees the same ones),
// else 1000 per type made here, each node moved at random by a share of the spacing of the
// nodes (about one element in seven is invalid).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "element/certify/bounds.h"
#include "element/element.h"
#include "element/region/region.h"
#include "element/shape.h"

namespace {

struct Element {
    const ElementType* type;
    std::vector<Node> nodes;
};

std::vector<Element> generated() {
    std::vector<Element> out;
    // The share of the spacing of the nodes each moves by, per type (T3, Q4, T6, Q8, Q9, T10):
    // about one element in seven invalid (as bench/model/certify_compare.py).
    const double jitter[] = {0.8, 0.55, 0.31, 0.31, 0.30, 0.20};
    std::mt19937 rng(1000);
    for (int k = 0; k < shpNumTypes && k < 6; ++k) {
        const ElementType& t = shpTypes[k];
        std::uniform_real_distribution<double> move(-jitter[k] / t.degree, jitter[k] / t.degree);
        for (int e = 0; e < 1000; ++e) {
            Element el{&t, {}};
            for (int i = 0; i < t.count; ++i) {
                const double r = t.nodes[i][0], s = t.nodes[i][1];
                const double x = t.family == 1 ? r : 0.5 * (r + 1);
                const double y = t.family == 1 ? s : 0.5 * (s + 1);
                el.nodes.push_back({x + move(rng), y + move(rng)});
            }
            out.push_back(el);
        }
    }
    return out;
}

std::vector<Element> fromFile(const char* path) {
    std::vector<Element> out;
    std::FILE* in = std::fopen(path, "r");
    if (in == nullptr) return out;
    int count = 0;
    while (std::fscanf(in, "%d", &count) == 1) {
        Element el{shpTypeOf(count), std::vector<Node>(count)};
        for (Node& n : el.nodes)
            if (std::fscanf(in, "%lf %lf", &n.x, &n.y) != 2) break;
        if (el.type != nullptr) out.push_back(el);
    }
    std::fclose(in);
    return out;
}

const std::vector<Element>& elements() {
    static const std::vector<Element> all = [] {
        const char* path = std::getenv("ZEMLO_BENCH_ELEMENTS");
        return path != nullptr ? fromFile(path) : generated();
    }();
    return all;
}

std::vector<const Element*> ofType(int k) {
    std::vector<const Element*> out;
    for (const Element& e : elements())
        if (e.type == &shpTypes[k]) out.push_back(&e);
    return out;
}

// One element per iteration, the elements of the type in turn; after the timed loop, one pass
// over them timed call by call for the slowest (in ms) and the share found not valid.
template <typename Call>
void perElement(benchmark::State& state, Call call) {
    const std::vector<const Element*> list = ofType(static_cast<int>(state.range(0)));
    if (list.empty()) {
        state.SkipWithError("no elements");
        return;
    }
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(call(*list[i]));
        if (++i == list.size()) i = 0;
    }
    double worst = 0.0;
    int invalid = 0;
    for (const Element* e : list) {
        const auto t0 = std::chrono::steady_clock::now();
        invalid += call(*e) != kBdsValid;
        worst = std::max(worst, std::chrono::duration<double, std::milli>(
                                    std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["worst_ms"] = worst;
    state.counters["not_valid"] = static_cast<double>(invalid) / list.size();
    state.SetLabel(shpTypes[state.range(0)].name);
}

void BM_Decide(benchmark::State& state) {
    perElement(state, [](const Element& e) { return bdsDecide(e.type, e.nodes.data()); });
}
BENCHMARK(BM_Decide)->DenseRange(0, 5);

void BM_Compute(benchmark::State& state) {
    perElement(state, [](const Element& e) {
        DetBounds b;
        bdsCompute(e.type, e.nodes.data(), &b);
        return bdsVerdict(b);
    });
}
BENCHMARK(BM_Compute)->DenseRange(0, 5);

// The region of every node of the first 100 elements of the type, one call per iteration.
void BM_Region(benchmark::State& state) {
    std::vector<const Element*> list = ofType(static_cast<int>(state.range(0)));
    if (list.size() > 100) list.resize(100);
    if (list.empty()) {
        state.SkipWithError("no elements");
        return;
    }
    std::size_t i = 0;
    int k = 0;
    double worst = 0.0;
    for (auto _ : state) {
        const Element& e = *list[i];
        const auto t0 = std::chrono::steady_clock::now();
        NodeRegion region;
        rgnCompute(e.type, e.nodes.data(), k, &region);
        benchmark::DoNotOptimize(region.gap);
        worst = std::max(worst, std::chrono::duration<double, std::milli>(
                                    std::chrono::steady_clock::now() - t0).count());
        if (++k == e.type->count) k = 0, i = (i + 1) % list.size();
    }
    state.counters["worst_ms"] = worst;
    state.SetLabel(shpTypes[state.range(0)].name);
}
BENCHMARK(BM_Region)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
