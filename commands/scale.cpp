// The colour scale's commands: the choice of scale and the form of the fixed one.
#include "commands/scale.h"

#include <cmath>
#include <string>
#include <vector>

#include "display/display.h"
#include "display/message.h"
#include "display/options.h"
#include "display/refresh.h"
#include "display/scale.h"
#include "element/element.h"
#include "element/numtext.h"
#include "interact/pick.h"

namespace {

// The submenu's items, by the scale each stands for.
struct ScaleItem {
    const char* name;
    SclMode mode;
};
const ScaleItem kItems[] = {
    {"scaleElementItem", kSclElement},
    {"scaleCentredItem", kSclCentred},
    {"scaleFixedItem", kSclFixed},
};

// The palette submenu's items, by the palette each stands for.
struct PaletteItem {
    const char* name;
    PalName palette;
};
const PaletteItem kPaletteItems[] = {
    {"paletteRainbowItem", kPalRainbow},
    {"paletteSequentialItem", kPalSequential},
    {"paletteDivergingItem", kPalDiverging},
};

// Every item's mark after a choice: the one of the scale in use is on, the others off, also
// when the choice was refused or cancelled (an on/off item flips before its action runs); so
// are the palette's, since the scale may change the palette in use.
void markItems() {
    for (const ScaleItem& item : kItems)
        if (gui::Handle h = gui::getHandle(item.name))
            gui::setAttribute(h, "VALUE", sclMode() == item.mode ? "ON" : "OFF");
    for (const PaletteItem& item : kPaletteItems)
        if (gui::Handle h = gui::getHandle(item.name))
            gui::setAttribute(h, "VALUE", picPalette() == item.palette ? "ON" : "OFF");
}

// The picture in the new colours, then the legend and the readout. During a drag the picture
// is left to the drag: a full redraw would leave its rubber band nothing to erase.
void showScale() {
    markItems();
    if (elmNumNodes != 0 && !pckDragging) dspRedraw();
    rfsFiguresChanged();
}

// A limit as "%g" writes it: the form shows -4 and 16. What it leaves out does not matter, since
// OK without typing locks the levels in use themselves.
std::string limitText(double v) { return numFormat(v, 6); }

void refuse(const std::string& text) {
    gui::message(kMsgErrorTitle, "\n" + text + "\n A escala não foi alterada.\n");
}

// A typed limit as a finite number, or a message box saying why it cannot be used.
bool readLimit(const std::string& text, const char* name, double* value) {
    double v = 0.0;
    if (!numReadWhole(text, &v)) {
        refuse(std::string(" O ") + name + " não é um número: \"" + text + "\".\n" +
               " Escreva-o com ponto decimal, por exemplo 1.25.");
        return false;
    }
    if (!std::isfinite(v)) {
        refuse(std::string(" O ") + name + " não é um número finito: \"" + text + "\".");
        return false;
    }
    *value = v;
    return true;
}

// The fault of sclFixRange or sclFixCurrent in words; nothing for kSclFixOk.
void reportFix(int result, const std::vector<std::string>& texts) {
    switch (result) {
        case kSclFixNotAscending:
            refuse(" O mínimo (" + texts[0] + ") deve ser menor que o máximo (" + texts[1] + ").");
            return;
        case kSclFixNotFinite:
            refuse(" O mínimo e o máximo estão afastados demais: a diferença entre eles não cabe"
                   "\n nos números do programa.");
            return;
        case kSclFixTooClose:
            refuse(" O mínimo e o máximo estão próximos demais: os níveis da escala não se"
                   "\n distinguem.");
            return;
        default: return;
    }
}

}  // namespace

int drvScaleElement(gui::Handle) {
    sclSetMode(kSclElement);
    showScale();
    return gui::kDefault;
}

int drvScaleCentred(gui::Handle) {
    sclSetMode(kSclCentred);
    showScale();
    return gui::kDefault;
}

// The order of the checks gives each fault its own message: each limit alone, then the two
// together. Only a new scale redraws; a refusal or Cancel puts the items' marks back.
int drvScaleFixed(gui::Handle) {
    SclBands bands;
    sclBands(&bands);
    const std::vector<std::string> shown = {limitText(bands.levels[0]),
                                            limitText(bands.levels[bands.count])};
    std::vector<std::string> texts = shown;
    const std::vector<std::string> labels = {"Mínimo:", "Máximo:"};
    double lo = 0.0, hi = 0.0;
    int result = 0;
    if (gui::askTexts("Escala fixa", labels, texts) == 1 && readLimit(texts[0], "mínimo", &lo) &&
        readLimit(texts[1], "máximo", &hi)) {
        result = lo < hi ? kSclFixOk : kSclFixNotAscending;
        if (result == kSclFixOk)
            result = texts == shown ? sclFixCurrent() : sclFixRange(lo, hi);
        reportFix(result, texts);
    }
    if (result == kSclFixOk)
        showScale();
    else
        markItems();
    return gui::kDefault;
}

namespace {

int choosePalette(PalName p) {
    picOptions.palette = p;
    picOptions.paletteChosen = true;
    showScale();
    return gui::kDefault;
}

}  // namespace

int drvPaletteRainbow(gui::Handle) { return choosePalette(kPalRainbow); }
int drvPaletteSequential(gui::Handle) { return choosePalette(kPalSequential); }
int drvPaletteDiverging(gui::Handle) { return choosePalette(kPalDiverging); }
