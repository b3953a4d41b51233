// The screen canvas and its world window: first window, resize, fit, zoom and pan.
#pragma once

namespace draw {
struct Canvas;
}

struct WorldWindow {
    double xmin;
    double xmax;
    double ymin;
    double ymax;
};

// The screen canvas's world window, always at the canvas's proportions. Owned by this module:
// written by the fit, the zooms, the pans and the resize.
extern WorldWindow vwWindow;
// The canvas on the layout's drawing area; null before vwInit and after the program's exit.
extern draw::Canvas* dspCanvas;

// Opens the screen canvas on the layout's canvas and sets the first window (0..10 fitted).
void vwInit();
// The canvas now measures w x h pixels.
void vwResize(int w, int h);
// Scales box by factor about its centre, widens it to the canvas's proportions and installs it
// as the active canvas's window.
void vwFitWindow(double factor, WorldWindow& box);
// Shifts box and installs it.
void vwTranslate(double dx, double dy, WorldWindow& box);
// Fits the window to the element's grid and redisplays; nothing without an element.
void vwFit();
// Zoom in (0.8) and out (1.2) about the window's centre. A zoom-in that would leave the
// window too small for the canvas to resolve its coordinates does nothing.
void vwZoomIn();
void vwZoomOut();
// Scales the window by factor about the world point (x, y), which stays where it is on the
// canvas, and redisplays. Nothing without an element, for a factor that is not positive, or
// when the new window would be too small to resolve or not finite.
void vwZoomAbout(double factor, double x, double y);
void vwPanLeft();
void vwPanRight();
void vwPanDown();
void vwPanUp();

// World units per pixel of the screen canvas on the active canvas, across (*ux) and up (*uy):
// what a pixel of the screen covers, so that marks drawn in pixel sizes look the same on the
// screen, in its copies and on a printer's finer page. Returns 0, leaving both, for a canvas
// of no size.
int vwScreenPixel(double* ux, double* uy);
