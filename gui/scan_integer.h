// The reader of the integer box: kept apart from the box itself, with no window system in it,
// so that it can be checked on its own.
#pragma once

#include <climits>
#include <string>

namespace gui {

// Reads text as "%d" does: blanks (space, \t \n \v \f \r), an optional sign, at least one
// digit; the rest is ignored. Returns true with the number in *value, or false, *value
// unchanged, when no digit comes or the number does not fit an int (never overflowing while
// it reads).
inline bool scanInteger(const std::string& text, int* value) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
    long long magnitude = 0;
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > limit) return false;
    }
    *value = static_cast<int>(negative ? -magnitude : magnitude);
    return true;
}

}  // namespace gui
