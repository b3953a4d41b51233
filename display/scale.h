// The colour scale: which values of det J the nine bands stand for. The band fill, the legend
// and the readout read their levels here.
//
// Three scales:
// - the element's (the start): the levels of the grid, sdvLevels, from its smallest to its
//   largest det J; the colours show where det J is larger or smaller, not its sign;
// - centred on zero: ten levels symmetric about 0 from the largest |det J| of the grid,
//   level k = M (2k - 9) / 9, so that the fifth band, -M/9 to M/9, holds 0: the lower four
//   bands are negative det J, the upper four positive;
// - fixed: ten levels locked until another scale is chosen, kept through drags, new n and
//   loads; values beyond them take the colour of the end band.
#pragma once

#include <string>

enum SclMode { kSclElement, kSclCentred, kSclFixed };

// The scale in use; kSclElement at start-up.
SclMode sclMode();
// Chooses the element's or the centred scale; kSclFixed is ignored here, since a fixed scale
// needs its levels (sclFixRange, sclFixCurrent).
void sclSetMode(SclMode mode);
// Back to the scale of start-up: the element's, nothing locked.
void sclReset();

// The ten levels the legend shows and the bands are named by, ascending: sdvLevels (bit for
// bit) under the element's scale, the symmetric levels under the centred one, the locked ones
// under the fixed one.
void sclLevels(double levels[10]);
// The levels the band fill clips with: those of sclLevels, with the lowest lowered to the
// grid's smallest det J and the highest raised to its largest where the grid reaches beyond
// them, so that the end bands take every value beyond the scale while the inner levels stay
// where they are. Equal to sclLevels under the element's and the centred scale.
void sclFillLevels(double levels[10]);
// The band (0 to 8) in which an element of constant det J is filled, as one polygon: the
// first under the element's scale (whose nine bands then have no width); otherwise the band
// of the grid's det J among sclLevels, the middle band when those levels have no width.
int sclConstantBand();

// Ten levels from lo to hi spaced as the element's are (element/grid/subdiv.cpp): eight
// steps of (hi - lo) / 9 added up from lo, then hi itself.
void sclEvenLevels(double lo, double hi, double levels[10]);

// Results of sclFixRange and sclFixCurrent.
constexpr int kSclFixOk = 1;
constexpr int kSclFixNotFinite = -1;     // a limit, or their difference, is not a finite number
constexpr int kSclFixNotAscending = -2;  // the minimum is not below the maximum
constexpr int kSclFixTooClose = -3;      // the limits are so close that levels would coincide

// Locks the scale at ten levels from lo to hi, spaced as the element's levels are (eight
// equal steps of (hi - lo) / 9 added up from lo, then hi). Returns kSclFixOk, or one of the
// faults above with the scale unchanged.
int sclFixRange(double lo, double hi);
// Locks exactly the levels now in use (sclLevels). Returns kSclFixOk, or kSclFixTooClose with
// the scale unchanged when they do not rise strictly (the element's scale of a constant det J).
int sclFixCurrent();

// What the readout adds after the element's figures to name the scale: "" under the
// element's, " · escala centrada em zero", " · escala fixa -5 a 20".
std::string sclReadoutText();
