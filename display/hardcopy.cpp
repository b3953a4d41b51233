// Copies of the picture: to the default printer and to the clipboard. Both redraw the element
// from scratch on a new canvas that shows the screen's world window.
#include "display/hardcopy.h"

#include <cstdio>

#include "display/display.h"
#include "display/view.h"
#include "draw/draw.h"
#include "element/element.h"

void hcpPrint() {
    if (elmNumNodes == 0) return;
    draw::hardcopy(draw::Target::Printer, "zemlo.prn", dspCanvas, dspRedraw);
}

// The clipboard picture has the screen canvas's size in pixels, so it is the screen picture
// at the same size. A canvas of zero size makes no picture.
void hcpClipboard() {
    if (elmNumNodes == 0) return;
    draw::activate(dspCanvas);
    int w = 0;
    int h = 0;
    draw::getCanvasSize(&w, &h);
    char data[32];
    std::snprintf(data, sizeof data, "%dx%d", w, h);
    draw::hardcopy(draw::Target::Clipboard, data, dspCanvas, dspRedraw);
}
