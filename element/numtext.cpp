// Locale-free conversions between numbers and text.
#include "element/numtext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include <locale.h>

// The static is set up on the first call, and C++ makes concurrent first calls wait for it;
// nothing here frees it, so callers may keep the handle.
locale_t numCLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

int numParse(const char* text, double* value, std::size_t* used) {
    if (text == nullptr) return 0;
    char* end = nullptr;
    const double v = strtod_l(text, &end, numCLocale());
    // A returned 0.0 can't tell "0" from a failure; an end pointer that has not moved can.
    if (end == text) return 0;
    *value = v;
    if (used != nullptr) *used = static_cast<std::size_t>(end - text);
    return 1;
}

int numReadWhole(const std::string& text, double* value) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return 0;
    // The second search can't fail, since a character that is not blank was already found.
    const std::string t = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    std::size_t used = 0;
    double v = 0.0;
    // A NUL inside the text would end the number early and hide what follows it.
    if (t.find('\0') != std::string::npos || !numParse(t.c_str(), &v, &used) || used != t.size())
        return 0;
    *value = v;
    return 1;
}

int numReadDecimal(const std::string& text, double* value) {
    std::size_t k = 0;
    // Moves the shared k past a run of digits and returns its length, 0 for an empty run.
    auto digits = [&] {
        const std::size_t start = k;
        while (k < text.size() && text[k] >= '0' && text[k] <= '9') ++k;
        return k - start;
    };
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
    // Digits on both sides of the point are summed, so "5." and ".5" pass while "." is refused.
    std::size_t mantissa = digits();
    if (k < text.size() && text[k] == '.') {
        ++k;
        mantissa += digits();
    }
    if (mantissa == 0) return 0;
    if (k < text.size() && (text[k] == 'e' || text[k] == 'E')) {
        ++k;
        if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
        if (digits() == 0) return 0;
    }
    double v = 0.0;
    // The scan has already ruled out the blanks, hexadecimal and names that numReadWhole takes;
    // the finite test refuses "1e999".
    if (k != text.size() || !numReadWhole(text, &v) || !std::isfinite(v)) return 0;
    *value = v;
    return 1;
}

int numReadTyped(const std::string& text, double* value) {
    const std::size_t comma = text.find(',');
    // "1,234.5" and "1,2,3" go on unchanged and are refused, as the parse stops at the first
    // comma.
    if (comma == std::string::npos || text.find(',', comma + 1) != std::string::npos ||
        text.find_first_of(".xX") != std::string::npos)
        return numReadWhole(text, value);
    std::string pointed = text;
    pointed[comma] = '.';
    return numReadWhole(pointed, value);
}

std::string numFormat(double value, int digits) {
    char buffer[64];
    // At most 17 digits with sign, point and exponent fit well within 64 characters, so the error
    // code is not tested. No NUL is written, hence the length from result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::general, std::clamp(digits, 1, 17));
    return std::string(buffer, result.ptr);
}
