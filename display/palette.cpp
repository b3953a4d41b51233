// The palettes' ramps and the band colours taken along them.
#include "display/palette.h"

#include <algorithm>
#include <cmath>

namespace {

struct Byte3 {
    unsigned char r, g, b;
};

struct Ramp {
    const Byte3* at;
    int count;
};

// The start's nine colours, blue to red (0.6 of full intensity is 153).
const Byte3 kRainbow[] = {
    {0, 0, 255},   {0, 153, 255}, {0, 255, 255}, {0, 255, 153}, {0, 255, 0},
    {153, 255, 0}, {255, 255, 0}, {255, 153, 0}, {255, 0, 0},
};

// Dark violet through blue and green to a light yellow: lightness rises all the way, and the
// hues keep neighbours apart for eyes that do not tell red from green.
const Byte3 kSequential[] = {
    {0x44, 0x01, 0x54}, {0x48, 0x28, 0x78}, {0x3B, 0x52, 0x8B}, {0x31, 0x68, 0x8E},
    {0x26, 0x82, 0x8E}, {0x1F, 0x9E, 0x89}, {0x35, 0xB7, 0x79}, {0x6D, 0xCD, 0x59},
    {0xB4, 0xDE, 0x2C}, {0xFF, 0xF1, 0x76},
};

// Blue through a light grey to red, the grey in the middle of the ramp.
const Byte3 kDiverging[] = {
    {0x3B, 0x4C, 0xC0}, {0x62, 0x82, 0xEA}, {0x8D, 0xB0, 0xFE}, {0xB8, 0xD0, 0xF9},
    {0xDD, 0xDD, 0xDD}, {0xF5, 0xC4, 0xAD}, {0xF4, 0x9A, 0x7B}, {0xDE, 0x60, 0x4D},
    {0xB4, 0x04, 0x26},
};

Ramp rampOf(PalName p) {
    switch (p) {
        case kPalSequential: return {kSequential, static_cast<int>(std::size(kSequential))};
        case kPalDiverging: return {kDiverging, static_cast<int>(std::size(kDiverging))};
        case kPalRainbow: break;
    }
    return {kRainbow, static_cast<int>(std::size(kRainbow))};
}

unsigned char mix(unsigned char a, unsigned char b, double f) {
    return static_cast<unsigned char>(std::lround(a + (b - a) * f));
}

}  // namespace

// The position along the ramp is counted in whole steps of slot * (count - 1) / (slots - 1),
// so that a slot on a ramp colour takes it exactly, without a fraction to round.
draw::Color palBandColor(PalName p, int slot, int slots) {
    const Ramp ramp = rampOf(p);
    if (slots < 2) {
        const Byte3 c = ramp.at[0];
        return draw::encodeColor(c.r, c.g, c.b);
    }
    slot = std::clamp(slot, 0, slots - 1);
    const long num = static_cast<long>(slot) * (ramp.count - 1);
    const long i = std::min<long>(num / (slots - 1), ramp.count - 2);
    const double f = static_cast<double>(num - i * (slots - 1)) / (slots - 1);
    const Byte3 a = ramp.at[i], b = ramp.at[i + 1];
    return draw::encodeColor(mix(a.r, b.r, f), mix(a.g, b.g, f), mix(a.b, b.b, f));
}

const char* palName(PalName p) {
    switch (p) {
        case kPalSequential: return "sequencial";
        case kPalDiverging: return "divergente";
        case kPalRainbow: break;
    }
    return "arco-íris";
}

bool palFromName(const std::string& name, PalName* p) {
    for (PalName q : {kPalRainbow, kPalSequential, kPalDiverging})
        if (name == palName(q)) {
            *p = q;
            return true;
        }
    if (name != "arco-iris") return false;
    *p = kPalRainbow;
    return true;
}
