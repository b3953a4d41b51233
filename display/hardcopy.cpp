// Copies of the picture: to the default printer and to the clipboard. Both redraw the element
// from scratch on a new canvas that shows the screen's world window.
#include "display/hardcopy.h"

#include <cstdio>

#include "display/message.h"
#include "display/display.h"
#include "display/view.h"
#include "display/workload.h"
#include "draw/draw.h"
#include "element/element.h"
#include "element/grid/subdiv.h"
#include "gui/gui.h"

// A page at a grid too large for the memory of pictures is refused with a message.
int hcpPrint() {
    if (elmNumNodes == 0) return kHcpNothing;
    if (!wklPictureFits(sdvNumDiv)) {
        gui::message(kMsgErrorTitle, kWklMsgPictureTooLarge);
        return kHcpNothing;
    }
    if (draw::printerName().empty()) return kHcpNoPrinter;
    return draw::hardcopy(draw::Target::Printer, "zemlo.prn", dspCanvas, dspRedraw) == 1
               ? kHcpDone
               : kHcpFailed;
}

std::string hcpPrinterName() { return draw::printerName(); }

// The clipboard picture has the screen canvas's size in pixels, so it is the screen picture
// at the same size. A canvas of zero size makes no picture, and a grid too large for the
// memory of pictures is refused with a message.
int hcpClipboard() {
    if (elmNumNodes == 0) return kHcpNothing;
    if (!wklPictureFits(sdvNumDiv)) {
        gui::message(kMsgErrorTitle, kWklMsgPictureTooLarge);
        return kHcpNothing;
    }
    draw::activate(dspCanvas);
    int w = 0;
    int h = 0;
    draw::getCanvasSize(&w, &h);
    char data[32];
    std::snprintf(data, sizeof data, "%dx%d", w, h);
    return draw::hardcopy(draw::Target::Clipboard, data, dspCanvas, dspRedraw) == 1 ? kHcpDone
                                                                                  : kHcpFailed;
}
