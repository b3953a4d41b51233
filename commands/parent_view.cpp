// The parent view's canvas events.
#include "commands/parent_view.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "display/parent.h"
#include "display/readout.h"
#include "display/view.h"
#include "draw/draw.h"
#include "gui/gui.h"
#include "interact/pick.h"

namespace {

// The program's name in the user's configuration folder, and its key for the parent view.
const char* const kProgram = "zemlo";
const char* const kBesideKey = "parentBeside";
// The side in pixels the user dragged the parent view to; none when it is at its start size
// or beside the element.
const char* const kSideKey = "parentSide";

gui::Handle parentCanvas() {
    gui::Handle h = gui::getHandle("parent");
    return h != nullptr && h->kind == "canvas" ? h : nullptr;
}

// The layout's optional split between the element canvas and the parent view, or null.
gui::Handle parentSplit() {
    gui::Handle h = gui::getHandle("parentSplit");
    return h != nullptr && h->kind == "split" ? h : nullptr;
}

// A canvas's size in pixels; 0 x 0 without it.
void canvasSize(draw::Canvas* canvas, int* w, int* h) {
    *w = 0;
    *h = 0;
    if (canvas == nullptr) return;
    draw::Canvas* was = draw::activeCanvas();
    draw::activate(canvas);
    draw::getCanvasSize(w, h);
    if (was != nullptr) draw::activate(was);
}

// The parent canvas's side at start-up: its layout's RASTERSIZE, 160 when that is unset.
int startSide(gui::Handle canvas) {
    const int side = std::atoi(gui::getAttribute(canvas, "RASTERSIZE").c_str());
    return side > 0 ? side : 160;
}

// The width of the parent view's room: its pane when the layout has the split, else its canvas.
int parentRoom() {
    int w = 0, h = 0;
    canvasSize(prnCanvas, &w, &h);
    if (gui::Handle split = parentSplit()) {
        int first = 0;
        gui::getSplitSizes(split, &first, &w);
    }
    return w;
}

// The largest side the parent view takes: as large as the element canvas beside it (the two
// share the width they have together) and no taller than it; never less than at start-up.
int largestSide(gui::Handle canvas) {
    int w = 0, h = 0;
    canvasSize(dspCanvas, &w, &h);
    return std::max(startSide(canvas), std::min((w + parentRoom()) / 2, h));
}

// The parent view made a square of the given side; the split's handle, when there is one,
// goes where the parent view's pane is that wide, and never further than the largest side.
void setParentSide(gui::Handle canvas, int side) {
    gui::setCanvasSize(canvas, side, side);
    gui::Handle split = parentSplit();
    if (split == nullptr) return;
    const int most = largestSide(canvas);
    int first = 0, second = 0;
    gui::getSplitSizes(split, &first, &second);
    gui::setSplitLimit(split, std::max(most, side));
    if (second != side) gui::setSplitPosition(split, first + second - side);
}

}  // namespace

int drvParentRedisplay(gui::Handle, float, float) {
    prnDraw();
    return gui::kDefault;
}

int drvParentResize(gui::Handle, int w, int h) {
    prnResize(w, h);
    return gui::kDefault;
}

int drvParentMotion(gui::Handle, int x, int y, const char*) {
    if (pckDragging) return gui::kDefault;
    prnShowParentPixel(x, y);
    return gui::kDefault;
}

int drvParentLeave(gui::Handle) {
    prnPointerLeft();
    rdoProbeLeft();
    return gui::kDefault;
}

// Beside: the element canvas and the parent view share the width both have now, the parent
// view a square no taller than the element canvas; the element canvas, which takes whatever
// room the window leaves it, gets the rest.
int drvParentBeside(gui::Handle item) {
    gui::Handle canvas = parentCanvas();
    if (canvas == nullptr || prnCanvas == nullptr) return gui::kDefault;
    const bool beside = gui::getAttribute(item, "VALUE") == "ON";
    setParentSide(canvas, beside ? largestSide(canvas) : startSide(canvas));
    gui::processEvents();   // the window lays the canvases out anew
    gui::writeSetting(kProgram, kBesideKey, beside ? "1" : "0");
    gui::writeSetting(kProgram, kSideKey, "");
    return gui::kDefault;
}

// The pane's width is the parent view's side, from its start size up to the largest; the
// handle stops there. The move comes from within the drag: the window lays the canvases out
// when the drag's event is done.
int drvParentSplit(gui::Handle, int, int second) {
    gui::Handle canvas = parentCanvas();
    if (canvas == nullptr || prnCanvas == nullptr) return gui::kDefault;
    const int side = std::max(startSide(canvas), std::min(second, largestSide(canvas)));
    setParentSide(canvas, side);
    if (gui::Handle item = gui::getHandle("parentBesideItem")) gui::setAttribute(item, "VALUE", "OFF");
    gui::writeSetting(kProgram, kBesideKey, "0");
    gui::writeSetting(kProgram, kSideKey, std::to_string(side));
    return gui::kDefault;
}

// A new size of the window changes the largest side the parent view may take; a view larger
// than that (a narrower window) comes down to it.
int drvParentSplitResize(gui::Handle split, int, int) {
    gui::Handle canvas = parentCanvas();
    if (canvas == nullptr || prnCanvas == nullptr) return gui::kDefault;
    const int most = largestSide(canvas);
    gui::setSplitLimit(split, most);
    int pw = 0, ph = 0;
    canvasSize(prnCanvas, &pw, &ph);
    if (pw > most) setParentSide(canvas, most);
    return gui::kDefault;
}

void cmdRestoreParentView() {
    gui::Handle canvas = parentCanvas();
    gui::Handle item = gui::getHandle("parentBesideItem");
    if (item != nullptr && gui::readSetting(kProgram, kBesideKey) == "1") {
        gui::setAttribute(item, "VALUE", "ON");
        drvParentBeside(item);
        return;
    }
    const int kept = std::atoi(gui::readSetting(kProgram, kSideKey).c_str());
    if (canvas == nullptr || prnCanvas == nullptr || parentSplit() == nullptr || kept <= 0) return;
    setParentSide(canvas, std::max(startSide(canvas), std::min(kept, largestSide(canvas))));
    gui::processEvents();
}
