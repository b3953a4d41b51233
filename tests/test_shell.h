// The program's shell opened in a test by the program's own start-up, without the main loop:
// the layout loaded and mapped, the actions registered, the screen canvas opened and given a
// size. Both openTestShell and closeTestShell put every module's state back as it is at
// start-up, so that tests pass in any order.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include <QAction>
#include <QImage>

#include "app/driver.h"
#include "app/startup.h"
#include "display/bands.h"
#include "display/colorby.h"
#include "display/jacview.h"
#include "display/points.h"
#include "display/display.h"
#include "display/minmark.h"
#include "display/nodenumbers.h"
#include "display/options.h"
#include "display/noderegion.h"
#include "display/parent.h"
#include "display/readout.h"
#include "display/refresh.h"
#include "display/scale.h"
#include "display/view.h"
#include "display/workload.h"
#include "display/zerolevel.h"
#include "draw/draw.h"
#include "element/certify/bounds.h"
#include "element/element.h"
#include "element/history.h"
#include "element/safefile.h"
#include "element/grid/sampling.h"
#include "element/grid/subdiv.h"
#include "element/actions/subdiv_actions.h"
#include "gui/gui.h"
#include "interact/pick.h"

// Every module's state as the program starts with it: no element, n = 10 with no grid, no
// bounds, no history, no drag, the view options and the world window of start-up, the
// system's own calls and code paths.
inline void resetProgramState() {
    gui::setModalAnswerer({});
    elmNumNodes = 0;
    sdvSetMemoryLimit(0.0);
    sdvSetNumDiv(10);
    sdvRebuild();   // no element: no grid, a range of 0 to 0, bounds of no element
    sdvAskValue = 10;
    hstClear();
    smpUsePath(-1);
    smpSplitMin = kSmpSplitMin;
    sflSetCalls(nullptr);
    wklSetPictureBudget(0.0);
    drvHelpShown = 0;
    pckDragging = 0;
    pckSelected = -1;
    pckFirstMove = 1;
    pckTolerance = 0.0;
    pckLastPicked = -1;
    pckColoursFollow = 0;
    dspGridLines = 1;
    zlvShown = 0;
    mmkShown = 0;
    nnrShown = 0;
    nrgReset();
    sclReset();
    picReset();
    cbyReset();
    iptSetRule("");
    jcvShown = 0;
    jcvForget();
    vwWindow = {0.0, 10.0, 0.0, 10.0};
    bndNumBands = 0;
    bndFirstPending = 1;
}

inline ::testing::AssertionResult openTestShell(const std::string& layoutPath, int w, int h) {
    static int argc = 1;
    static char arg0[] = "zemlo-test";
    static char* argv[] = {arg0, nullptr};
    resetProgramState();
    gui::open(argc, argv);
    const std::string error = drvStartUp(layoutPath.c_str());
    if (!error.empty()) return ::testing::AssertionFailure() << error;
    if (dspCanvas == nullptr) return ::testing::AssertionFailure() << "no screen canvas";
    gui::canvasResize(drvDataScreen, w, h);
    return ::testing::AssertionSuccess();
}

inline void closeTestShell() {
    resetProgramState();
    if (dspCanvas != nullptr) draw::killCanvas(dspCanvas);
    dspCanvas = nullptr;
    gui::close();
    drvShutDown();
}

// ---- Driving the opened shell as a user would, and reading what it shows ----------------------

// An element given by its nodes, as a load or a drag leaves it: the grid rebuilt, the view
// fitted, the legend, the readout and the parent view refreshed.
inline void placeElement(const std::vector<Node>& nodes) {
    for (std::size_t i = 0; i < nodes.size(); ++i) elmNodes[i] = nodes[i];
    elmNumNodes = static_cast<int>(nodes.size());
    sdvRebuild();
    vwFit();
    rfsFiguresChanged();
}

// A menu item of the layout chosen as the user chooses it: an on/off item flips, then its
// action runs.
inline void chooseItem(const char* name) {
    gui::Handle item = gui::getHandle(name);
    ASSERT_NE(item, nullptr) << name;
    static_cast<QAction*>(item->native)->trigger();
}

// The window-layer pixel (rows from the top) of the world point (x, y) on the screen canvas,
// w x h pixels, showing vwWindow.
inline void canvasPixelOf(double x, double y, int w, int h, int* px, int* py) {
    const WorldWindow& v = vwWindow;
    *px = static_cast<int>(std::lround((x - v.xmin) / (v.xmax - v.xmin) * (w - 1)));
    *py = h - 1 - static_cast<int>(std::lround((y - v.ymin) / (v.ymax - v.ymin) * (h - 1)));
}

// The window-layer pixel (rows from the top) of the parametric point (r, s) in the parent view,
// at the view's size and window now; the screen canvas is active again afterwards.
inline void parentPixelOf(double r, double s, int* px, int* py) {
    draw::activate(prnCanvas);
    double x0, x1, y0, y1;
    draw::getWindow(&x0, &x1, &y0, &y1);
    int w = 0, h = 0;
    draw::getCanvasSize(&w, &h);
    draw::activate(dspCanvas);
    *px = static_cast<int>(std::lround((r - x0) / (x1 - x0) * (w - 1)));
    *py = h - 1 - static_cast<int>(std::lround((s - y0) / (y1 - y0) * (h - 1)));
}

// What the readout label and the screen canvas show now.
inline std::string readoutText() { return gui::getAttribute(rdoLabel, "TITLE"); }
// The line the probe is shown in: the readout's second line when the layout has one, else the
// readout itself.
inline std::string probeLineText() {
    return gui::getAttribute(rdoDetailLabel != nullptr ? rdoDetailLabel : rdoLabel, "TITLE");
}
inline QImage screenImage() { return draw::canvasImage(dspCanvas)->copy(); }

// Answers every modal box from script, front first, recording each request in *seen; with the
// script used up, a box is cancelled (file dialogs with status -1) and a question or alarm gets
// button.
inline void answerFromScript(std::vector<gui::ModalRequest>* seen,
                             std::deque<gui::ModalAnswer>* script, int button) {
    gui::setModalAnswerer([seen, script, button](const gui::ModalRequest& r) {
        seen->push_back(r);
        gui::ModalAnswer a;
        a.cancel = true;
        a.status = -1;
        a.button = button;
        if (!script->empty()) {
            a = script->front();
            script->pop_front();
        }
        return a;
    });
}
