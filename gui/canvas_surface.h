// What the drawing layer needs of a canvas element: the persistent image that the window
// shows. The program draws into the image at any time; the window copies it when it paints.
#pragma once

#include <functional>

#include <QImage>

#include "gui/gui.h"

namespace gui {

// The canvas's image, the size of the canvas in pixels (32-bit RGB); null when the handle is
// not a mapped canvas. Valid until the canvas is resized.
QImage* canvasImage(Handle canvas);

// The drawing layer registers here what must happen before the window reads or replaces the
// image (ending an open painter). An empty function removes it.
void setCanvasDetach(Handle canvas, std::function<void()> detach);

// The drawing layer registers here what must happen after the window has filled or copied the
// image through Qt (when it resizes the image, and when it paints it on the screen). An empty
// function removes it.
void setCanvasAfterPaint(Handle canvas, std::function<void()> after);

// Asks the window to show the image as it is now, without calling the canvas's ACTION.
void canvasFlush(Handle canvas);

}  // namespace gui
