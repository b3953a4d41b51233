// The export without a display: Qt's offscreen platform, an image canvas in place of the
// window's, the element fitted into it and written by the window's own export.
#include <cstdio>
#include <cstdlib>
#include <new>

#include "app/cli.h"
#include "display/display.h"
#include "display/export.h"
#include "display/figure.h"
#include "display/minmark.h"
#include "display/nodenumbers.h"
#include "display/noderegion.h"
#include "display/options.h"
#include "display/points.h"
#include "display/scale.h"
#include "display/view.h"
#include "display/zerolevel.h"
#include "draw/draw.h"
#include "element/element.h"
#include "element/safefile.h"
#include "element/history.h"
#include "element/grid/subdiv.h"
#include "gui/gui.h"

namespace {

// The writer of the file: the canvas as the window shows it, or the whole figure.
using Writer = int (*)(const std::string& path);

Writer chooseWriter(const CliOptions& o) {
    if (o.figure) return figWriteFile;
    return o.shown.parentAlone ? expWriteParentFile : expWriteFile;
}

// An image canvas of w x h pixels set up as the screen canvas is at start-up, made the
// program's screen canvas.
void openCanvas(int w, int h) {
    dspCanvas = draw::createImageCanvas(w, h);
    draw::activate(dspCanvas);
    draw::clipArea(0, w - 1, 0, h - 1);
    draw::setViewport(0, w - 1, 0, h - 1);
    dspSetupCanvas();
}

void closeCanvas() {
    draw::killCanvas(dspCanvas);
    dspCanvas = nullptr;
}

// The picture's options asked for, set where the window's menu items set them; "" or the
// error. Every option not asked for is off, as at start-up.
std::string applyShown(const CliShown& p) {
    zlvShown = p.zeroLine ? 1 : 0;
    mmkShown = p.minMark ? 1 : 0;
    nnrShown = p.numbers ? 1 : 0;
    nrgShown = p.regionNode > 0 ? 1 : 0;
    if (p.regionNode > elmNumNodes)
        return "valor inválido para --region: " + std::to_string(p.regionNode) +
               " (o elemento tem " + std::to_string(elmNumNodes) + " nós)";
    if (p.regionNode > 0) nrgSetNode(p.regionNode - 1);
    return "";
}

// The colour scale asked for; "" or the error.
std::string applyScale(const CliOptions& o) {
    switch (o.scale) {
        case kCliScaleElement: sclReset(); break;
        case kCliScaleZero: sclSetMode(kSclCentred); break;
        case kCliScaleFixed:
            if (sclFixRange(o.scaleLo, o.scaleHi) != kSclFixOk)
                return "valor inválido para --scale: limites próximos demais para dez níveis";
            break;
    }
    return "";
}

std::string writeError(int result) {
    switch (result) {
        case kExpNothing: return "não há elemento para exportar";
        case kExpUnknownFormat: return "formato desconhecido (use .png, .svg ou .pdf)";
        case kExpTooLarge: return "figura vetorial grande demais para a memória; exporte um PNG";
        case kExpFailed:
            return "não foi possível gravar o arquivo: " + sflFailureText() + "; " + sflAfterText();
        case kExpNotSynced:
            return "o arquivo foi gravado, mas " + sflFailureText() + "; " + sflAfterText();
        default: return "não foi possível fazer a figura";
    }
}

// Everything between the application object and writing: "" when written, else the error.
std::string exportElement(const CliOptions& o) {
    const std::string& path = o.files[0];
    const ElementState before = hstSnapshot();
    std::string error = cliLoadElement(path);
    if (!error.empty()) return path + ": " + error;
    // The file is the element's own, as after opening it in the window.
    hstRecordLoad(before, path);
    if (!sdvSetNumDiv(o.n))
        return "não há memória suficiente para n = " + std::to_string(o.n);
    error = applyScale(o);
    if (!error.empty()) return error;
    picOptions = o.picture;
    dspGridLines = o.grid;
    iptSetRule(o.points);
    error = applyShown(o.shown);
    if (!error.empty()) return error;
    const Writer writer = chooseWriter(o);
    openCanvas(o.width, o.height);
    if (o.figure) {
        // --size is the whole figure's: the canvas takes the room the figure leaves it.
        figSetSize(o.width, o.height);
        const FigLayout layout = figLayout();
        closeCanvas();
        if (layout.w == 0) {
            figSetSize(0, 0);
            return "valor inválido para --size: pequeno demais para a figura";
        }
        openCanvas(layout.canvasW, layout.canvasH);
    }
    vwFit();   // draws the element fitted into the canvas
    const int result = writer(o.out);
    figSetSize(0, 0);
    closeCanvas();
    return result == kExpWritten ? "" : o.out + ": " + writeError(result);
}

}  // namespace

int cliExport(char** argv, const CliOptions& options) {
    // Set before the application object exists, which reads it once: no display is needed.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The application sees the program's name only: the options are the program's own.
    int appArgc = 1;
    gui::open(appArgc, argv);
    std::string error;
    try {
        error = exportElement(options);
    } catch (const std::bad_alloc&) {
        closeCanvas();
        error = kCliMsgNoMemory;
    }
    gui::close();
    if (error.empty()) return kCliOk;
    std::fprintf(stderr, "zemlo: %s\n", error.c_str());
    return kCliError;
}
