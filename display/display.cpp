// Drawing of the loaded element on the active canvas: bands, grid lines, node marks; the XOR
// preview of a drag; the repaint entry.
#include "display/display.h"
#include "display/meshneighbours.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "display/message.h"
#include "app/help.h"
#include "display/bands.h"
#include "display/gridmap.h"
#include "display/hatch.h"
#include "display/jacview.h"
#include "display/minmark.h"
#include "display/nodenumbers.h"
#include "display/noderegion.h"
#include "display/parent.h"
#include "display/points.h"
#include "display/view.h"
#include "display/workload.h"
#include "display/zerolevel.h"
#include "draw/draw.h"
#include "element/element.h"
#include "element/grid/subdiv.h"
#include "gui/gui.h"

namespace {

// Black (or white when drawing in XOR) for lines; `normal` is the colour in replace mode.
void setFigureColor(draw::Color normal) {
    const bool xorMode = draw::setWriteMode(draw::WriteMode::Query) == draw::WriteMode::Xor;
    draw::setForeground(xorMode ? draw::kWhite : normal);
}

void vertexOf(const Sample& s) { draw::vertex(s.x, s.y); }

// The samples of one grid line, (row i0 + k * di, sample j0 + k * dj) for k = 0..count - 1.
struct GridLine {
    int i0, j0, di, dj, count;
};

std::vector<int> lineIndex;

// Draws a grid line through the mapped samples when it can, else through the general calls.
void drawLine(const GridLine& l, bool mapped) {
    if (mapped) {
        if (lineIndex.size() < static_cast<std::size_t>(l.count)) lineIndex.resize(l.count);
        for (int k = 0; k < l.count; ++k)
            lineIndex[k] = gmpRowStart(l.i0 + k * l.di) + l.j0 + k * l.dj;
        if (draw::polylineMapped(gmpPoints(), lineIndex.data(), static_cast<std::size_t>(l.count)))
            return;
    }
    draw::begin(draw::Figure::OpenLines);
    for (int k = 0; k < l.count; ++k) vertexOf(sdvGrid[l.i0 + k * l.di][l.j0 + k * l.dj]);
    draw::end();
}

// Triangular grid: rows (lines r + s = i/n), then lines s = j/n, then lines r = k/n. With
// sides, only the first or last line of each set: row n, s = 0 and r = 0.
void drawTriangleLines(int n, bool mapped, bool sides) {
    const int inner = sides ? 1 : n;
    for (int i = sides ? n : 1; i <= n; ++i) drawLine({i, 0, 0, 1, i + 1}, mapped);
    for (int j = 0; j < inner; ++j) drawLine({j, j, 1, 0, n - j + 1}, mapped);
    for (int k = 0; k < inner; ++k) drawLine({k, 0, 1, 1, n - k + 1}, mapped);
}

// Quadrilateral grid: every row, then every column. With sides, rows and columns 0 and n.
void drawQuadLines(int n, bool mapped, bool sides) {
    const int step = sides ? n : 1;
    for (int i = 0; i <= n; i += step) drawLine({i, 0, 0, 1, n + 1}, mapped);
    for (int j = 0; j <= n; j += step) drawLine({0, j, 1, 0, n + 1}, mapped);
}

// The geometric mean of a cell's sides in pixels of the screen canvas on the active canvas,
// from the bounding box of the element's nodes over n; 0 when it cannot be told.
double cellPixels() {
    double ux = 0.0, uy = 0.0;
    if (elmNumNodes == 0 || sdvNumDiv < 1 || !vwScreenPixel(&ux, &uy)) return 0.0;
    double x0 = elmNodes[0].x, x1 = x0, y0 = elmNodes[0].y, y1 = y0;
    for (int i = 1; i < elmNumNodes; ++i) {
        x0 = std::fmin(x0, elmNodes[i].x);
        x1 = std::fmax(x1, elmNodes[i].x);
        y0 = std::fmin(y0, elmNodes[i].y);
        y1 = std::fmax(y1, elmNodes[i].y);
    }
    const double side = std::sqrt((x1 - x0) / std::fabs(ux) * ((y1 - y0) / std::fabs(uy)));
    return std::isfinite(side) ? side / sdvNumDiv : 0.0;
}

// Lines of the grid: all of them (at once where the canvas can), or the element's sides only.
// mappedAlready is 1 when the grid has just been mapped onto the active canvas
// (display/gridmap.h).
void drawLines(bool sides, int mappedAlready) {
    if (elmNumNodes == 0) return;
    setFigureColor(draw::kBlack);
    if (sdvGrid == nullptr || sdvNumDiv < 1) return;
    const bool mapped = mappedAlready == 1 || gmpMap() == 1;
    const bool triangle = elmFamily() == 1;
    const int width = draw::lineWidth();
    if (!sides && width > 1) draw::setLineWidth(dspGridLineWidth(width, cellPixels()));
    if (!(mapped && !sides &&
          draw::gridLinesMapped(gmpPoints(), gmpRowStarts, sdvNumDiv, triangle))) {
        if (triangle) {
            drawTriangleLines(sdvNumDiv, mapped, sides);
        } else {
            drawQuadLines(sdvNumDiv, mapped, sides);
        }
    }
    draw::setLineWidth(width);
}

}  // namespace

int dspGridLines = kDspGridOn;

bool dspGridLinesDrawn() {
    if (dspGridLines != kDspGridAuto) return dspGridLines != kDspGridOff;
    return cellPixels() >= kDspGridAutoPixels;
}

int dspGridLineWidth(int width, double cell) {
    if (width <= 1 || !(cell >= 0.0)) return 1;   // a cell of no known size too
    const double room = std::min(cell / kDspGridAutoPixels, static_cast<double>(width));
    return std::max(1, static_cast<int>(room));
}

void dspSetupCanvas() {
    draw::setBackground(draw::kWhite);
    draw::setMarkType(draw::MarkType::Box);
    dspSetTextScale(1.0);
    bndInit();
}

void dspSetTextScale(double scale) {
    const double s = scale >= 1.0 && std::isfinite(scale) ? scale : 1.0;
    draw::setMarkSize(2 * static_cast<int>(std::lround(3.0 * s)) + 1);   // odd: centred
    draw::setFont(draw::Typeface::Courier, draw::FontStyle::Plain,
                  static_cast<int>(std::lround(8.0 * s)));
    nnrScale = s;
}

// Draws on whichever canvas is active, so it also serves as the hard-copy routine.
void dspRedraw() {
    draw::setWriteMode(draw::WriteMode::Replace);
    draw::clear();
    prnElementRedrawn();   // the linked pointer's cross went with the old picture
    jcvElementRedrawn();   // and so did the Jacobian's arrows
    if (elmNumNodes == 0) return;
    mnbDraw();   // the mesh's neighbours, under the element
    const int mapped = bndFillElement();   // mapped once, for the cells and the grid lines
    hchDrawElement();
    if (dspGridLinesDrawn()) drawLines(false, mapped);
    else if (dspGridLines == kDspGridAuto) drawLines(true, mapped);
    zlvDraw();
    nrgDraw();
    dspDrawNodes();
    iptDraw();
    mmkDraw();
    nnrDraw();   // last, so that nothing covers a number
}

void dspRedisplay() {
    if (elmNumNodes == 0) {
        hlpShowHelp();
        return;
    }
    gui::BusyCursor busy(wklLongWork(sdvNumDiv) == 1);
    dspRedraw();
    drvSetMessage(kMsgMoveNode);
}

// Leaves the canvas in XOR mode; a second call with the same grid erases the first. While
// the grid lines are hidden the rubber band is the element's outline: the whole grid in XOR
// would cover the bands the user chose to see, where n is large enough to need hiding them.
void dspXorPreview() {
    draw::setWriteMode(draw::WriteMode::Xor);
    if (dspGridLinesDrawn()) dspDrawGridLines();
    else dspDrawOutline();
    dspDrawNodes();
}

void dspDrawGridLines() { drawLines(false, 0); }
void dspDrawOutline() { drawLines(true, 0); }

void dspDrawNodes() {
    setFigureColor(draw::kRed);
    for (int i = 0; i < elmNumNodes; ++i) draw::mark(elmNodes[i].x, elmNodes[i].y);
}
