// The colour scale: the element's levels, levels centred on zero, or locked levels.
#include "display/scale.h"

#include <algorithm>
#include <cmath>

#include "element/numtext.h"
#include "element/grid/subdiv.h"

namespace {

SclMode mode = kSclElement;
double fixedLevels[10] = {};

// Level k = M (2k - 9) / 9: the product and the quotient of level 9 - k are those of level k
// with the sign turned, so the levels are symmetric to the bit and the middle band is
// centred on 0. The ends are -M and M themselves, so that no sample lies beyond them.
void centredLevels(double levels[10]) {
    const double m = std::fmax(std::fabs(sdvDetMin), std::fabs(sdvDetMax));
    for (int k = 1; k <= 8; ++k) levels[k] = m * (2 * k - 9) / 9.0;
    levels[0] = -m;
    levels[9] = m;
}

bool strictlyRising(const double levels[10]) {
    for (int k = 0; k < 9; ++k)
        if (!(levels[k] < levels[k + 1])) return false;
    return true;
}

}  // namespace

void sclEvenLevels(double lo, double hi, double levels[10]) {
    const double step = (hi - lo) * (1.0 / 9.0);
    levels[0] = lo;
    for (int k = 1; k <= 8; ++k) levels[k] = levels[k - 1] + step;
    levels[9] = hi;
}

SclMode sclMode() { return mode; }

void sclSetMode(SclMode m) {
    if (m != kSclFixed) mode = m;
}

void sclReset() {
    mode = kSclElement;
    std::fill(fixedLevels, fixedLevels + 10, 0.0);
}

void sclLevels(double levels[10]) {
    switch (mode) {
        case kSclElement: std::copy(sdvLevels, sdvLevels + 10, levels); return;
        case kSclCentred: centredLevels(levels); return;
        case kSclFixed: std::copy(fixedLevels, fixedLevels + 10, levels); return;
    }
}

// The end levels move only outward, and only under the fixed scale: the other two span the
// grid's range already, the element's to the bit.
void sclFillLevels(double levels[10]) {
    sclLevels(levels);
    if (mode != kSclFixed) return;
    if (sdvDetMin < levels[0]) levels[0] = sdvDetMin;
    if (sdvDetMax > levels[9]) levels[9] = sdvDetMax;
}

// The element is constant to within kBndConstantRange: its mid-range value stands for all of
// it, so that a det J that wavers about 0 lands in the middle band of the centred scale.
int sclConstantBand() {
    if (mode == kSclElement) return 0;
    double levels[10];
    sclLevels(levels);
    if (!(levels[9] > levels[0])) return 4;
    const double v = 0.5 * sdvDetMin + 0.5 * sdvDetMax;
    int band = 0;
    while (band < 8 && v > levels[band + 1]) ++band;
    return band;
}

int sclFixRange(double lo, double hi) {
    if (!std::isfinite(lo) || !std::isfinite(hi)) return kSclFixNotFinite;
    if (!(lo < hi)) return kSclFixNotAscending;
    if (!std::isfinite(hi - lo)) return kSclFixNotFinite;
    double levels[10];
    sclEvenLevels(lo, hi, levels);
    if (!strictlyRising(levels)) return kSclFixTooClose;
    std::copy(levels, levels + 10, fixedLevels);
    mode = kSclFixed;
    return kSclFixOk;
}

int sclFixCurrent() {
    double levels[10];
    sclLevels(levels);
    if (!strictlyRising(levels)) return kSclFixTooClose;
    std::copy(levels, levels + 10, fixedLevels);
    mode = kSclFixed;
    return kSclFixOk;
}

std::string sclReadoutText() {
    switch (mode) {
        case kSclElement: return "";
        case kSclCentred: return " · escala centrada em zero";
        case kSclFixed:
            return " · escala fixa " + numFormat(fixedLevels[0], 4) + " a " +
                   numFormat(fixedLevels[9], 4);
    }
    return "";
}
