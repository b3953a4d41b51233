// Soak run of a node drag: the real window, an 800 x 600 canvas, a Q8 element at 100
// subdivisions, and one drag of 10,000 motion events fed to the canvas's mouse callbacks.
// Every motion rebuilds the grid and XOR-draws the preview twice, so a leak per motion or a
// slowdown over time shows here. Reported counters: time per motion, resident memory before
// the drag, after the first 1,000 motions and after all of them, and the growth between the
// last two, which must stay within kGrowthBoundKb (the run is marked as failed otherwise).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "app/driver.h"
#include "app/startup.h"
#include "display/view.h"
#include "element/element.h"
#include "element/grid/subdiv.h"
#include "gui/gui.h"
#include "interact/pick.h"
#include "bench/window_bench_main.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kDivisions = 100;
constexpr int kMotions = 10000;
constexpr int kWarmMotions = 1000;
// A grid at n = 100 is about 240 KB; a leak of even 100 bytes per motion exceeds this.
constexpr double kGrowthBoundKb = 1024.0;
constexpr int kDragged = 4;  // the mid-side node of side 1-2
constexpr double kPi = 3.14159265358979323846;

const Node kQ8[8] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 0}, {10, 5}, {5, 10}, {0, 5}};

// Resident set size in kilobytes, from the second field of /proc/self/statm.
double residentKb() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (f == nullptr) return -1.0;
    long size = 0, resident = 0;
    const int got = std::fscanf(f, "%ld %ld", &size, &resident);
    std::fclose(f);
    if (got != 2) return -1.0;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1024.0;
}

// The start-up of the program without its main loop. Returns an error text, or "".
std::string openWindow() {
    const std::string layout = std::string(ZEMLO_SOURCE_DIR) + "/res/zemlo.led";
    const std::string error = drvStartUp(layout.c_str());
    if (!error.empty()) return error;
    gui::canvasResize(drvDataScreen, kWidth, kHeight);
    return "";
}

void loadQ8() {
    for (int i = 0; i < 8; ++i) elmNodes[i] = kQ8[i];
    elmNumNodes = 8;
    sdvSetNumDiv(kDivisions);
    sdvRebuild();
    vwFit();
}

// The pixel (rows from the top) of a world point, from the window fitted to the canvas.
void worldToPixel(double x, double y, int* px, int* py) {
    const WorldWindow& w = vwWindow;
    *px = static_cast<int>(std::lround((x - w.xmin) / (w.xmax - w.xmin) * (kWidth - 1)));
    *py = kHeight - 1 - static_cast<int>(std::lround((y - w.ymin) / (w.ymax - w.ymin) * (kHeight - 1)));
}

void BM_SoakDrag(benchmark::State& state) {
    const std::string error = openWindow();
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    loadQ8();
    if (sdvNumDiv != kDivisions || sdvGrid == nullptr) {
        state.SkipWithError("the Q8 grid at n = 100 was not built");
        return;
    }

    int px = 0, py = 0;
    worldToPixel(kQ8[kDragged].x, kQ8[kDragged].y, &px, &py);
    // The drag circles around the node's home, 120 pixels out, crossing the element's middle.
    const double radius = 120.0;
    double rssBefore = 0, rssWarm = 0, rssAfter = 0, seconds = 0;

    for (auto _ : state) {
        rssBefore = residentKb();
        drvMouseBt(drvDataScreen, gui::kButtonLeft, 1, px, py, "");
        if (pckDragging != 1 || pckSelected != kDragged) {
            state.SkipWithError("the press did not pick the dragged node");
            break;
        }
        const auto start = std::chrono::steady_clock::now();
        for (int i = 1; i <= kMotions; ++i) {
            const double angle = 2.0 * kPi * i / 500.0;
            const int x = px + static_cast<int>(radius * std::sin(angle));
            const int y = py - static_cast<int>(radius * (1.0 - std::cos(angle)));
            drvMouseMv(drvDataScreen, x, y, "");
            if (i == kWarmMotions) rssWarm = residentKb();
        }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        rssAfter = residentKb();
        drvMouseBt(drvDataScreen, gui::kButtonLeft, 0, px, py, "");
    }

    const double growth = rssAfter - rssWarm;
    state.counters["us_per_motion"] = seconds * 1e6 / kMotions;
    state.counters["rss_before_kb"] = rssBefore;
    state.counters["rss_after_1000_kb"] = rssWarm;
    state.counters["rss_after_10000_kb"] = rssAfter;
    state.counters["rss_growth_kb"] = growth;
    state.counters["rss_growth_bound_kb"] = kGrowthBoundKb;
    if (growth > kGrowthBoundKb) state.SkipWithError("resident memory grew during the drag");
}
BENCHMARK(BM_SoakDrag)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return runWindowBenchmarks(argc, argv); }
