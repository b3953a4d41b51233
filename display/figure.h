// A figure of the element for slides and reports: one picture that holds the canvas picture,
// the parent view beside it at the same height (when the window has one), the legend under
// the title "det J", the name of the element's file above (with "(modificado)" while the
// element differs from it) and the readout line below; its texts, margins and legend grow with
// the figure's height, so that the smallest text stands at least 1.6 % of it, on white with margins, in PNG, SVG or PDF chosen by the file's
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
    int parentX, parentY, parentW, parentH;     // the parent view; all zero without one
    int legendX, legendY, legendW, legendH;     // the legend, as the legend view draws it
};

// The layout of a figure of the element now on the screen canvas: the canvas picture at its
// own size, the parent view as a square as tall as it when the window has one, the legend as
// tall as the canvas (at least 200 base pixels), and the width that the longer of the pictures
// and the texts needs. Under figSetSize, the figure of that size with the parent view, the
// pictures taking the room the rest leaves: the screen canvas must then have the size the
// layout gives the canvas picture. All zero without an element or a screen canvas, or when
// the size asked for leaves no room for pictures.
FigLayout figLayout();
// The size of the whole figure from here on, w x h pixels, with the parent view (the command
// line's --size); 0 x 0 (or any size not positive) goes back to the figure around the screen
// canvas.
void figSetSize(int w, int h);

// Writes the figure to path, with the results of expWriteFile (display/export.h): kExpWritten;
// kExpNothing without an element; kExpUnknownFormat for a name ending in none of .png, .svg,
// .pdf; kExpTooLarge for an SVG or PDF beyond the memory of pictures (wklPictureFits);
// kExpNotMade when there is no screen canvas or the picture could not be made; kExpFailed
// or kExpNotSynced as the file's write ended (sflWrite). The canvas
// picture is the one expWriteFile writes (bands, grid lines, marks and the view's options, in
// the colour scale in use), with the node marks and numbers grown as the texts are
// (dspSetTextScale); a figure at its base size holds in a PNG its pixels exactly. The file
// is written as element
// files are saved (sflWrite): on a failure a file of that name keeps its former content. The
// screen canvas stays active and untouched.
// kExpNotMade as well when the layout cannot be made or the screen canvas does not have the
// size the layout gives it.
int figWriteFile(const std::string& path);
// Puts the figure on the clipboard as SVG and as PNG (draw::clipboardPicture), with the
// results of figWriteFile: kExpWritten when it is there, kExpNothing, kExpTooLarge, or
// kExpNotMade.
int figCopy();

// The texts of the figure written last and where their base lines begin (rows from the top):
// what the figure says, read without reading glyphs. Empty before any figure.
const std::vector<draw::TextRecord>& figTexts();
