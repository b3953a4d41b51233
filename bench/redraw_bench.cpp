// A full redraw (bands, grid lines, node marks) of distorted quadratic elements into an
// 800 x 600 image canvas, at several subdivision counts; and the parent view's redraw of the
// same grids, on a canvas of the shipped layout's size and on one of 800 x 600.
#include <benchmark/benchmark.h>

#include <cstdlib>


#include "display/bands.h"
#include "display/display.h"
#include "display/hatch.h"
#include "display/options.h"
#include "display/parent.h"
#include "display/view.h"
#include "draw/draw.h"
#include "element/element.h"
#include "element/grid/subdiv.h"
#include "bench/window_bench_main.h"

namespace {

const Node kQ8[8] = {{0, 0}, {4, 0}, {4, 3}, {0, 3}, {2, 0.6}, {4.6, 1.5}, {2, 3}, {0.3, 1.5}};
const Node kT6[6] = {{4, 0}, {0, 4}, {0, 0}, {2.6, 2.4}, {-0.4, 2}, {2, 0.5}};

void setUp(const Node* nodes, int count, int n) {
    elmNumNodes = count;
    for (int i = 0; i < count; ++i) elmNodes[i] = nodes[i];
    sdvSetNumDiv(n);
    sdvRebuild();
    openBenchScreen();
    vwWindow = {-1, 5, -1, 5};
    vwFitWindow(1.0, vwWindow);
}

void BM_RedrawQ8(benchmark::State& state) {
    setUp(kQ8, 8, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        dspRedraw();
        benchmark::DoNotOptimize(draw::canvasImage(dspCanvas));
    }
}

// The same with the grid lines off: the bands and the marks alone.
void BM_RedrawQ8Bands(benchmark::State& state) {
    setUp(kQ8, 8, static_cast<int>(state.range(0)));
    dspGridLines = 0;
    for (auto _ : state) {
        dspRedraw();
        benchmark::DoNotOptimize(draw::canvasImage(dspCanvas));
    }
    dspGridLines = 1;
}

// The T6 whose negative sliver runs along its side r = 0, drawn with the options of its
// picture off (state.range(1) = 0), with the hatch of the negative part (1), with the
// automatic grid lines (2) and with both (3): the options' cost is the difference in one run.
const Node kSliverT6[6] = {{0, 0}, {8, 0}, {4, 7}, {1.71, -1.49}, {6.72, 4.31}, {1.2, -0.54}};

void setOptions(long which) {
    picOptions.hatchNegative = (which & 1) != 0;
    dspGridLines = (which & 2) != 0 ? kDspGridAuto : kDspGridOn;
}

// Full redraws with the options of state.range(1), which are put back afterwards.
void redrawMarked(benchmark::State& state) {
    setOptions(state.range(1));
    for (auto _ : state) {
        dspRedraw();
        benchmark::DoNotOptimize(draw::canvasImage(dspCanvas));
    }
    picOptions.hatchNegative = false;
    dspGridLines = kDspGridOn;
}

void BM_RedrawMarkedT6(benchmark::State& state) {
    setUp(kSliverT6, 6, static_cast<int>(state.range(0)));
    vwWindow = {-1, 9, -2, 8};
    vwFitWindow(1.0, vwWindow);
    redrawMarked(state);
}

// The same with a clockwise Q4, hatched all over.
void BM_RedrawMarkedClockwiseQ4(benchmark::State& state) {
    const Node q4[4] = {{0, 0}, {0, 4}, {4, 4}, {4, 0}};
    setUp(q4, 4, static_cast<int>(state.range(0)));
    redrawMarked(state);
}

// The hatch alone, over the bands of the same elements.
void hatchAlone(benchmark::State& state, const Node* nodes, int count) {
    setUp(nodes, count, static_cast<int>(state.range(0)));
    vwWindow = {-1, 9, -2, 8};
    vwFitWindow(1.0, vwWindow);
    picOptions.hatchNegative = true;
    for (auto _ : state) {
        hchDrawElement();
        benchmark::DoNotOptimize(draw::canvasImage(dspCanvas));
    }
    picOptions.hatchNegative = false;
}
void BM_HatchT6(benchmark::State& state) { hatchAlone(state, kSliverT6, 6); }
void BM_HatchClockwiseQ4(benchmark::State& state) {
    const Node q4[4] = {{0, 0}, {0, 4}, {4, 4}, {4, 0}};
    hatchAlone(state, q4, 4);
}

void BM_RedrawT6(benchmark::State& state) {
    setUp(kT6, 6, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        dspRedraw();
        benchmark::DoNotOptimize(draw::canvasImage(dspCanvas));
    }
}

// The parent view's full redraw (bands, grid lines, nodes and their numbers) of the same
// element and grid, on a canvas of w x h pixels.
void parentRedraw(benchmark::State& state, const Node* nodes, int count, int w, int h) {
    setUp(nodes, count, static_cast<int>(state.range(0)));
    draw::Canvas* canvas = draw::createImageCanvas(w, h);
    draw::activate(canvas);
    draw::clipArea(0, w - 1, 0, h - 1);
    draw::setViewport(0, w - 1, 0, h - 1);
    prnSetupCanvas();
    for (auto _ : state) {
        prnRedraw();
        benchmark::DoNotOptimize(draw::canvasImage(canvas));
    }
    draw::killCanvas(canvas);
    draw::activate(dspCanvas);
}

// The parent view as res/zemlo.led makes it, 160 x 160 pixels.
void BM_ParentRedrawQ8(benchmark::State& state) { parentRedraw(state, kQ8, 8, 160, 160); }
void BM_ParentRedrawT6(benchmark::State& state) { parentRedraw(state, kT6, 6, 160, 160); }
// On the element's 800 x 600, where the parent element covers more pixels than the element
// does: at n = 10, 314 030 against 110 561 for the Q8 and 157 415 against 104 312 for the T6.
void BM_ParentRedrawQ8Large(benchmark::State& state) { parentRedraw(state, kQ8, 8, 800, 600); }
void BM_ParentRedrawT6Large(benchmark::State& state) { parentRedraw(state, kT6, 6, 800, 600); }

// The band engine's own share: the same fill of the Q8 with no canvas active, so that every
// drawing call returns at once.
void BM_BandEngineQ8(benchmark::State& state) {
    setUp(kQ8, 8, static_cast<int>(state.range(0)));
    draw::killCanvas(dspCanvas);
    dspCanvas = nullptr;
    for (auto _ : state) bndFillElement();
}

// The grid lines alone, as the full redraw draws them over the bands.
void BM_GridLinesQ8(benchmark::State& state) {
    setUp(kQ8, 8, static_cast<int>(state.range(0)));
    draw::setWriteMode(draw::WriteMode::Replace);
    for (auto _ : state) {
        dspDrawGridLines();
        benchmark::DoNotOptimize(draw::canvasImage(dspCanvas));
    }
}

}  // namespace

BENCHMARK(BM_RedrawQ8)->Arg(10)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)
    ->UseRealTime()->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_RedrawQ8Bands)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)
    ->UseRealTime()->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_RedrawT6)->Arg(10)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)
    ->UseRealTime()->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_RedrawMarkedT6)->ArgsProduct({{100, 300}, {0, 1, 2, 3}})->Unit(benchmark::kMillisecond)
    ->UseRealTime()->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_RedrawMarkedClockwiseQ4)->ArgsProduct({{100, 300}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_HatchT6)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_HatchClockwiseQ4)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_ParentRedrawQ8)->Arg(10)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)
    ->UseRealTime()->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_ParentRedrawT6)->Arg(10)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)
    ->UseRealTime()->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_ParentRedrawQ8Large)->Arg(10)->Arg(100)->Arg(300)->Arg(1000)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_ParentRedrawT6Large)->Arg(10)->Arg(100)->Arg(300)->Arg(1000)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_GridLinesQ8)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)
    ->UseRealTime()->Repetitions(7)->ReportAggregatesOnly(true);

BENCHMARK(BM_BandEngineQ8)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)
    ->UseRealTime()->Repetitions(7)->ReportAggregatesOnly(true);

int main(int argc, char** argv) { return runWindowBenchmarks(argc, argv); }
