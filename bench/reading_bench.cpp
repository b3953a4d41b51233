// What reading the picture adds to the program's events, with the shipped layout: the refresh
// of the readout and the legend after every rebuild (every motion of a drag), and the probe on
// every motion of the pointer without a drag (inverse map and readout text).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/driver.h"
#include "display/readout.h"
#include "display/refresh.h"
#include "app/startup.h"
#include "display/view.h"
#include "element/element.h"
#include "element/grid/subdiv.h"
#include "gui/gui.h"
#include "interact/pick.h"
#include "bench/window_bench_main.h"

namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 450;
// q8-distorted.dat: det J from -2 to 16, the legend with its zero tick.
const Node kQ8[8] = {{1, 1}, {9, 1}, {9, 9}, {1, 9}, {5, 1}, {9, 5}, {5, 0}, {1, 5}};

bool openWindow(benchmark::State& state) {
    static bool open = false;
    if (!open) {
        const std::string layout = std::string(ZEMLO_SOURCE_DIR) + "/res/zemlo.led";
        const std::string error = drvStartUp(layout.c_str());
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            return false;
        }
        gui::canvasResize(drvDataScreen, kWidth, kHeight);
        open = true;
    }
    for (int i = 0; i < 8; ++i) elmNodes[i] = kQ8[i];
    elmNumNodes = 8;
    sdvSetNumDiv(10);
    vwFit();
    if (rdoLabel == nullptr) {
        state.SkipWithError("the layout has no readout");
        return false;
    }
    return true;
}

// The readout's line and the legend, redrawn.
void BM_Refresh(benchmark::State& state) {
    if (!openWindow(state)) return;
    for (auto _ : state) rfsFiguresChanged();
}
BENCHMARK(BM_Refresh)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Motions without a button over a 16 x 12 lattice of the canvas, inside and outside the
// element; the time is per motion.
void BM_ProbeMotion(benchmark::State& state) {
    if (!openWindow(state)) return;
    std::vector<std::pair<int, int>> points;
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 12; ++j) points.emplace_back(20 + i * 35, 20 + j * 35);
    for (auto _ : state)
        for (const auto& p : points) drvMouseMv(drvDataScreen, p.first, p.second, "      ");
    state.counters["per_motion"] = benchmark::Counter(
        static_cast<double>(points.size()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ProbeMotion)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) { return runWindowBenchmarks(argc, argv); }
