// The question before losing unsaved work: quitting and opening another file first ask what to
// do with changes of the element that its file does not hold yet.
#pragma once

// Title and answers of the question.
extern const char* const kUnsTitle;
extern const char* const kUnsSave;
extern const char* const kUnsDiscard;
extern const char* const kUnsCancel;

// 1 while the loaded element differs from the file it was last loaded from or saved to (the
// title bar shows "*").
int unsPending();

// To be called before a command that would lose the element's unsaved changes; `what` ends
// the question ("sair", "abrir outro arquivo"). With no such change, returns 1 at once and
// shows nothing. Else asks whether to save first: "Salvar" runs the save dialog and returns 1
// only when the element was saved; "Descartar" returns 1; "Cancelar", Esc and closing the box
// return 0. The command goes on only on 1.
int unsMayDiscard(const char* what);
