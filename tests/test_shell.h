// The program's shell opened in a test by the program's own start-up, without the main loop:
// the layout loaded and mapped, the actions registered, the screen canvas opened and given a
// size. Both openTestShell and closeTestShell put every module's state back as it is at
// start-up, so that tests pass in any order.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/driver.h"
#include "app/startup.h"
#include "display/bands.h"
#include "display/display.h"
#include "display/minmark.h"
#include "display/nodenumbers.h"
#include "display/noderegion.h"
#include "display/scale.h"
#include "display/view.h"
#include "display/workload.h"
#include "display/zerolevel.h"
#include "draw/draw.h"
#include "element/bounds.h"
#include "element/element.h"
#include "element/history.h"
#include "element/safefile.h"
#include "element/sampling.h"
#include "element/subdiv.h"
#include "element/subdiv_actions.h"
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
