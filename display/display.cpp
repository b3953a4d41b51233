// Drawing of the loaded element on the active canvas: bands, grid lines, node marks; the XOR
// preview of a drag; the repaint entry.
#include "display/display.h"

#include "app/driver.h"
#include "app/help.h"
#include "display/bands.h"
#include "draw/draw.h"
#include "element/element.h"
#include "element/subdiv.h"

namespace {

// Black (or white when drawing in XOR) for lines; `normal` is the colour in replace mode.
void setFigureColor(draw::Color normal) {
    const bool xorMode = draw::setWriteMode(draw::WriteMode::Query) == draw::WriteMode::Xor;
    draw::setForeground(xorMode ? draw::kWhite : normal);
}

void vertexOf(const Sample& s) { draw::vertex(s.x, s.y); }

// Triangular grid: rows (lines r + s = i/n), then lines s = j/n, then lines r = k/n. With
// sides, only the first or last line of each set: row n, s = 0 and r = 0.
void drawTriangleLines(int n, bool sides) {
    const int inner = sides ? 1 : n;
    for (int i = sides ? n : 1; i <= n; ++i) {
        draw::begin(draw::Figure::OpenLines);
        for (int j = 0; j <= i; ++j) vertexOf(sdvGrid[i][j]);
        draw::end();
    }
    for (int j = 0; j < inner; ++j) {
        draw::begin(draw::Figure::OpenLines);
        for (int i = j; i <= n; ++i) vertexOf(sdvGrid[i][j]);
        draw::end();
    }
    for (int k = 0; k < inner; ++k) {
        draw::begin(draw::Figure::OpenLines);
        for (int m = 0; m <= n - k; ++m) vertexOf(sdvGrid[k + m][m]);
        draw::end();
    }
}

// Quadrilateral grid: every row, then every column. With sides, rows and columns 0 and n.
void drawQuadLines(int n, bool sides) {
    const int step = sides ? n : 1;
    for (int i = 0; i <= n; i += step) {
        draw::begin(draw::Figure::OpenLines);
        for (int j = 0; j <= n; ++j) vertexOf(sdvGrid[i][j]);
        draw::end();
    }
    for (int j = 0; j <= n; j += step) {
        draw::begin(draw::Figure::OpenLines);
        for (int i = 0; i <= n; ++i) vertexOf(sdvGrid[i][j]);
        draw::end();
    }
}

// Lines of the grid: all of them, or the element's sides only.
void drawLines(bool sides) {
    if (elmNumNodes == 0) return;
    setFigureColor(draw::kBlack);
    if (sdvGrid == nullptr || sdvNumDiv < 1) return;
    if (elmFamily() == 1) {
        drawTriangleLines(sdvNumDiv, sides);
    } else {
        drawQuadLines(sdvNumDiv, sides);
    }
}

}  // namespace

int dspGridLines = 1;

void dspSetupCanvas() {
    draw::setBackground(draw::kWhite);
    draw::setMarkType(draw::MarkType::Box);
    draw::setMarkSize(7);
    draw::setFont(draw::Typeface::Courier, draw::FontStyle::Plain, 8);
    bndInit();
}

// Draws on whichever canvas is active, so it also serves as the hard-copy routine.
void dspRedraw() {
    draw::setWriteMode(draw::WriteMode::Replace);
    draw::clear();
    if (elmNumNodes == 0) return;
    bndFillElement();
    if (dspGridLines) dspDrawGridLines();
    dspDrawNodes();
}

void dspRedisplay() {
    if (elmNumNodes == 0) {
        hlpShowHelp();
        return;
    }
    dspRedraw();
    drvSetMessage(kMsgMoveNode);
}

// Leaves the canvas in XOR mode; a second call with the same grid erases the first. While
// the grid lines are hidden the rubber band is the element's outline: the whole grid in XOR
// would cover the bands the user chose to see, where n is large enough to need hiding them.
void dspXorPreview() {
    draw::setWriteMode(draw::WriteMode::Xor);
    if (dspGridLines) dspDrawGridLines();
    else dspDrawOutline();
    dspDrawNodes();
}

void dspDrawGridLines() { drawLines(false); }
void dspDrawOutline() { drawLines(true); }

void dspDrawNodes() {
    setFigureColor(draw::kRed);
    for (int i = 0; i < elmNumNodes; ++i) draw::mark(elmNodes[i].x, elmNodes[i].y);
}
