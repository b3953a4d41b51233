// The picture's options and the palette in use.
#include "display/options.h"

#include "display/scale.h"

PicOptions picOptions;

PalName picPalette() {
    if (picOptions.paletteChosen) return picOptions.palette;
    return sclMode() == kSclCentred ? kPalDiverging : kPalRainbow;
}

void picReset() { picOptions = PicOptions(); }
