// The band palettes against what they are for: neighbouring bands told apart in normal vision
// and by eyes that confuse red and green (simulated with the severity-1 protanopia and
// deuteranopia matrices of Machado, Oliveira and Fernandes, 2009, on linear RGB), the
// sequential palette's lightness rising band by band for a print in grey, the diverging one
// cool below 0 and warm above it. Colour differences are CIE 1976 (ΔE*ab) in CIELAB under
// D65, computed here from the colours' sRGB bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "display/bands.h"
#include "display/palette.h"

namespace {

using Vec3 = std::array<double, 3>;
using Matrix = std::array<Vec3, 3>;

const Matrix kProtanopia = {{{0.152286, 1.052583, -0.204868},
                             {0.114503, 0.786281, 0.099216},
                             {-0.003882, -0.048116, 1.051998}}};
const Matrix kDeuteranopia = {{{0.367322, 0.860646, -0.227968},
                               {0.280085, 0.672501, 0.047413},
                               {-0.011820, 0.042940, 0.968881}}};

double linear(double byte) {
    const double c = byte / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double labF(double t) {
    const double e = 216.0 / 24389.0, k = 24389.0 / 27.0;
    return t > e ? std::cbrt(t) : (k * t + 16.0) / 116.0;
}

// CIELAB of a colour, as seen through a simulation matrix on linear RGB (none: normal vision);
// simulated components are clipped to the displayable range.
Vec3 lab(draw::Color c, const Matrix* sim = nullptr) {
    Vec3 rgb = {linear((c >> 16) & 0xFF), linear((c >> 8) & 0xFF), linear(c & 0xFF)};
    if (sim != nullptr) {
        Vec3 s{};
        for (int i = 0; i < 3; ++i) {
            double v = 0.0;
            for (int j = 0; j < 3; ++j) v += (*sim)[i][j] * rgb[j];
            s[i] = std::clamp(v, 0.0, 1.0);
        }
        rgb = s;
    }
    const double x = 0.4124564 * rgb[0] + 0.3575761 * rgb[1] + 0.1804375 * rgb[2];
    const double y = 0.2126729 * rgb[0] + 0.7151522 * rgb[1] + 0.0721750 * rgb[2];
    const double z = 0.0193339 * rgb[0] + 0.1191920 * rgb[1] + 0.9503041 * rgb[2];
    const double fx = labF(x / 0.95047), fy = labF(y), fz = labF(z / 1.08883);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

double deltaE(const Vec3& a, const Vec3& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
}

std::vector<draw::Color> table(PalName p, int slots) {
    std::vector<draw::Color> t;
    for (int k = 0; k < slots; ++k) t.push_back(palBandColor(p, k, slots));
    return t;
}

// The smallest ΔE between neighbours of a table, in one kind of vision.
double smallestStep(const std::vector<draw::Color>& t, const Matrix* sim) {
    double least = 1e9;
    for (std::size_t k = 0; k + 1 < t.size(); ++k)
        least = std::min(least, deltaE(lab(t[k], sim), lab(t[k + 1], sim)));
    return least;
}

// The conversion itself, against the figures measured on the start's nine colours with
// independent tools: their lightness, and the two neighbours (bands 5 and 6) that merge for
// a protanope (ΔE 2.7) and a deuteranope (6.7).
TEST(Palette, ColourScienceReproducesTheRainbowsKnownFigures) {
    bndInit();
    const double lightness[9] = {32.3, 61.7, 91.1, 88.8, 87.7, 90.9, 97.1, 72.3, 53.2};
    for (int b = 0; b < 9; ++b) {
        EXPECT_EQ(palBandColor(kPalRainbow, b, 9), bndColors[b]) << "band " << b;
        EXPECT_NEAR(lab(bndColors[b])[0], lightness[b], 0.05) << "band " << b;
    }
    EXPECT_NEAR(deltaE(lab(bndColors[4], &kProtanopia), lab(bndColors[5], &kProtanopia)), 2.7,
                0.05);
    EXPECT_NEAR(deltaE(lab(bndColors[4], &kDeuteranopia), lab(bndColors[5], &kDeuteranopia)),
                6.7, 0.05);
}

// Both palettes but the start's, in the tables the scales use (nine bands, and ten with 0 a
// level): ΔE at least 10 between neighbours in normal vision and 8 under each simulation.
TEST(Palette, NeighbouringBandsStayApartForEveryEye) {
    struct Case {
        PalName palette;
        int slots;
    };
    const Case cases[] = {{kPalSequential, 9}, {kPalSequential, 10}, {kPalDiverging, 9},
                          {kPalDiverging, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(palName(c.palette)) + ", " + std::to_string(c.slots));
        const std::vector<draw::Color> t = table(c.palette, c.slots);
        const double normal = smallestStep(t, nullptr);
        const double protan = smallestStep(t, &kProtanopia);
        const double deutan = smallestStep(t, &kDeuteranopia);
        EXPECT_GE(normal, 10.0);
        EXPECT_GE(protan, 8.0);
        EXPECT_GE(deutan, 8.0);
        std::printf("%s, %d bands: smallest ΔE between neighbours %.1f, protanopia %.1f, "
                    "deuteranopia %.1f\n",
                    palName(c.palette), c.slots, normal, protan, deutan);
    }
}

// The sequential palette reads in grey: L* rises from band to band by at least 5.
TEST(Palette, SequentialLightnessRisesStrictly) {
    for (int slots : {9, 10}) {
        const std::vector<draw::Color> t = table(kPalSequential, slots);
        double leastRise = 1e9;
        std::string ls;
        for (std::size_t k = 0; k + 1 < t.size(); ++k) {
            const double rise = lab(t[k + 1])[0] - lab(t[k])[0];
            EXPECT_GE(rise, 5.0) << slots << " bands, band " << k;
            leastRise = std::min(leastRise, rise);
        }
        for (draw::Color c : t) ls += " " + std::to_string(static_cast<int>(std::lround(lab(c)[0])));
        std::printf("sequencial, %d bands: L*%s; least rise %.1f\n", slots, ls.c_str(), leastRise);
    }
}

// The diverging palette's table of ten: the five bands below 0 blue (b* < 0) and darker the
// farther from 0, the five above warm (a* > 0) and darker the farther from 0; the two bands
// that meet at 0 light (L* above 75) and apart for every eye.
TEST(Palette, DivergingMeetsAtALightNeutralAtZero) {
    const std::vector<draw::Color> t = table(kPalDiverging, 10);
    for (int k = 0; k < 5; ++k) {
        EXPECT_LT(lab(t[k])[2], 0.0) << "band " << k;
        EXPECT_GT(lab(t[5 + k])[1], 0.0) << "band " << 5 + k;
    }
    for (int k = 0; k < 4; ++k) {
        EXPECT_LT(lab(t[k])[0], lab(t[k + 1])[0]) << "band " << k;
        EXPECT_GT(lab(t[5 + k])[0], lab(t[6 + k])[0]) << "band " << 5 + k;
    }
    EXPECT_GT(lab(t[4])[0], 75.0);
    EXPECT_GT(lab(t[5])[0], 75.0);
    for (const Matrix* sim : {&kProtanopia, &kDeuteranopia})
        EXPECT_GE(deltaE(lab(t[4], sim), lab(t[5], sim)), 8.0);
    std::printf("divergente: ΔE across 0 %.1f, protanopia %.1f, deuteranopia %.1f\n",
                deltaE(lab(t[4]), lab(t[5])), deltaE(lab(t[4], &kProtanopia), lab(t[5], &kProtanopia)),
                deltaE(lab(t[4], &kDeuteranopia), lab(t[5], &kDeuteranopia)));
}

// Names as the command line writes them, and every slot of a table inside the ramp.
TEST(Palette, NamesAndEnds) {
    for (PalName p : {kPalRainbow, kPalSequential, kPalDiverging}) {
        PalName back = kPalRainbow;
        ASSERT_TRUE(palFromName(palName(p), &back));
        EXPECT_EQ(back, p);
        EXPECT_EQ(palBandColor(p, -3, 10), palBandColor(p, 0, 10));
        EXPECT_EQ(palBandColor(p, 12, 10), palBandColor(p, 9, 10));
    }
    PalName p = kPalSequential;
    EXPECT_TRUE(palFromName("arco-iris", &p));
    EXPECT_EQ(p, kPalRainbow);
    EXPECT_FALSE(palFromName("viridis", &p));
    EXPECT_EQ(p, kPalRainbow);
}

}  // namespace
