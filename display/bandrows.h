// The band each sample of a row of the grid lies strictly inside, found fast: what the fills
// that skip the band-fill engine for cells inside one band ask of every sample.
#pragma once

#include <cstdint>

#include "draw/draw.h"

struct Sample;

// The most bands whose numbers fit the bytes brwRowBands writes.
constexpr int kBrwMaxBands = 254;

// The engine's levels as brwRowBands takes them: whether they ascend, and how many levels lie
// in a unit of value as if they were evenly spaced (0 when their range is empty or infinite).
struct BrwLevels {
    const double* at;
    int n;
    bool ascending;
    double scale;
};

// The levels and number of bands the engine holds now (display/bands.h). Meaningful while they
// stay set; brwRowBands then asks nothing else of the engine.
BrwLevels brwLevels();

// For each of count samples, out[j] = the band (1 .. l.n) whose two levels row[j].detJ lies
// strictly between, as bndClassify tells it (lower and upper band equal and within the bands),
// or 0 when the value lies on a level, outside the levels or does not compare (NaN), or when
// points[j] is out of reach of the canvas. Needs l.n <= kBrwMaxBands.
void brwRowBands(const Sample* row, const draw::MappedPoint* points, int count,
                 const BrwLevels& l, std::uint8_t* out);
