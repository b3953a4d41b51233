// Export of the picture to a file: the hard-copy drawing routine onto a file target of the
// screen canvas's size.
#include "display/export.h"

#include "display/display.h"
#include "display/view.h"
#include "display/workload.h"
#include "draw/draw.h"
#include "element/element.h"
#include "element/safefile.h"
#include "element/grid/subdiv.h"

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

int expResultOf(int sflResult) {
    switch (sflResult) {
        case kSflWritten: return kExpWritten;
        case kSflNotSynced: return kExpNotSynced;
        default: return kExpFailed;
    }
}
