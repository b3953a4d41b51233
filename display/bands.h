// Colour bands of the Jacobian determinant: the band-fill engine, which clips one polygon at
// a time into value bands and fills each band's part, and the fill of the element's cells.
#pragma once

#include "display/scale.h"
#include "draw/draw.h"

// The start's nine band colours, fractions of red, green, blue, blue to red.
extern const double bndPalette[9][3];
// Those colours encoded, built by bndInit: the rainbow's table of nine (display/palette.h).
extern draw::Color bndColors[9];

// A point of a band polygon.
struct BandPoint {
    BandPoint* next;
    double x;
    double y;
};
// The points collected for one band, in boundary order.
struct BandList {
    BandPoint* head;
    BandPoint* tail;
    int count;
};
// A vertex or a level crossing with the bands it belongs to.
struct BandCursor {
    double x;
    double y;
    double value;
    int lower;
    int upper;
};

// Engine state, owned by this module: set by bndSetNumBands, bndSetColors, bndSetLevels and
// the fill of each cell. bndLists holds N + 2 lists, 0 and N + 1 collecting what lies outside
// the levels.
extern int bndNumBands;
extern const draw::Color* bndBandColors;
extern const double* bndBandLevels;
extern const BandList* bndLists;
extern BandCursor bndFirst;
extern BandCursor bndLast;
extern int bndFirstPending;

// The engine, per polygon: bndBeginPolygon, bndAddVertex per vertex, bndEndPolygon,
// bndDrawBands. Every operation does nothing before bndSetNumBands.
void bndSetNumBands(int n);
void bndClearLists();
void bndSetColors(const draw::Color* colors);
void bndSetLevels(const double* levels);
void bndBeginPolygon();
void bndAddVertex(double x, double y, double value);
void bndEndPolygon();
void bndDrawBands();
// The lower and upper band of a value (a value on a level belongs to both bands there).
void bndClassify(double value, int* lower, int* upper);

// A determinant range (largest less smallest) below this counts as constant: the element is
// filled as one polygon in the first band colour.
constexpr double kBndConstantRange = 0.00001;

// Builds bndColors and sets the engine up for nine bands.
void bndInit();
// The colour of a band of the given scale in the palette in use (display/options.h): the
// palette's colour at the band's slot (sclBandSlot). Painting another quantity in the same
// colours takes its bands' colours here.
draw::Color bndBandColor(const SclBands& bands, int band);
// Sets the engine up for the bands of the quantity painted as the fill clips with them
// (cbyFillBands, the colour scale's for det J): their number, their levels and their colours.
void bndApplyScale();
// The colour an element of constant value is filled in: band cbyConstantBand of the quantity
// painted.
draw::Color bndConstantColor();
// Fills the element's cells in band colours on the active canvas; nothing without an element.
// Returns 1 when it leaves the whole grid mapped onto the active canvas (display/gridmap.h),
// for the figures drawn through it next; else 0.
int bndFillElement();
