// Drawing of the loaded element on the active canvas: bands, grid lines, node marks; the XOR
// preview of a drag; the repaint entry.
#include "display/display.h"

#include "app/driver.h"
#include "app/help.h"
#include "display/bands.h"
#include "display/zerolevel.h"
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

// Triangular grid: rows (lines r + s = i/n), then lines s = j/n, then lines r = k/n.
void drawTriangleLines(int n) {
    for (int i = 1; i <= n; ++i) {
        draw::begin(draw::Figure::OpenLines);
        for (int j = 0; j <= i; ++j) vertexOf(sdvGrid[i][j]);
        draw::end();
    }
    for (int j = 0; j < n; ++j) {
        draw::begin(draw::Figure::OpenLines);
        for (int i = j; i <= n; ++i) vertexOf(sdvGrid[i][j]);
        draw::end();
    }
    for (int k = 0; k < n; ++k) {
        draw::begin(draw::Figure::OpenLines);
        for (int m = 0; m <= n - k; ++m) vertexOf(sdvGrid[k + m][m]);
        draw::end();
    }
}

// Quadrilateral grid: every row, then every column.
void drawQuadLines(int n) {
    for (int i = 0; i <= n; ++i) {
        draw::begin(draw::Figure::OpenLines);
        for (int j = 0; j <= n; ++j) vertexOf(sdvGrid[i][j]);
        draw::end();
    }
    for (int j = 0; j <= n; ++j) {
        draw::begin(draw::Figure::OpenLines);
        for (int i = 0; i <= n; ++i) vertexOf(sdvGrid[i][j]);
        draw::end();
    }
}

}  // namespace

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
    dspDrawGridLines();
    zlvDraw();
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

// Leaves the canvas in XOR mode; a second call with the same grid erases the first.
void dspXorPreview() {
    draw::setWriteMode(draw::WriteMode::Xor);
    dspDrawGridLines();
    dspDrawNodes();
}

void dspDrawGridLines() {
    if (elmNumNodes == 0) return;
    setFigureColor(draw::kBlack);
    if (sdvGrid == nullptr) return;
    if (elmFamily() == 1) {
        drawTriangleLines(sdvNumDiv);
    } else {
        drawQuadLines(sdvNumDiv);
    }
}

void dspDrawNodes() {
    setFigureColor(draw::kRed);
    for (int i = 0; i < elmNumNodes; ++i) draw::mark(elmNodes[i].x, elmNodes[i].y);
}
