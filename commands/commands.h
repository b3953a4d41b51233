// The commands beyond the twenty of the key map and the layout's first buttons, one file per
// family: editing (edit.h), export (export.h), the view's options (view_options.h). Each
// calls downward only, into the views, the interaction and the model; the layout binds them.
#pragma once

// Registers every command of this folder under its own name.
void cmdRegisterActions();
