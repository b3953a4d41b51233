// The parent view's canvas events.
#include "commands/parent_view.h"

#include "display/parent.h"
#include "display/readout.h"
#include "interact/pick.h"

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
