// The one path after a change of the element, into every view of it.
#include "display/refresh.h"

#include "display/display.h"
#include "display/legend.h"
#include "display/parent.h"
#include "display/readout.h"
#include "display/title.h"
#include "display/view.h"
#include "display/workload.h"
#include "element/grid/subdiv.h"
#include "gui/gui.h"

void rfsElementChanged(RfsPicture picture) {
    gui::BusyCursor busy(wklLongWork(sdvNumDiv) == 1);
    // Must precede the views: the readout takes its figures from sdvDetMin, sdvDetMax and
    // bdsBounds, and would otherwise describe the former element.
    sdvRebuild();
    rfsViewsChanged(picture);
}

void rfsViewsChanged(RfsPicture picture) {
    gui::BusyCursor busy(wklLongWork(sdvNumDiv) == 1);
    switch (picture) {
        case kRfsRedraw: dspRedraw(); break;
        case kRfsRedisplay: dspRedisplay(); break;
        case kRfsFit: vwFit(); break;
        case kRfsKeepPicture: break;
    }
    // Outside the switch, so even kRfsKeepPicture brings the readout and legend up to date.
    rfsFiguresChanged();
    ttlUpdate();
}

void rfsFiguresChanged() {
    // Without a second readout line, this replaces any probe text with the element's line.
    rdoRefresh();
    lgdDraw();
    prnDraw();
}
