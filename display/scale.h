// The colour scale: which values of det J the nine bands stand for. The band fill, the legend
// and the readout read their levels here.
//
// Three scales:
// - the element's (the start): nine bands between the levels of the grid, sdvLevels, from its
//   smallest to its largest det J; the colours show where det J is larger or smaller, not its
//   sign;
// - centred on zero: ten bands between eleven levels symmetric about 0 from the largest
//   |det J| of the grid, level k = M (k - 5) / 5, so that 0 is the sixth level: the lower
//   five bands are negative det J, the upper five positive, and no band holds both signs;
// - fixed: levels locked until another scale is chosen, kept through drags, new n and loads;
//   values beyond them take the colour of the end band. Limits of opposite signs make 0 a
//   level too.
#pragma once

#include <string>

// The most bands a scale has, and the fewest that typed limits cut into round steps make.
constexpr int kSclMaxBands = 10;
constexpr int kSclMinRoundBands = 4;

// The bands of a scale: count bands between count + 1 ascending levels. zeroLevel is the
// index of the inner level that is 0 (1 .. count - 1), or 0 when no inner level is.
struct SclBands {
    int count;
    double levels[kSclMaxBands + 1];
    int zeroLevel;
};

enum SclMode { kSclElement, kSclCentred, kSclFixed };

// The scale in use; kSclElement at start-up.
SclMode sclMode();
// Chooses the element's or the centred scale; kSclFixed is ignored here, since a fixed scale
// needs its levels (sclFixRange, sclFixCurrent).
void sclSetMode(SclMode mode);
// Back to the scale of start-up: the element's, nothing locked.
void sclReset();

// The bands the legend shows and the picture is painted in: sdvLevels (bit for bit) under the
// element's scale, the symmetric levels under the centred one, the locked ones under the
// fixed one.
void sclBands(SclBands* bands);
// The bands the fill clips with: those of sclBands, with the lowest level lowered to the
// grid's smallest det J and the highest raised to its largest where the grid reaches beyond
// them, so that the end bands take every value beyond the scale while the inner levels stay
// where they are. Equal to sclBands under the element's and the centred scale.
void sclFillBands(SclBands* bands);
// The band (0 to count - 1 of sclBands) in which an element of constant det J is filled, as
// one polygon: the first under the element's scale (whose bands then have no width);
// otherwise the band of the grid's det J among the levels, the last negative one when the
// levels have no width (det J is 0 everywhere).
int sclConstantBand();
// Where a band's colour is taken in a palette (display/palette.h): slot *slot of a table of
// *slots. With 0 a level, every band is placed by its distance from 0 in a table of ten, the
// five below 0 under it and the five above over it, so that a colour always stands for one
// sign; otherwise band b of count is slot b of count.
void sclBandSlot(const SclBands& bands, int band, int* slot, int* slots);

// Nine bands from lo to hi, their levels spaced as the element's are (element/grid/subdiv.cpp):
// eight steps of (hi - lo) / 9 added up from lo, then hi itself; no level counts as 0.
void sclEvenBands(double lo, double hi, SclBands* bands);

// Results of sclFixRange and sclFixCurrent.
constexpr int kSclFixOk = 1;
constexpr int kSclFixNotFinite = -1;     // a limit, or their difference, is not a finite number
constexpr int kSclFixNotAscending = -2;  // the minimum is not below the maximum
constexpr int kSclFixTooClose = -3;      // the limits are so close that levels would coincide

// Locks the scale at levels from lo to hi. Limits that a step of 1, 2 or 5 times a power of
// ten cuts into a whole number of bands (kSclMinRoundBands to kSclMaxBands; with limits of
// opposite signs, 0 one of the levels and at most five bands on each side of it) give those
// round levels, with the step that gives the most bands: -20 to 20, eight bands of 5; 0 to 1,
// ten of 0.1. Otherwise limits of one sign (or one of them 0) give ten levels spaced as the
// element's levels are (eight equal steps of (hi - lo) / 9 added up from
// lo, then hi). Limits of opposite signs make 0 a level: the side of the larger limit has
// five bands of a fifth of it, the other side as many of the same width as fit (at least
// one), its last band reaching its limit. Returns kSclFixOk, or one of the faults above with
// the scale unchanged.
int sclFixRange(double lo, double hi);
// Locks exactly the levels now in use (sclBands); levels of opposite signs without 0 among
// them (the element's) are locked from their ends as sclFixRange does, so that 0 is a level.
// Returns kSclFixOk, or kSclFixTooClose with the scale unchanged when they do not rise
// strictly (the element's scale of a constant det J).
int sclFixCurrent();

// What the readout adds after the element's figures to name the scale: "" under the
// element's, " · escala centrada em zero", " · escala fixa -5 a 20".
std::string sclReadoutText();
