// The entry point of the benchmarks that need the window layer: the application object on
// Qt's offscreen platform (no display needed), then Google Benchmark.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "app/startup.h"
#include "display/display.h"
#include "draw/draw.h"
#include "gui/gui.h"

inline int runWindowBenchmarks(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    gui::open(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gui::close();
    drvShutDown();
    return 0;
}

// The screen canvas of the benchmarks that draw the program's picture: an image canvas of
// 800 x 600 pixels set up as the program sets up its screen canvas, made once and kept.
inline void openBenchScreen() {
    if (dspCanvas != nullptr) return;
    dspCanvas = draw::createImageCanvas(800, 600);
    draw::activate(dspCanvas);
    draw::clipArea(0, 799, 0, 599);
    draw::setViewport(0, 799, 0, 599);
    dspSetupCanvas();
}
