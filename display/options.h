// The picture's options beyond the start's: one record that the window's commands and the
// command line both write, and every drawing of the element (screen, parent view, hard
// copies, exports) reads. All of them off at start-up: the picture is the start's.
#pragma once

#include "display/palette.h"

struct PicOptions {
    // The palette the user chose, in use whenever paletteChosen is set.
    PalName palette = kPalRainbow;
    bool paletteChosen = false;
    // Hatching over every part of the element where det J < 0.
    bool hatchNegative = false;
};

extern PicOptions picOptions;

// The palette the bands are painted in: the one the user chose; before any choice the start's
// rainbow, or the diverging palette while the colour scale is centred on zero.
PalName picPalette();
// Every option as at start-up.
void picReset();
