// Fuzz target for the element file reader: any bytes are read as an element file, and the
// reader's promises are checked afterwards; a broken promise aborts so that the fuzzer keeps
// the input.
//
// Before every input a known Q4 element is loaded, so that "the loaded element is left as it
// was" can be told apart from "no element is loaded". A successful read is also written back
// and read again: the written form must load as the same element, rounded to six digits.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "element/element.h"

namespace {

const Node kSquare[4] = {{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}};

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "element_fuzz: broken promise: %s\n", what);
        std::abort();
    }
}

void loadSquare() {
    for (int i = 0; i < 4; ++i) elmNodes[i] = kSquare[i];
    elmNumNodes = 4;
}

bool isSquare() {
    if (elmNumNodes != 4) return false;
    for (int i = 0; i < 4; ++i) {
        if (elmNodes[i].x != kSquare[i].x || elmNodes[i].y != kSquare[i].y) return false;
    }
    return true;
}

// 0 (no element) or the node count of a type of the table.
bool validCount(int n) {
    if (n == 0) return true;
    for (int i = 0; i < shpNumTypes; ++i)
        if (shpTypes[i].count == n) return true;
    return false;
}

int expectedFamily(int n) {
    for (int i = 0; i < shpNumTypes; ++i)
        if (shpTypes[i].count == n) return shpTypes[i].family;
    return -1;
}

// "%g" keeps six significant digits; anything the reader accepts must come back that close.
bool closeAfterSixDigits(double before, double after) {
    return std::fabs(after - before) <= 1e-5 * std::fabs(before) + 1e-300;
}

// Writes the loaded element to memory, reads it back and compares.
void checkRoundTrip() {
    const int count = elmNumNodes;
    Node saved[kShpMaxNodes];
    for (int i = 0; i < count; ++i) saved[i] = elmNodes[i];

    char* text = nullptr;
    size_t length = 0;
    std::FILE* out = open_memstream(&text, &length);
    if (out == nullptr) return;
    const int wrote = elmWrite(out);
    std::fclose(out);
    check(wrote == 1, "elmWrite refused a loaded element");

    std::FILE* in = fmemopen(text, length, "r");
    check(in != nullptr, "fmemopen of the written element");
    const int read = elmRead(in);
    std::fclose(in);
    std::free(text);

    check(read == 1, "the written form of a loaded element does not load");
    check(elmNumNodes == count, "the written form loads with another node count");
    for (int i = 0; i < count; ++i) {
        check(closeAfterSixDigits(saved[i].x, elmNodes[i].x) &&
                  closeAfterSixDigits(saved[i].y, elmNodes[i].y),
              "the written form loads with other coordinates");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;  // fmemopen takes no empty buffer
    std::vector<char> bytes(data, data + size);
    std::FILE* in = fmemopen(bytes.data(), bytes.size(), "r");
    if (in == nullptr) return 0;

    loadSquare();
    const int result = elmRead(in);
    // The reader must leave the stream open: closing it here a second time would be caught.
    check(std::fclose(in) == 0, "elmRead closed its stream");

    check(result == 0 || result == 1, "elmRead returned neither 0 nor 1");
    check(validCount(elmNumNodes), "elmNumNodes is neither 0 nor the count of an element type");
    check(elmFamily() == expectedFamily(elmNumNodes), "elmFamily does not match the count");
    if (result == 1) {
        check(elmNumNodes != 0, "a successful read left no element");
        for (int i = 0; i < elmNumNodes; ++i) {
            check(std::isfinite(elmNodes[i].x) && std::isfinite(elmNodes[i].y),
                  "a loaded coordinate is not finite");
        }
        checkRoundTrip();
    } else {
        // A refused count keeps the old element; a failure in the coordinates drops it.
        check(elmNumNodes == 0 || isSquare(), "a failed read changed the loaded element");
        if (elmNumNodes == 0) {
            char buffer[8] = {0};
            std::FILE* out = fmemopen(buffer, sizeof buffer, "w");
            if (out != nullptr) {
                check(elmWrite(out) == 0, "elmWrite wrote with no element loaded");
                std::fclose(out);
                check(buffer[0] == 0, "elmWrite wrote something with no element loaded");
            }
        }
    }
    return 0;
}
