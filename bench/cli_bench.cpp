// The command line's batch modes as a user runs them: whole processes, from start to exit.
// BM_CheckThousandFiles: `zemlo --check` on 1,000 element files in one call (aim: under 0.5 s).
// BM_ExportN100: `zemlo --export` of a PNG at n = 100 (aim: under 0.3 s, process start included).
// BM_ExportFigure1080: `zemlo --export --figure` of a 1920 x 1080 PNG at n = 300 (aim: under
// 0.3 s, process start included).
// Run with --benchmark_repetitions=5 --benchmark_report_aggregates_only=true.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs the program with these arguments, its output thrown away; returns its exit status, or
// -1 when it could not be started or did not end normally. Adds the processor time the
// program took (user and system, in seconds) to *cpu: on a shared machine the wall time also
// holds the time the program waited for a core.
int runProgram(const std::vector<std::string>& args, double* cpu) {
    std::vector<char*> argv;
    std::string program = ZEMLO_PROGRAM;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return -1;
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status)) return -1;
    *cpu += usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
            1e-6 * (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    return WEXITSTATUS(status);
}

// A scratch folder, removed at the end.
struct Scratch {
    fs::path dir;
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "zemlo-cli-bench-XXXXXX").string();
        dir = mkdtemp(pattern.data());
    }
    ~Scratch() { fs::remove_all(dir); }
};

// 1,000 element files: the examples, each node moved a little, so that every file is its own
// search (valid ones, distorted ones and the invalid Q8 among them).
std::vector<std::string> makeElementFiles(const fs::path& dir) {
    std::vector<fs::path> examples;
    for (const auto& e : fs::directory_iterator(fs::path(ZEMLO_SOURCE_DIR) / "examples"))
        if (e.path().extension() == ".dat") examples.push_back(e.path());
    std::vector<std::string> files;
    for (int k = 0; k < 1000; ++k) {
        std::ifstream in(examples[k % examples.size()]);
        int count = 0;
        in >> count;
        const fs::path path = dir / ("e" + std::to_string(k) + ".dat");
        std::ofstream out(path);
        out << count << "\n";
        for (int i = 0; i < count; ++i) {
            double x = 0.0, y = 0.0;
            in >> x >> y;
            out << x + 0.01 * ((k * 7 + i) % 5) << " " << y - 0.01 * ((k * 3 + i) % 7) << "\n";
        }
        files.push_back(path.string());
    }
    return files;
}

void BM_CheckThousandFiles(benchmark::State& state) {
    Scratch scratch;
    std::vector<std::string> args = {"--check"};
    for (const std::string& f : makeElementFiles(scratch.dir)) args.push_back(f);
    double cpu = 0.0;
    for (auto _ : state) {
        const int status = runProgram(args, &cpu);
        if (status != 0 && status != 2) state.SkipWithError("zemlo --check failed");
    }
    state.counters["program_cpu_ms"] = benchmark::Counter(1e3 * cpu, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CheckThousandFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportN100(benchmark::State& state) {
    Scratch scratch;
    const std::string element = (fs::path(ZEMLO_SOURCE_DIR) / "examples" / "q9-distorted.dat").string();
    const std::string out = (scratch.dir / "out.png").string();
    double cpu = 0.0;
    for (auto _ : state) {
        if (runProgram({"--export", out, "--n", "100", element}, &cpu) != 0)
            state.SkipWithError("zemlo --export failed");
    }
    state.counters["program_cpu_ms"] = benchmark::Counter(1e3 * cpu, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ExportN100)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportFigure1080(benchmark::State& state) {
    Scratch scratch;
    const std::string element = (fs::path(ZEMLO_SOURCE_DIR) / "examples" / "q8-distorted.dat").string();
    const std::string out = (scratch.dir / "figure.png").string();
    double cpu = 0.0;
    for (auto _ : state) {
        if (runProgram({"--export", out, "--figure", "--size", "1920x1080", "--n", "300", element},
                       &cpu) != 0)
            state.SkipWithError("zemlo --export --figure failed");
    }
    state.counters["program_cpu_ms"] = benchmark::Counter(1e3 * cpu, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ExportFigure1080)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
