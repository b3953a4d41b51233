// The subdivision-count dialog.
#include "element/actions/subdiv_actions.h"

#include "display/message.h"
#include "display/refresh.h"
#include "display/workload.h"
#include "element/grid/subdiv.h"

int sdvAskValue = 10;

// A value below 2 is refused without a word and the dialog offers 10 next time. A count whose
// grid cannot be held is refused with a message; the typed value stays in the dialog so that
// the user can correct it.
int drvNumSdv(gui::Handle) {
    const int result = gui::askInteger("Entre com o número de subdivisões ...",
                                       "Número de subdivisões do lado do elemento = ", 5, 5,
                                       sdvAskValue);
    if (result != 1) return gui::kDefault;
    if (sdvAskValue < 2) {
        sdvAskValue = 10;
        return gui::kDefault;
    }
    {
        gui::BusyCursor busy(wklLongWork(sdvAskValue) == 1);
        if (sdvSetNumDiv(sdvAskValue)) {
            rfsViewsChanged(kRfsRedraw);
            return gui::kDefault;
        }
    }
    gui::message(kMsgErrorTitle,
                 "\n Não há memória suficiente para este número de subdivisões!\n");
    return gui::kDefault;
}
