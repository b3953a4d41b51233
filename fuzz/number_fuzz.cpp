// Fuzz target for the number reader of typed values and element files: any bytes are read by
// numParse and numReadWhole, and their promises are checked; a broken promise aborts so that
// the fuzzer keeps the input.
//
// numParse reads at most the characters before the first NUL, at least one when it reads, and
// changes nothing when it does not. What numReadWhole accepts (how the node form reads a typed
// coordinate), numParse reads from the text without its surrounding blanks to the same value,
// using every character of it; what it refuses leaves the value alone. Every value read is
// written back with seventeen digits by numFormat and read again to the same value. What
// numReadTyped accepts is what numReadWhole accepts, or, for a text with one comma and no
// point, what numReadWhole reads with that comma made a point; what it refuses leaves the
// value alone. What numReadDecimal accepts (the command line's numbers) is a finite value that
// numReadWhole reads the same, written with digits, signs, a point and an exponent mark only,
// with a digit in it; what it refuses leaves the value alone.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "element/numtext.h"

namespace {

constexpr double kUntouched = -12345.678;

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "number_fuzz: broken promise: %s\n", what);
        std::abort();
    }
}

// The same number: equal bits, or NaN both (the sign of a NaN read from text is not promised).
bool same(double a, double b) {
    if (a != a || b != b) return a != a && b != b;
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The text without the blanks numReadWhole allows around the number.
std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

void checkWrittenBack(double value) {
    const std::string written = numFormat(value, 17);
    double again = kUntouched;
    check(numReadWhole(written, &again) == 1, "numFormat wrote what numReadWhole refuses");
    check(same(again, value), "a value written with 17 digits reads back as another");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    double value = kUntouched;
    size_t used = 12345;
    const int parsed = numParse(text.c_str(), &value, &used);
    check(parsed == 0 || parsed == 1, "numParse returned neither 0 nor 1");
    if (parsed == 1) {
        check(used >= 1 && used <= std::strlen(text.c_str()), "numParse used no or unseen characters");
        checkWrittenBack(value);
    } else {
        check(same(value, kUntouched) && used == 12345, "numParse changed something and read nothing");
    }

    double whole = kUntouched;
    if (numReadWhole(text, &whole) == 1) {
        const std::string t = trimmed(text);
        double direct = kUntouched;
        size_t count = 0;
        check(numParse(t.c_str(), &direct, &count) == 1, "numReadWhole took what numParse refuses");
        check(same(direct, whole), "numReadWhole and numParse read other values");
        check(count == t.size(), "numReadWhole took a text numParse does not read to its end");
        checkWrittenBack(whole);
    } else {
        check(same(whole, kUntouched), "numReadWhole changed the value of a text it refused");
    }

    double typed = kUntouched;
    if (numReadTyped(text, &typed) == 1) {
        double expected = kUntouched;
        if (numReadWhole(text, &expected) != 1) {
            std::string pointed = text;
            const size_t comma = pointed.find(',');
            check(comma != std::string::npos && pointed.find(',', comma + 1) == std::string::npos &&
                      pointed.find('.') == std::string::npos,
                  "numReadTyped took a text that is neither whole nor one with a decimal comma");
            pointed[comma] = '.';
            check(numReadWhole(pointed, &expected) == 1,
                  "numReadTyped took a comma text that does not read with a point");
        }
        check(same(typed, expected), "numReadTyped read another value than its rule says");
    } else {
        check(same(typed, kUntouched), "numReadTyped changed the value of a text it refused");
    }

    double decimal = kUntouched;
    if (numReadDecimal(text, &decimal) == 1) {
        double expected = kUntouched;
        check(numReadWhole(text, &expected) == 1 && same(decimal, expected),
              "numReadDecimal read what numReadWhole reads otherwise");
        check(std::isfinite(decimal), "numReadDecimal read a value that is no finite number");
        check(text.find_first_not_of("0123456789+-.eE") == std::string::npos &&
                  text.find_first_of("0123456789") != std::string::npos,
              "numReadDecimal took a text that is not decimal digits with a point");
    } else {
        check(same(decimal, kUntouched), "numReadDecimal changed the value of a text it refused");
    }
    return 0;
}
