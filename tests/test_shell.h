// The program's shell opened in a test by the program's own start-up, without the main loop:
// the layout loaded and mapped, the actions registered, the screen canvas opened and given a
// size. closeTestShell puts every module's state back as it is at start-up.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/driver.h"
#include "app/startup.h"
#include "display/view.h"
#include "draw/draw.h"
#include "element/element.h"
#include "gui/gui.h"
#include "interact/pick.h"

inline ::testing::AssertionResult openTestShell(const std::string& layoutPath, int w, int h) {
    static int argc = 1;
    static char arg0[] = "zemlo-test";
    static char* argv[] = {arg0, nullptr};
    gui::open(argc, argv);
    const std::string error = drvStartUp(layoutPath.c_str());
    if (!error.empty()) return ::testing::AssertionFailure() << error;
    if (dspCanvas == nullptr) return ::testing::AssertionFailure() << "no screen canvas";
    gui::canvasResize(drvDataScreen, w, h);
    return ::testing::AssertionSuccess();
}

inline void closeTestShell() {
    gui::setModalAnswerer({});
    elmNumNodes = 0;
    drvHelpShown = 0;
    pckDragging = 0;
    pckSelected = -1;
    pckFirstMove = 1;
    if (dspCanvas != nullptr) draw::killCanvas(dspCanvas);
    dspCanvas = nullptr;
    gui::close();
    drvShutDown();
}
