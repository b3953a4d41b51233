// Export of the picture to vector files: an SVG and a PDF of a distorted Q8 (the element of
// examples/q8-distorted.dat, which folds over itself) on an 800 x 600 screen with the grid
// lines on, at n = 100 and 300. Each run reports its time and, as the counter "bytes", the
// size of the file it made.
#include <benchmark/benchmark.h>

#include <string>

#include "display/display.h"
#include "display/view.h"
#include "draw/draw.h"
#include "element/element.h"
#include "element/grid/subdiv.h"
#include "bench/window_bench_main.h"

namespace {

const Node kQ8[8] = {{1, 1}, {9, 1}, {9, 9}, {1, 9}, {5, 1}, {9, 5}, {5, 0}, {1, 5}};

void setUp(int n) {
    elmNumNodes = 8;
    for (int i = 0; i < 8; ++i) elmNodes[i] = kQ8[i];
    sdvSetNumDiv(n);
    sdvRebuild();
    openBenchScreen();
    dspGridLines = 1;
    vwFit();
}

// The bytes of the file as the export makes them, without writing them anywhere.
void exportTo(benchmark::State& state, const char* name) {
    setUp(static_cast<int>(state.range(0)));
    std::string bytes;
    for (auto _ : state) {
        bytes.clear();
        draw::activate(dspCanvas);
        if (!draw::hardcopyFile(name, dspCanvas, dspRedraw, &bytes)) {
            state.SkipWithError("export failed");
            return;
        }
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}

void BM_ExportSvgQ8(benchmark::State& state) { exportTo(state, "e.svg"); }
void BM_ExportPdfQ8(benchmark::State& state) { exportTo(state, "e.pdf"); }

}  // namespace

BENCHMARK(BM_ExportSvgQ8)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ExportPdfQ8)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv) { return runWindowBenchmarks(argc, argv); }
