// The colour scale: the element's levels, levels centred on zero, or locked levels.
#include "display/scale.h"

#include <algorithm>
#include <cmath>

#include "element/numtext.h"
#include "element/grid/subdiv.h"

namespace {

SclMode mode = kSclElement;
SclBands fixedBands = {};

// The bands on each side of 0 when 0 is a level: as many as a centred scale has.
constexpr int kSideBands = kSclMaxBands / 2;

// Level k = M (k - 5) / 5: the product and the quotient of level 10 - k are those of level k
// with the sign turned, so the levels are symmetric to the bit and level 5 is 0 itself. The
// ends are -M and M themselves, so that no sample lies beyond them.
void centredBands(SclBands* b) {
    const double m = std::fmax(std::fabs(sdvDetMin), std::fabs(sdvDetMax));
    b->count = 2 * kSideBands;
    for (int k = 1; k < b->count; ++k) b->levels[k] = m * (k - kSideBands) / kSideBands;
    b->levels[0] = -m;
    b->levels[b->count] = m;
    b->zeroLevel = kSideBands;
}

// Bands on each side of 0 for lo < 0 < hi: five of a fifth of the larger limit on its side,
// and on the other the number of such bands nearest to what its limit spans (at least one),
// the last reaching the limit.
void signedBands(double lo, double hi, SclBands* b) {
    const double step = std::fmax(-lo, hi) / kSideBands;
    const auto side = [step](double reach) {
        const double n = std::round(reach / step);
        return n < 1 ? 1 : (n > kSideBands ? kSideBands : static_cast<int>(n));
    };
    const int below = side(-lo), above = side(hi);
    b->count = below + above;
    b->zeroLevel = below;
    b->levels[0] = lo;
    for (int k = 1; k < b->count; ++k) b->levels[k] = (k - below) * step;
    b->levels[below] = 0.0;
    b->levels[b->count] = hi;
}

bool strictlyRising(const SclBands& b);
bool opposite(double lo, double hi);

// Round levels for typed limits: a step of 1, 2 or 5 times a power of ten that cuts lo..hi
// into a whole number of bands, kSclMinRoundBands to kSclMaxBands of them; with limits of
// opposite signs 0 must be one of the levels and neither side may hold more bands than a
// centred scale has on it (the palette places them by sign). The step giving the most bands
// wins; false, b untouched, when no step fits. Level k is (q + k) times the step, q the
// number of steps in lo, so that the levels read as round numbers; the ends are the limits.
bool roundBands(double lo, double hi, SclBands* b) {
    const double range = hi - lo;
    const int top = static_cast<int>(std::floor(std::log10(range)));
    SclBands best{};
    for (int e = top - 2; e <= top; ++e) {
        for (const double m : {1.0, 2.0, 5.0}) {
            const double step = e >= 0 ? m * std::pow(10.0, e) : m / std::pow(10.0, -e);
            const double bands = range / step;
            const double count = std::round(bands);
            if (std::fabs(bands - count) > 1e-9 * count) continue;   // not a whole number
            if (count < kSclMinRoundBands || count > kSclMaxBands || count <= best.count) continue;
            const double q = std::round(lo / step);
            const bool onSteps = std::fabs(lo / step - q) <= 1e-9 * std::fmax(1.0, std::fabs(q));
            SclBands c{};
            c.count = static_cast<int>(count);
            if (opposite(lo, hi)) {
                const int below = static_cast<int>(-q);
                if (!onSteps || below > kSideBands || c.count - below > kSideBands) continue;
                c.zeroLevel = below;
            }
            for (int k = 1; k < c.count; ++k)
                c.levels[k] = onSteps ? (q + k) * step : lo + k * step;
            if (c.zeroLevel > 0) c.levels[c.zeroLevel] = 0.0;
            c.levels[0] = lo;
            c.levels[c.count] = hi;
            if (strictlyRising(c)) best = c;
        }
    }
    if (best.count == 0) return false;
    *b = best;
    return true;
}

bool strictlyRising(const SclBands& b) {
    for (int k = 0; k < b.count; ++k)
        if (!(b.levels[k] < b.levels[k + 1])) return false;
    return true;
}

bool opposite(double lo, double hi) { return lo < 0.0 && 0.0 < hi; }

}  // namespace

// The element's spacing (element/grid/subdiv.cpp): eight steps added up from lo, then hi.
void sclEvenBands(double lo, double hi, SclBands* b) {
    const double step = (hi - lo) * (1.0 / 9.0);
    b->count = 9;
    b->levels[0] = lo;
    for (int k = 1; k <= 8; ++k) b->levels[k] = b->levels[k - 1] + step;
    b->levels[9] = hi;
    b->zeroLevel = 0;
}

SclMode sclMode() { return mode; }

void sclSetMode(SclMode m) {
    if (m != kSclFixed) mode = m;
}

void sclReset() {
    mode = kSclElement;
    fixedBands = {};
}

void sclBands(SclBands* b) {
    switch (mode) {
        case kSclElement:
            b->count = 9;
            std::copy(sdvLevels, sdvLevels + 10, b->levels);
            b->zeroLevel = 0;
            return;
        case kSclCentred: centredBands(b); return;
        case kSclFixed: *b = fixedBands; return;
    }
}

// The end levels move only outward, and only under the fixed scale: the other two span the
// grid's range already, the element's to the bit.
void sclFillBands(SclBands* b) {
    sclBands(b);
    if (mode != kSclFixed) return;
    if (sdvDetMin < b->levels[0]) b->levels[0] = sdvDetMin;
    if (sdvDetMax > b->levels[b->count]) b->levels[b->count] = sdvDetMax;
}

// The element is constant to within kBndConstantRange: its mid-range value stands for all of
// it, so that a det J that wavers about 0 lands beside 0 under the centred scale.
int sclConstantBand() {
    if (mode == kSclElement) return 0;
    SclBands b;
    sclBands(&b);
    if (!(b.levels[b.count] > b.levels[0])) return b.zeroLevel > 0 ? b.zeroLevel - 1 : b.count / 2;
    const double v = 0.5 * sdvDetMin + 0.5 * sdvDetMax;
    int band = 0;
    while (band < b.count - 1 && v > b.levels[band + 1]) ++band;
    return band;
}

void sclBandSlot(const SclBands& b, int band, int* slot, int* slots) {
    if (b.zeroLevel > 0) {
        *slots = 2 * kSideBands;
        *slot = kSideBands - b.zeroLevel + band;
    } else {
        *slots = b.count;
        *slot = band;
    }
}

int sclFixRange(double lo, double hi) {
    if (!std::isfinite(lo) || !std::isfinite(hi)) return kSclFixNotFinite;
    if (!(lo < hi)) return kSclFixNotAscending;
    if (!std::isfinite(hi - lo)) return kSclFixNotFinite;
    SclBands b;
    if (!roundBands(lo, hi, &b)) {
        if (opposite(lo, hi))
            signedBands(lo, hi, &b);
        else
            sclEvenBands(lo, hi, &b);
    }
    if (!strictlyRising(b)) return kSclFixTooClose;
    fixedBands = b;
    mode = kSclFixed;
    return kSclFixOk;
}

int sclFixCurrent() {
    SclBands b;
    sclBands(&b);
    if (!strictlyRising(b)) return kSclFixTooClose;
    if (b.zeroLevel == 0 && opposite(b.levels[0], b.levels[b.count]))
        return sclFixRange(b.levels[0], b.levels[b.count]);
    fixedBands = b;
    mode = kSclFixed;
    return kSclFixOk;
}

std::string sclReadoutText() {
    switch (mode) {
        case kSclElement: return "";
        case kSclCentred: return " · escala centrada em zero";
        case kSclFixed:
            return " · escala fixa " + numFormat(fixedBands.levels[0], 4) + " a " +
                   numFormat(fixedBands.levels[fixedBands.count], 4);
    }
    return "";
}
