// Fuzz target for the reader of the integer box ("%d"): any bytes are read by scanInteger and
// compared with the C library's strtol; a broken promise aborts so that the fuzzer keeps the
// input.
//
// Where strtol reads a number that fits an int, scanInteger reads the same one; where strtol
// reads no digit, or a number beyond an int, scanInteger reads none and leaves the value alone.
// Both stop at a NUL, as the box's text never holds one past its end.
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "gui/scan_integer.h"

namespace {

constexpr int kUntouched = -424242;

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "nbox_fuzz: broken promise: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    int value = kUntouched;
    const bool read = gui::scanInteger(text, &value);

    const char* start = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long reference = std::strtol(start, &end, 10);
    const bool fits = end != start && errno != ERANGE && reference >= INT_MIN && reference <= INT_MAX;
    check(read == fits, "scanInteger and strtol disagree on whether an int is there");
    if (fits) {
        check(value == reference, "scanInteger read another value than strtol");
    } else {
        check(value == kUntouched, "scanInteger changed the value and read none");
    }
    return 0;
}
