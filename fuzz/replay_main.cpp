// Runs a fuzz target's entry point once on every file of the folders (or files) named on the
// command line, as libFuzzer does with a corpus but without fuzzing: the seeds of every
// reader, replayed by each build's tests. A broken promise aborts inside the target. Exit
// status 0 when every input ran, 1 when an input could not be read or there was none.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

bool replay(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    if (in.bad()) return false;
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int inputs = 0;
    int unreadable = 0;
    for (int i = 1; i < argc; ++i) {
        std::error_code ec;
        std::vector<fs::path> files;
        if (fs::is_directory(argv[i], ec)) {
            for (fs::directory_iterator it(argv[i], ec), end; !ec && it != end; it.increment(ec))
                if (it->is_regular_file(ec)) files.push_back(it->path());
        } else {
            files.push_back(argv[i]);
        }
        for (const fs::path& file : files) {
            if (replay(file)) {
                ++inputs;
            } else {
                ++unreadable;
                std::fprintf(stderr, "cannot read %s\n", file.c_str());
            }
        }
    }
    std::printf("%d inputs replayed, %d unreadable\n", inputs, unreadable);
    return inputs > 0 && unreadable == 0 ? 0 : 1;
}
