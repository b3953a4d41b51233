// Picking a node with the left mouse button and dragging it with an XOR preview.
#include "interact/pick.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "display/display.h"
#include "display/jacview.h"
#include "display/message.h"
#include "display/noderegion.h"
#include "display/parent.h"
#include "display/readout.h"
#include "display/refresh.h"
#include "draw/draw.h"
#include "element/element.h"
#include "element/history.h"
#include "element/grid/subdiv.h"

int pckDragging = 0;
int pckSelected = -1;
int pckFirstMove = 1;
double pckTolerance = 0.0;
int pckLastPicked = -1;
int pckColoursFollow = 0;

namespace {

// The pixel of the last left press, whether it was the second press of a double click, and
// the element as it was then, for the history step of the drag.
int pckPressX = 0;
int pckPressY = 0;
int pckDoublePress = 0;
ElementState pckBefore{};
// Whether this drag redraws the whole picture at each motion, taken from pckColoursFollow at
// its first motion: a drag that began with a rubber band must erase it to the end.
bool pckRedrawing = false;

// No motion has been taken since the press, and the pointer is on the press's pixel.
bool stillAtPress(int x, int y) { return pckFirstMove && x == pckPressX && y == pckPressY; }

// A release on the press's pixel without motion: the node and the picture stay as they were.
// After the second press of a double click the canvas's DOUBLECLICK_CB runs (the layout binds
// the node's coordinates form to it), with that node as the one picked last.
void endClick() {
    const int node = pckSelected;
    pckSelected = -1;
    pckFirstMove = 1;
    pckDragging = 0;
    drvSetMessage(kMsgMoveNode);
    if (pckDoublePress && node != -1) gui::canvasCommand(drvDataScreen, "DOUBLECLICK_CB");
}

// The nearest multiple of 0.01, exact halves toward zero. The hundredfold is clamped to the
// int range (and a NaN taken as 0) before the truncation, since converting a double outside
// that range to int is undefined; such positions are far beyond any window anyway.
double roundHundredth(double v) {
    double t = 100.0 * v;
    if (std::isnan(t)) t = 0.0;
    t = std::clamp(t, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX));
    int n = static_cast<int>(t);
    double f = t - n;
    if (f > 0.5) {
        n = n + 1;
    } else if (f < -0.5) {
        n = n - 1;
    }
    return n * 0.01;
}

// A window-layer pixel (rows from the top) to a world point snapped to the hundredth.
// Without an active canvas the conversion leaves the point at the origin.
void mouseToWorld(int x, int y, double* wx, double* wy) {
    *wx = 0.0;
    *wy = 0.0;
    draw::canvasToWorld(x, draw::flipRow(y), wx, wy);
    pckRoundPoint(wx, wy);
}

// The status text of a mouse event is "SCA123" with a blank where a modifier or a button
// is not held.
bool noButtonHeld(const char* status) {
    if (status == nullptr || std::strlen(status) < 6) return true;
    return status[3] == ' ' && status[4] == ' ' && status[5] == ' ';
}

}  // namespace

void pckRoundPoint(double* x, double* y) {
    *x = roundHundredth(*x);
    *y = roundHundredth(*y);
}

void pckUpdateTolerance() {
    double xmin = 0.0, xmax = 0.0, ymin = 0.0, ymax = 0.0;
    draw::getWindow(&xmin, &xmax, &ymin, &ymax);
    pckTolerance = 0.02 * std::min(xmax - xmin, ymax - ymin);
}

// The first node in index order wins, not the nearest: a corner comes before a mid-side node.
int pckPick(double x, double y, double tolerance) {
    if (elmNumNodes == 0) return 0;
    pckSelected = -1;
    for (int i = 0; i < elmNumNodes; ++i) {
        if (std::fabs(elmNodes[i].x - x) <= tolerance && std::fabs(elmNodes[i].y - y) <= tolerance) {
            pckSelected = i;
            pckLastPicked = i;
            pckFirstMove = 1;
            // The region of the node, when shown, is computed now, before any motion: the
            // picture under the drag's rubber band shows it from the start.
            if (nrgSetNode(i) && !drvHelpShown) dspRedraw();
            if (nrgShown) rdoRefresh();   // the readout names the node's place in it
            drvSetMessage(kMsgDragNode);
            return 1;
        }
    }
    drvSetMessage(kMsgNoNode);
    return 0;
}

// The erase must run while the grid still holds the previous position: XOR-drawing the same
// picture a second time restores the pixels under it. A full redraw needs no erase.
void pckDragMove(double x, double y) {
    if (elmNumNodes == 0 || pckSelected == -1) return;
    // A position that makes the element too large for doubles is not taken: the node waits
    // at its last good one.
    if (!elmFiniteWith(pckSelected, x, y)) return;
    if (pckFirstMove) {
        pckFirstMove = 0;
        pckRedrawing = pckColoursFollow != 0;
        drvSetMessage(kMsgBlank);
    } else if (!pckRedrawing) {
        dspXorPreview();
    }
    elmNodes[pckSelected].x = x;
    elmNodes[pckSelected].y = y;
    sdvRebuild();
    if (pckRedrawing)
        dspRedraw();
    else
        dspXorPreview();
    rfsFiguresChanged();
    rdoDragNode(pckSelected, x, y, pckRedrawing);
}

void pckDragEnd(double x, double y) {
    if (elmNumNodes == 0 || pckSelected == -1) return;
    const bool finite = elmFiniteWith(pckSelected, x, y) != 0;
    if (finite) {
        elmNodes[pckSelected].x = x;
        elmNodes[pckSelected].y = y;
    }
    hstRecord(pckBefore);
    rfsElementChanged(kRfsRedraw);
    rdoNote("");
    pckSelected = -1;
    pckFirstMove = 1;
    drvSetMessage(kMsgMoveNode);
    if (!finite)
        gui::message(kMsgErrorTitle,
                     "\n Nesta posição o elemento fica grande demais: det J não cabe nos números"
                     "\n do programa. O nó ficou na última posição possível. \n");
}

// A press always recomputes the tolerance and picks anew; a left release ends whatever drag
// is in progress, except that a release on the press's pixel with no motion is a click and
// moves nothing. Other buttons and other elements are ignored.
int drvMouseBt(gui::Handle canvas, int button, int pressed, int x, int y, const char* status) {
    if (canvas == nullptr || canvas != drvDataScreen || button != gui::kButtonLeft)
        return gui::kDefault;
    double wx, wy;
    mouseToWorld(x, y, &wx, &wy);
    if (pressed == 1) {
        pckPressX = x;
        pckPressY = y;
        pckDoublePress = status != nullptr && std::strlen(status) >= 7 && status[6] == 'D';
        pckUpdateTolerance();
        pckDragging = pckPick(wx, wy, pckTolerance) == 1 ? 1 : 0;
        if (pckDragging) pckBefore = hstSnapshot();
    } else if (pckDragging && stillAtPress(x, y)) {
        endClick();
    } else {
        if (pckDragging) {
            pckDragEnd(wx, wy);
        }
        pckDragging = 0;
    }
    return gui::kDefault;
}

// Without a drag, a motion with no button held is the probe's: the readout shows what lies
// under the pointer and the parent view, when there is one, its points in the parent element;
// nothing is drawn on this canvas and the message line is left alone. In a drag, a motion
// onto the press's own pixel before any other is no motion: the node stays put.
int drvMouseMv(gui::Handle canvas, int x, int y, const char* status) {
    if (canvas == nullptr || canvas != drvDataScreen) return gui::kDefault;
    if (pckDragging == 0) {
        if (noButtonHeld(status)) {
            double wx, wy;
            mouseToWorld(x, y, &wx, &wy);
            rdoProbe(wx, wy);
            prnShowElementPoint(wx, wy);
            jcvShowElementPoint(wx, wy);
        }
        return gui::kDefault;
    }
    if (stillAtPress(x, y)) return gui::kDefault;
    double wx, wy;
    mouseToWorld(x, y, &wx, &wy);
    pckDragMove(wx, wy);
    return gui::kDefault;
}
