// Opening a mesh in the window as a user does, "Arquivo → Abrir malha..." after the file
// dialog: the mesh read and every element certified, the list box of its elements built and
// shown (on Qt's offscreen platform) and confirmed on its first row, the worst element, which
// then becomes the element and is drawn. BM_OpenMeshShowWorst/N: a mesh of N x N curved Q9
// elements, a few of them inverted (aim: under 1 s for 10^5 elements, N = 317).
// Run with --benchmark_repetitions=5 --benchmark_report_aggregates_only=true.
#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/driver.h"
#include "app/startup.h"
#include "display/display.h"
#include "display/view.h"
#include "element/actions/mesh_actions.h"
#include "element/element.h"
#include "element/history.h"
#include "gui/gui.h"
#include "mesh/meshsession.h"
#include "bench/window_bench_main.h"

namespace {

// A quarter annulus of n x n Q9 in MSH 2.2 text; every 997th element has its centre node
// pushed out, so that it folds over.
std::string writeMesh(int n) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("zemlo-bench-mesh-" + std::to_string(n) + ".msh")).string();
    if (std::filesystem::exists(path)) return path;
    std::FILE* f = std::fopen(path.c_str(), "w");
    const int side = 2 * n + 1;
    std::fprintf(f, "$MeshFormat\n2.2 0 8\n$EndMeshFormat\n$Nodes\n%d\n", side * side);
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            const double r = 1.0 + static_cast<double>(i) / (side - 1);
            const double t = 1.5707963267948966 * j / (side - 1);
            std::fprintf(f, "%d %.17g %.17g 0\n", j * side + i + 1, r * std::cos(t), r * std::sin(t));
        }
    std::fprintf(f, "$EndNodes\n$Elements\n%d\n", n * n);
    auto node = [side](int i, int j) { return j * side + i + 1; };
    for (int b = 0; b < n; ++b)
        for (int a = 0; a < n; ++a) {
            const int i = 2 * a, j = 2 * b, e = b * n + a + 1;
            std::fprintf(f, "%d 10 2 0 1 %d %d %d %d %d %d %d %d %d\n", e, node(i, j), node(i + 2, j),
                         node(i + 2, j + 2), node(i, j + 2), node(i + 1, j), node(i + 2, j + 1),
                         node(i + 1, j + 2), node(i, j + 1), e % 997 == 0 ? node(i + 2, j) : node(i + 1, j + 1));
        }
    std::fprintf(f, "$EndElements\n");
    std::fclose(f);
    return path;
}

void BM_OpenMeshShowWorst(benchmark::State& state) {
    static bool open = false;
    if (!open) {
        const std::string layout = std::string(ZEMLO_SOURCE_DIR) + "/res/zemlo.led";
        const std::string error = drvStartUp(layout.c_str());
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
        gui::canvasResize(drvDataScreen, 800, 600);
        open = true;
    }
    const std::string path = writeMesh(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        hstClear();
        elmNumNodes = 0;
        // The list box confirms its first row as soon as it is up.
        QTimer::singleShot(0, [] {
            if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) box->accept();
        });
        if (!mshaOpenPath(path)) state.SkipWithError("the mesh was not opened");
        draw::flush();
    }
    state.counters["elements"] = static_cast<double>(mssMesh.elements.size());
    mssClose();
}
void BM_OpenMeshNoBox(benchmark::State& state) {
    gui::setModalAnswerer([](const gui::ModalRequest&) { gui::ModalAnswer a; a.chosen = 0; return a; });
    BM_OpenMeshShowWorst(state);
    gui::setModalAnswerer({});
}
BENCHMARK(BM_OpenMeshNoBox)->Arg(317)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenMeshShowWorst)->Arg(100)->Arg(317)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return runWindowBenchmarks(argc, argv); }
