// The action table: the thin actions, the help toggle and the key map.
#include "app/driver.h"

#include "app/help.h"
#include "app/startup.h"
#include "commands/commands.h"
#include "display/display.h"
#include "display/hardcopy.h"
#include "display/message.h"
#include "display/readout.h"
#include "display/view.h"
#include "element/actions/element_actions.h"
#include "element/actions/mesh_actions.h"
#include "element/actions/subdiv_actions.h"
#include "interact/pick.h"

// Toggles the help screen. The flag only remembers what drvHelp itself drew last, so after
// a zoom or repaint has brought the element back, the next call redisplays once more.
int drvHelp(gui::Handle) {
    if (drvHelpShown == 0) {
        hlpShowHelp();
        drvHelpShown = 1;
    } else {
        dspRedisplay();
        drvHelpShown = 0;
    }
    return gui::kDefault;
}

int drvInfo(gui::Handle) {
    hlpShowInfo();
    return gui::kDefault;
}

int drvResize(gui::Handle, int w, int h) {
    vwResize(w, h);
    return gui::kDefault;
}

int drvRedisplay(gui::Handle, float, float) {
    dspRedisplay();
    return gui::kDefault;
}

// What happened is said: the printer's name in the readout's second line, or a message box
// when nothing could be printed.
int drvPrint(gui::Handle) {
    switch (hcpPrint()) {
        case kHcpDone: rdoNote("Enviado à impressora " + hcpPrinterName()); break;
        case kHcpNoPrinter:
            gui::message(kMsgErrorTitle, "\n Não há impressora padrão: nada foi impresso. \n");
            break;
        case kHcpFailed:
            gui::message(kMsgErrorTitle,
                         "\n A impressora não aceitou a página: nada foi impresso. \n");
            break;
        default: break;
    }
    return gui::kDefault;
}

int drvClipboard(gui::Handle) {
    switch (hcpClipboard()) {
        case kHcpDone: rdoNote("Copiado para a área de transferência"); break;
        case kHcpFailed:
            gui::message(kMsgErrorTitle,
                         "\n A área de transferência não aceitou a figura: nada foi copiado. \n");
            break;
        default: break;
    }
    return gui::kDefault;
}

int drvFit(gui::Handle) {
    vwFit();
    return gui::kDefault;
}

int drvZoomIn(gui::Handle) {
    vwZoomIn();
    return gui::kDefault;
}

int drvZoomOut(gui::Handle) {
    vwZoomOut();
    return gui::kDefault;
}

int drvPanLeft(gui::Handle) {
    vwPanLeft();
    return gui::kDefault;
}

int drvPanRight(gui::Handle) {
    vwPanRight();
    return gui::kDefault;
}

int drvPanDown(gui::Handle) {
    vwPanDown();
    return gui::kDefault;
}

int drvPanUp(gui::Handle) {
    vwPanUp();
    return gui::kDefault;
}

// The key map compares the code alone: upper-case letters and arrows with modifiers arrive
// as other codes and fall through. The called action's result is ignored.
int drvKeyCrtl(gui::Handle, int code) {
    switch (code) {
        case '+': drvZoomIn(nullptr); break;
        case '-': drvZoomOut(nullptr); break;
        case 'c': drvClipboard(nullptr); break;
        case 'f': drvFit(nullptr); break;
        case 'h': drvHelp(nullptr); break;
        case 'i': drvInfo(nullptr); break;
        case 'o': drvRead(nullptr); break;
        case 'p': drvPrint(nullptr); break;
        case 'q': return drvExit(nullptr);
        case 's': drvNumSdv(nullptr); break;
        case 'w': drvWrite(nullptr); break;
        case gui::kKeyUp: drvPanUp(nullptr); break;
        case gui::kKeyLeft: drvPanLeft(nullptr); break;
        case gui::kKeyRight: drvPanRight(nullptr); break;
        case gui::kKeyDown: drvPanDown(nullptr); break;
        default: break;
    }
    return gui::kDefault;
}

void drvRegisterActions() {
    gui::setFunction("drvHelp", drvHelp);
    gui::setFunction("drvExit", drvExit);
    gui::setFunction("drvInfo", drvInfo);
    gui::setFunction("drvRead", drvRead);
    gui::setFunction("drvWrite", drvWrite);
    gui::setFunction("drvNumSdv", drvNumSdv);
    gui::setFunction("drvResize", drvResize);
    gui::setFunction("drvRedisplay", drvRedisplay);
    gui::setFunction("drvPrint", drvPrint);
    gui::setFunction("drvClipboard", drvClipboard);
    gui::setFunction("drvFit", drvFit);
    gui::setFunction("drvZoomIn", drvZoomIn);
    gui::setFunction("drvZoomOut", drvZoomOut);
    gui::setFunction("drvPanLeft", drvPanLeft);
    gui::setFunction("drvPanRight", drvPanRight);
    gui::setFunction("drvPanDown", drvPanDown);
    gui::setFunction("drvPanUp", drvPanUp);
    gui::setFunction("drvMouseBt", drvMouseBt);
    gui::setFunction("drvMouseMv", drvMouseMv);
    gui::setFunction("drvKeyCrtl", drvKeyCrtl);
    // The commands beyond the twenty, bound by the layout to menu items, buttons,
    // accelerators and canvas events.
    cmdRegisterActions();
    // Meshes: open one and step through its elements, and the neighbours' outlines.
    gui::setFunction("drvOpenMesh", drvOpenMesh);
    gui::setFunction("drvNextMeshElement", drvNextMeshElement);
    gui::setFunction("drvPreviousMeshElement", drvPreviousMeshElement);
    gui::setFunction("drvMeshNeighbours", drvMeshNeighbours);
    gui::setFunction("drvSaveIntoMesh", drvSaveIntoMesh);
}
