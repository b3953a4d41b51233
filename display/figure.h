// A figure of the element for slides and reports: one picture that holds the canvas picture,
// the legend beside it under the title "det J", the name of the element's file above and the
// readout line below, on white with margins, in PNG, SVG or PDF chosen by the file's
// extension. It is drawn from the model and the screen canvas alone: the layout needs no
// legend or readout, and no window needs to be on screen.
#pragma once

#include <string>
#include <vector>

#include "draw/draw.h"

// Where the parts of a figure lie, in pixels, columns from the left and rows from the top.
struct FigLayout {
    int w, h;                                   // the whole figure
    int canvasX, canvasY, canvasW, canvasH;     // the canvas picture, at the screen's size
    int legendX, legendY, legendW, legendH;     // the legend, as the legend view draws it
};

// The layout of a figure of the element now on the screen canvas: the canvas picture at its
// own size, the legend as tall as the canvas (at least 200 pixels), and the width that the
// longer of the picture and the texts needs. All zero without an element or a screen canvas.
FigLayout figLayout();

// Writes the figure to path, with the results of expWriteFile (display/export.h): kExpWritten;
// kExpNothing without an element; kExpUnknownFormat for a name ending in none of .png, .svg,
// .pdf; kExpTooLarge for an SVG or PDF beyond the memory of pictures (wklPictureFits);
// kExpNotMade when there is no screen canvas or the picture could not be made; kExpFailed
// or kExpNotSynced as the file's write ended (sflWrite). The canvas
// picture is the one expWriteFile writes (bands, grid lines, marks and the view's options, in
// the colour scale in use); a PNG holds its pixels exactly. The file is written as element
// files are saved (sflWrite): on a failure a file of that name keeps its former content. The
// screen canvas stays active and untouched.
int figWriteFile(const std::string& path);

// The texts of the figure written last and where their base lines begin (rows from the top):
// what the figure says, read without reading glyphs. Empty before any figure.
const std::vector<draw::TextRecord>& figTexts();
