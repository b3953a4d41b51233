// Export of the picture to a file: the hard-copy drawing routine onto a file target of the
// screen canvas's size.
#include "display/export.h"

#include "display/display.h"
#include "display/parent.h"
#include "display/view.h"
#include "display/workload.h"
#include "draw/draw.h"
#include "element/element.h"
#include "element/safefile.h"
#include "element/grid/subdiv.h"

// Both writers turn away an empty model, an unknown extension and a vector picture of too large a
// grid before any drawing; PNG skips the grid test. The picture is then built whole in memory, and
// sflWrite gets it only once it is complete. expResultOf turns the write's outcome into the codes
// returned here.
int expWriteFile(const std::string& path) {
    if (elmNumNodes == 0) return kExpNothing;
    const draw::FileFormat format = draw::fileFormatOf(path);
    if (format == draw::FileFormat::None) return kExpUnknownFormat;
    if (format != draw::FileFormat::Png && !wklPictureFits(sdvNumDiv)) return kExpTooLarge;
    draw::activate(dspCanvas);   // measures the canvas anew
    std::string bytes;
    if (!draw::hardcopyFile(path, dspCanvas, dspRedraw, &bytes)) return kExpNotMade;
    return expResultOf(sflWrite(path, bytes));
}

int expWriteParentFile(const std::string& path) {
    if (elmNumNodes == 0) return kExpNothing;
    const draw::FileFormat format = draw::fileFormatOf(path);
    if (format == draw::FileFormat::None) return kExpUnknownFormat;
    if (format != draw::FileFormat::Png && !wklPictureFits(sdvNumDiv)) return kExpTooLarge;
    draw::activate(dspCanvas);
    int w = 0, h = 0;
    draw::getCanvasSize(&w, &h);
    if (w <= 0 || h <= 0) return kExpNotMade;
    draw::Canvas* view = draw::createImageCanvas(w, h);
    std::string bytes;
    int made = 0;
    // The view is a raw pointer, so a throw while drawing must still kill it and make the screen
    // canvas active again before passing on.
    try {
        draw::activate(view);
        // Bounds are inclusive: a canvas 800 wide spans 0 to 799.
        draw::clipArea(0, w - 1, 0, h - 1);
        draw::setViewport(0, w - 1, 0, h - 1);
        prnSetupCanvas();
        made = draw::hardcopyFile(path, view, prnRedraw, &bytes);
    } catch (...) {
        draw::killCanvas(view);
        draw::activate(dspCanvas);
        throw;
    }
    // Released before made is tested, so a failed drawing leaves no canvas behind either.
    draw::killCanvas(view);
    draw::activate(dspCanvas);
    if (!made) return kExpNotMade;
    return expResultOf(sflWrite(path, bytes));
}

int expResultOf(int sflResult) {
    switch (sflResult) {
        case kSflWritten: return kExpWritten;
        case kSflNotSynced: return kExpNotSynced;
        // Any result other than the two above counts as a failed write.
        default: return kExpFailed;
    }
}
