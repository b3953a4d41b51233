// The entry point of the benchmarks that need the window layer: the application object on
// Qt's offscreen platform (no display needed), then Google Benchmark.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "app/startup.h"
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
