// Locale-free conversions between numbers and text.
#include "element/numtext.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include <locale.h>

locale_t numCLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

int numParse(const char* text, double* value, std::size_t* used) {
    if (text == nullptr) return 0;
    char* end = nullptr;
    const double v = strtod_l(text, &end, numCLocale());
    if (end == text) return 0;
    *value = v;
    if (used != nullptr) *used = static_cast<std::size_t>(end - text);
    return 1;
}

std::string numFormat(double value, int digits) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::general, std::clamp(digits, 1, 17));
    return std::string(buffer, result.ptr);
}
