// The question before losing unsaved work.
#include "element/actions/unsaved_actions.h"

#include <string>

#include "element/element.h"
#include "element/actions/element_actions.h"
#include "element/history.h"
#include "gui/gui.h"

const char* const kUnsTitle = "Zemlo: alterações não salvas";
const char* const kUnsSave = "Salvar";
const char* const kUnsDiscard = "Descartar";
const char* const kUnsCancel = "Cancelar";

// An element lost by a failed load is no change worth keeping: there is nothing to save.
int unsPending() { return elmNumNodes > 0 && hstModified(); }

int unsMayDiscard(const char* what) {
    if (!unsPending()) return 1;
    const std::string text =
        "O elemento tem alterações não salvas. Salvar antes de " + std::string(what) + "?";
    switch (gui::question(kUnsTitle, text, kUnsSave, kUnsDiscard, kUnsCancel)) {
        case 1: return elmSaveWithDialog();
        case 2: return 1;
        default: return 0;
    }
}
