// One step of a node drag (erase the old preview, move the node, rebuild the grid, draw the
// new preview) on an 800 x 600 image canvas, for an 8-node quadrilateral; the same step while
// the colours follow the drag (move, rebuild, full redraw), with and without the valid region of
// the dragged node shown, and as in the window, with the legend and the parent view beside the
// canvas redrawn at every step too; and the parts of the first, the grid rebuild and the two preview
// passes, on their own.
#include <benchmark/benchmark.h>

#include <vector>

#include <QImage>
#include <QPainter>
#include <QPen>

#include "display/display.h"
#include "display/legend.h"
#include "display/noderegion.h"
#include "display/parent.h"
#include "display/view.h"
#include "draw/draw.h"
#include "element/element.h"
#include "element/grid/subdiv.h"
#include "gui/gui.h"
#include "interact/pick.h"
#include "bench/window_bench_main.h"

namespace {

void setUpCanvas(draw::Canvas* canvas) {
    draw::activate(canvas);
    draw::clipArea(0, 799, 0, 599);
    draw::setViewport(0, 799, 0, 599);
    dspSetupCanvas();
    const Node q8[8] = {{0, 0}, {4, 0}, {4, 3}, {0, 3}, {2, -0.3}, {4.2, 1.5}, {2, 3.4}, {0.1, 1.5}};
    for (int i = 0; i < 8; ++i) elmNodes[i] = q8[i];
    elmNumNodes = 8;
    sdvRebuild();
    vwWindow = {0, 10, 0, 10};
    vwFit();
    dspRedraw();
}

void BM_DragStep(benchmark::State& state) {
    draw::Canvas* canvas = draw::createImageCanvas(800, 600);
    if (sdvSetNumDiv(static_cast<int>(state.range(0))) == 0) {
        state.SkipWithError("no grid");
        return;
    }
    setUpCanvas(canvas);
    pckSelected = 6;   // the top mid-side node
    pckFirstMove = 1;
    pckDragMove(2.0, 3.4);   // the first preview is on the screen from here on
    double dy = 0.0;
    for (auto _ : state) {
        dy = dy > 0.5 ? 0.0 : dy + 0.01;
        pckDragMove(2.0 + dy, 3.4 + dy);
    }
    pckSelected = -1;
    elmNumNodes = 0;
    draw::killCanvas(canvas);
}
BENCHMARK(BM_DragStep)->Arg(10)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)
    ->UseRealTime()->Repetitions(7)->ReportAggregatesOnly(true);

// Drags the top mid-side node of the element on the canvas, one motion an iteration, with the
// colours following the drag or not; no element is left afterwards.
void dragTopNode(benchmark::State& state, draw::Canvas* canvas, int coloursFollow) {
    pckColoursFollow = coloursFollow;
    pckSelected = 6;
    pckFirstMove = 1;
    pckDragMove(2.0, 3.4);   // the first motion, before the steps measured
    double dy = 0.0;
    for (auto _ : state) {
        dy = dy > 0.5 ? 0.0 : dy + 0.01;
        pckDragMove(2.0 + dy, 3.4 + dy);
        benchmark::DoNotOptimize(draw::canvasImage(canvas));
    }
    pckColoursFollow = 0;
    pckSelected = -1;
    elmNumNodes = 0;
}

// The step with "Cores durante o arraste" on: the grid and its certified bounds rebuilt, then
// the bands, the grid lines and the nodes redrawn in full; with `region`, the valid region of
// the dragged node shown too (computed at the press, by nrgSetNode; drawn at every redraw).
void dragStepsRedrawing(benchmark::State& state, bool region) {
    draw::Canvas* canvas = draw::createImageCanvas(800, 600);
    if (sdvSetNumDiv(static_cast<int>(state.range(0))) == 0) {
        state.SkipWithError("no grid");
        return;
    }
    setUpCanvas(canvas);
    if (region) {
        nrgShown = 1;
        nrgSetNode(6);
    }
    dragTopNode(state, canvas, 1);
    nrgReset();
    draw::killCanvas(canvas);
}

void BM_DragStepColours(benchmark::State& state) { dragStepsRedrawing(state, false); }
BENCHMARK(BM_DragStepColours)->Arg(10)->Arg(100)->Arg(300)->Arg(700)->Arg(1000)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(7)->ReportAggregatesOnly(true);

void BM_DragStepColoursRegion(benchmark::State& state) { dragStepsRedrawing(state, true); }
BENCHMARK(BM_DragStepColoursRegion)->Arg(10)->Arg(100)->Arg(300)->Arg(1000)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(7)->ReportAggregatesOnly(true);

// Both steps as the window takes them, with the legend (110 x 450) and the parent view
// (160 x 160) of res/zemlo.led beside the canvas: each step redraws them too. state.range(1)
// is 1 with the colours following the drag.
void BM_DragStepInWindow(benchmark::State& state) {
    draw::Canvas* canvas = draw::createImageCanvas(800, 600);
    if (sdvSetNumDiv(static_cast<int>(state.range(0))) == 0) {
        state.SkipWithError("no grid");
        return;
    }
    lgdCanvas = draw::createImageCanvas(110, 450);
    draw::activate(lgdCanvas);
    lgdSetup(110, 450);
    prnCanvas = draw::createImageCanvas(160, 160);
    draw::activate(prnCanvas);
    draw::clipArea(0, 159, 0, 159);
    draw::setViewport(0, 159, 0, 159);
    prnSetupCanvas();
    setUpCanvas(canvas);
    dspCanvas = canvas;
    dragTopNode(state, canvas, static_cast<int>(state.range(1)));
    dspCanvas = nullptr;
    draw::killCanvas(prnCanvas);
    prnCanvas = nullptr;
    draw::killCanvas(lgdCanvas);
    lgdCanvas = nullptr;
    draw::killCanvas(canvas);
}
BENCHMARK(BM_DragStepInWindow)->ArgsProduct({{100, 300, 700, 1000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(7)->ReportAggregatesOnly(true);

// The two halves of a step on their own, to tell where the time goes.
void BM_Rebuild(benchmark::State& state) {
    draw::Canvas* canvas = draw::createImageCanvas(800, 600);
    sdvSetNumDiv(static_cast<int>(state.range(0)));
    setUpCanvas(canvas);
    for (auto _ : state) sdvRebuild();
    elmNumNodes = 0;
    draw::killCanvas(canvas);
}
BENCHMARK(BM_Rebuild)->Arg(10)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)
    ->UseRealTime()->Repetitions(7)->ReportAggregatesOnly(true);

// The erasing and the drawing pass of a step (here over the same grid, which costs the same).
void BM_PreviewPasses(benchmark::State& state) {
    draw::Canvas* canvas = draw::createImageCanvas(800, 600);
    sdvSetNumDiv(static_cast<int>(state.range(0)));
    setUpCanvas(canvas);
    for (auto _ : state) {
        dspXorPreview();
        dspXorPreview();
    }
    elmNumNodes = 0;
    draw::killCanvas(canvas);
}
BENCHMARK(BM_PreviewPasses)->Arg(10)->Arg(100)->Arg(300)->Arg(1000)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(7)->ReportAggregatesOnly(true);

// The same two passes drawn by Qt's own XOR drawing of polylines (a painter on an image with
// RasterOp_SourceXorDestination) through the same pixels: what the drawing layer's rasteriser
// is measured against.
void BM_PreviewPassesQtPainter(benchmark::State& state) {
    draw::Canvas* canvas = draw::createImageCanvas(800, 600);
    sdvSetNumDiv(static_cast<int>(state.range(0)));
    setUpCanvas(canvas);
    const int n = sdvNumDiv;
    std::vector<std::vector<QPoint>> rows(n + 1), columns(n + 1);
    std::vector<draw::MappedPoint> mapped(n + 1);
    for (int i = 0; i <= n; ++i) {
        draw::mapPoints(&sdvGrid[i][0].x, &sdvGrid[i][0].y, 3, n + 1, mapped.data());
        for (int j = 0; j <= n; ++j) {
            rows[i].emplace_back(mapped[j].x, mapped[j].y);
            columns[j].emplace_back(mapped[j].x, mapped[j].y);
        }
    }
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (auto _ : state) {
        for (int pass = 0; pass < 2; ++pass) {
            QPainter p(&image);
            p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            p.setPen(QPen(Qt::white, 0));
            for (const auto* set : {&rows, &columns})
                for (const auto& line : *set)
                    p.drawPolyline(line.data(), static_cast<int>(line.size()));
        }
        benchmark::DoNotOptimize(image.constBits());
    }
    elmNumNodes = 0;
    draw::killCanvas(canvas);
}
BENCHMARK(BM_PreviewPassesQtPainter)->Arg(10)->Arg(100)->Arg(300)->Arg(1000)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(7)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) { return runWindowBenchmarks(argc, argv); }
