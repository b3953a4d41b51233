// The palettes of the colour bands: the start's rainbow, a sequential one whose lightness
// rises from band to band (readable in grey), and a diverging one, cool below a light neutral
// and warm above it. A palette is a ramp of colours; a table of bands takes its colours at
// even steps along the ramp, so a table of nine bands of the rainbow is the start's nine
// colours, byte for byte.
#pragma once

#include <string>

#include "draw/draw.h"

enum PalName { kPalRainbow, kPalSequential, kPalDiverging };

constexpr int kPalCount = 3;

// The colour of band `slot` (0 the lowest) of a table of `slots` bands along palette p: the
// ramp at slot / (slots - 1), each byte interpolated linearly and rounded. A table of one
// band takes the ramp's start; a slot outside 0 .. slots - 1 takes the nearer end.
draw::Color palBandColor(PalName p, int slot, int slots);

// The palette's name as the command line writes it: "arco-íris", "sequencial", "divergente".
const char* palName(PalName p);
// The palette of a name as palName writes it ("arco-iris" without the accent too); false,
// leaving *p, for any other text.
bool palFromName(const std::string& name, PalName* p);
