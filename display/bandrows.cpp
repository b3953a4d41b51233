// The bands of a row's samples: a guess by evenly spaced levels, settled by the levels
// themselves, two samples at a time where the machine allows.
#include "display/bandrows.h"

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "display/bands.h"
#include "element/shape.h"

namespace {

// The band a value lies strictly inside, or 0 when it lies on a level or outside them. With
// ascending levels, bndClassify's search stops at the number of levels the value exceeds, NaN
// included (it exceeds none); that number is found from a guess by evenly spaced levels,
// corrected by comparisons with the levels themselves, so the guess decides only how many
// comparisons it takes. The search itself is kept for levels out of order.
[[gnu::noinline]] int searchedBand(double v, const BrwLevels& l) {
    int i;
    if (l.ascending) {
        const double guess = (v - l.at[0]) * l.scale;
        i = guess >= 0 && guess <= l.n ? static_cast<int>(guess) + 1 : (guess > l.n ? l.n + 1 : 0);
        while (i > 0 && !(v > l.at[i - 1])) --i;
        while (i <= l.n && v > l.at[i]) ++i;
    } else {
        int upper;
        bndClassify(v, &i, &upper);
        if (upper != i) return 0;
    }
    return i >= 1 && i <= l.n && v < l.at[i] ? i : 0;
}

// With ascending levels at most one band holds v strictly inside, so a guess that holds it is
// the answer; a guess that does not (v near or on a level, outside, NaN) is settled by the
// search. The guess is made without branches, and the levels are taken by value so that the
// caller's loop keeps them in registers.
inline int insideBand(double v, BrwLevels l) {
    if (!l.ascending) return searchedBand(v, l);
    const double guess = (v - l.at[0]) * l.scale;
    const bool fits = (guess >= 0) & (guess < l.n);
    const int g = static_cast<int>(fits ? guess : 0.0) + 1;
    if ((l.at[g - 1] < v) & (v < l.at[g])) return g;
    return searchedBand(v, l);
}

}  // namespace

BrwLevels brwLevels() {
    BrwLevels l{bndBandLevels, bndNumBands, true, 0.0};
    for (int k = 0; k < l.n; ++k) l.ascending = l.ascending && l.at[k] <= l.at[k + 1];
    const double range = l.at[l.n] - l.at[0];
    l.scale = range > 0 && std::isfinite(range) ? l.n / range : 0.0;
    return l;
}

void brwRowBands(const Sample* row, const draw::MappedPoint* points, int count,
                 const BrwLevels& levels, std::uint8_t* out) {
    const BrwLevels l = levels;   // not reread after each byte written
    int j = 0;
#if defined(__SSE2__)
    // Two samples at a time, each through the operations of insideBand's guess in a lane of
    // its own; a guess that does not hold its value goes to the search, as in insideBand.
    if (l.ascending) {
        const __m128d first = _mm_set1_pd(l.at[0]), scale = _mm_set1_pd(l.scale);
        const __m128d zero = _mm_setzero_pd(), levelCount = _mm_set1_pd(l.n);
        for (; j + 2 <= count; j += 2) {
            const double v0 = row[j].detJ, v1 = row[j + 1].detJ;
            const __m128d v = _mm_set_pd(v1, v0);
            const __m128d guess = _mm_mul_pd(_mm_sub_pd(v, first), scale);
            const __m128d fits = _mm_and_pd(_mm_cmpge_pd(guess, zero), _mm_cmplt_pd(guess, levelCount));
            const __m128i g = _mm_cvttpd_epi32(_mm_and_pd(fits, guess));
            const int g0 = _mm_cvtsi128_si32(g) + 1;
            const int g1 = _mm_cvtsi128_si32(_mm_shuffle_epi32(g, 1)) + 1;
            const __m128d below = _mm_set_pd(l.at[g1 - 1], l.at[g0 - 1]);
            const __m128d above = _mm_set_pd(l.at[g1], l.at[g0]);
            const int inside =
                _mm_movemask_pd(_mm_and_pd(_mm_cmplt_pd(below, v), _mm_cmplt_pd(v, above)));
            const int b0 = (inside & 1) != 0 ? g0 : searchedBand(v0, l);
            const int b1 = (inside & 2) != 0 ? g1 : searchedBand(v1, l);
            out[j] = static_cast<std::uint8_t>(points[j].x != draw::kOutOfReach ? b0 : 0);
            out[j + 1] = static_cast<std::uint8_t>(points[j + 1].x != draw::kOutOfReach ? b1 : 0);
        }
    }
#endif
    for (; j < count; ++j) {
        const bool reached = points[j].x != draw::kOutOfReach;
        out[j] = static_cast<std::uint8_t>(reached ? insideBand(row[j].detJ, l) : 0);
    }
}
