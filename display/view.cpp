// The screen canvas and its world window: first window, resize, fit, zoom and pan.
#include "display/view.h"

#include <algorithm>
#include <cmath>

#include "display/message.h"
#include "display/display.h"
#include "draw/draw.h"
#include "element/element.h"
#include "element/grid/subdiv.h"

WorldWindow vwWindow = {0.0, 10.0, 0.0, 10.0};
draw::Canvas* dspCanvas = nullptr;

namespace {

// A canvas without width or height has no proportions to fit a window to.
bool canvasHasArea() {
    int w = 0;
    int h = 0;
    draw::getCanvasSize(&w, &h);
    return w > 0 && h > 0;
}

// Whether both extents of a box are zero, or lost in the rounding of its coordinates.
bool isPoint(const WorldWindow& box) {
    const double scale = std::max({std::fabs(box.xmin), std::fabs(box.xmax), std::fabs(box.ymin),
                                   std::fabs(box.ymax)});
    const double eps = 1e-12 * scale;
    return box.xmax - box.xmin <= eps && box.ymax - box.ymin <= eps;
}

void installWindow(const WorldWindow& box) {
    draw::setWindow(box.xmin, box.xmax, box.ymin, box.ymax);
}

// Whether the canvas can show a window: finite, and a pixel of it spans at least 1e-12 of its
// coordinates' magnitude (some 4500 steps of a double), so that neighbouring pixels still
// have world coordinates of their own and map back onto themselves. Magnitudes below 1e-150
// count as 1e-150, which keeps the scale of the map finite.
bool resolvable(const WorldWindow& box) {
    int w = 0;
    int h = 0;
    draw::getCanvasSize(&w, &h);
    if (w <= 0 || h <= 0) return false;
    const double scale = std::max({std::fabs(box.xmin), std::fabs(box.xmax), std::fabs(box.ymin),
                                   std::fabs(box.ymax), 1e-150});
    const double least = 1e-12 * scale;
    return std::isfinite(scale) && (box.xmax - box.xmin) / w >= least &&
           (box.ymax - box.ymin) / h >= least;
}

// Scales the window by factor about its centre; a step that the canvas could not resolve is
// not taken, so the window keeps its last good value however often the user zooms.
void zoom(double factor) {
    if (elmNumNodes == 0) return;
    WorldWindow box = vwWindow;
    vwFitWindow(factor, box);
    if (canvasHasArea() && !resolvable(box)) {
        installWindow(vwWindow);
        return;
    }
    vwWindow = box;
    dspRedisplay();
}

// Shifts the window by fractions of its own width and height.
void pan(double fx, double fy) {
    if (elmNumNodes == 0) return;
    if (!canvasHasArea()) return;
    vwTranslate(fx * (vwWindow.xmax - vwWindow.xmin), fy * (vwWindow.ymax - vwWindow.ymin),
                vwWindow);
    dspRedisplay();
}

}  // namespace

// Does nothing while the canvas measures zero pixels in either direction: the ratio h / w is
// undefined then, and the box keeps its value until the canvas has a size again.
void vwFitWindow(double factor, WorldWindow& box) {
    int w = 0;
    int h = 0;
    draw::getCanvasSize(&w, &h);
    if (w <= 0 || h <= 0) return;
    const double a = static_cast<double>(h) / static_cast<double>(w);

    const double cx = (box.xmin + box.xmax) * 0.5;
    const double cy = (box.ymin + box.ymax) * 0.5;
    const double dx = factor * (box.xmax - box.xmin);
    const double dy = factor * (box.ymax - box.ymin);

    double width;
    double height;
    if (dy > dx * a) {
        width = dy / a;
        height = dy;
    } else {
        width = dx;
        height = dx * a;
    }
    box.xmin = cx - width * 0.5;
    box.xmax = cx + width * 0.5;
    box.ymin = cy - height * 0.5;
    box.ymax = cy + height * 0.5;
    installWindow(box);
}

void vwTranslate(double dx, double dy, WorldWindow& box) {
    box.xmin += dx;
    box.xmax += dx;
    box.ymin += dy;
    box.ymax += dy;
    installWindow(box);
}

// When the screen canvas cannot be made, dspCanvas stays null; every later drawing call then
// finds no active canvas and does nothing, and the window keeps its first value.
void vwInit() {
    dspCanvas = draw::createScreenCanvas(drvDataScreen);
    draw::activate(dspCanvas);
    int w = 0;
    int h = 0;
    draw::getCanvasSize(&w, &h);
    draw::clipArea(0, w - 1, 0, h - 1);
    draw::setViewport(0, w - 1, 0, h - 1);
    dspSetupCanvas();
    draw::clear();
    vwWindow = {0.0, 10.0, 0.0, 10.0};
    vwFitWindow(1.1, vwWindow);
}

// No redraw: the repaint that follows a resize draws with the new window.
void vwResize(int w, int h) {
    draw::activate(dspCanvas);
    draw::clipArea(0, w - 1, 0, h - 1);
    draw::setViewport(0, w - 1, 0, h - 1);
    vwFitWindow(1.0, vwWindow);
}

void vwFit() {
    if (elmNumNodes == 0) return;
    WorldWindow box;
    if (!sdvBoundingBox(&box.xmin, &box.xmax, &box.ymin, &box.ymax)) return;
    // A box shrunk to one point (every grid sample in the same place) would give a window of
    // no size, through which nothing maps to the canvas. It is taken as a square of one world
    // unit about the point instead, before the factor is applied. Samples of nodes that all
    // coincide still differ by rounding, so extents within rounding of the coordinates count
    // as none. A box of zero width or zero height alone needs nothing special: the other
    // extent decides. Zoom, pan and resize never repair: they keep their own factors.
    if (isPoint(box)) {
        const double cx = (box.xmin + box.xmax) * 0.5;
        const double cy = (box.ymin + box.ymax) * 0.5;
        box = {cx - 0.5, cx + 0.5, cy - 0.5, cy + 0.5};
    }
    // On a canvas without area the fit cannot be made; the window stays as it was rather than
    // taking the bare bounding box.
    if (canvasHasArea()) {
        vwWindow = box;
        vwFitWindow(1.1, vwWindow);
    }
    dspRedisplay();
}

void vwZoomIn() { zoom(0.8); }
void vwZoomOut() { zoom(1.2); }

// The new window is the old one scaled about (x, y): every point keeps its place relative to
// (x, y), so the point itself stays on the same pixel.
void vwZoomAbout(double factor, double x, double y) {
    if (elmNumNodes == 0) return;
    if (!canvasHasArea() || !(factor > 0) || !std::isfinite(x) || !std::isfinite(y)) return;
    const WorldWindow box = {x - (x - vwWindow.xmin) * factor, x + (vwWindow.xmax - x) * factor,
                             y - (y - vwWindow.ymin) * factor, y + (vwWindow.ymax - y) * factor};
    if (!resolvable(box)) return;
    vwWindow = box;
    installWindow(vwWindow);
    dspRedisplay();
}

void vwPanLeft() { pan(+0.05, 0.0); }
void vwPanRight() { pan(-0.05, 0.0); }
void vwPanDown() { pan(0.0, +0.05); }
void vwPanUp() { pan(0.0, -0.05); }

namespace {

// World units per device pixel of the active canvas, across and up.
void worldPerPixel(double* wx, double* wy) {
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    draw::canvasToWorld(0, 0, &x0, &y0);
    draw::canvasToWorld(1, 1, &x1, &y1);
    *wx = x1 - x0;
    *wy = y1 - y0;
}

}  // namespace

// Every copy of the picture shows the screen's world window: the screen itself and the copies
// of its size (exports, the clipboard) have the screen's pixels, a printer's page finer ones,
// whose share of a screen pixel is measured on the screen canvas.
int vwScreenPixel(double* ux, double* uy) {
    double wx = 0.0, wy = 0.0;
    worldPerPixel(&wx, &wy);
    if (!(wx != 0.0) || !(wy != 0.0)) return 0;
    double ratio = 1.0;
    draw::Canvas* target = draw::activeCanvas();
    if (target != dspCanvas && dspCanvas != nullptr && target != nullptr) {
        draw::activate(dspCanvas);
        double sx = 0.0, sy = 0.0;
        worldPerPixel(&sx, &sy);
        draw::activate(target);
        const double r = sx / wx;
        if (std::isfinite(r) && r > 1.0) ratio = r;
    }
    *ux = wx * ratio;
    *uy = wy * ratio;
    return 1;
}
