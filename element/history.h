// The edit history of the element: the steps that undo and redo walk through, and the file the
// element was last loaded from or saved to, which the title names and "Restaurar" goes back to.
// Only node counts and nodes are kept; the grid is always rebuilt from them.
#pragma once

#include <string>

#include "element/element.h"
#include "element/safefile.h"

// The element at one moment: its node count (0 for none) and its first numNodes nodes.
struct ElementState {
    int numNodes;
    Node nodes[kShpMaxNodes];
};

// The most steps undo can go back; beyond it the oldest step is forgotten.
constexpr int kHstMaxSteps = 1000;

// The loaded element now.
ElementState hstSnapshot();
// Makes state the loaded element (the grid is not rebuilt here).
void hstApply(const ElementState& state);
// 1 when both hold the same node count and the same coordinates of their meaningful nodes.
int hstSame(const ElementState& a, const ElementState& b);

// Records a change of the element from `before` to the loaded element: undo comes back to
// `before`, and whatever could be redone is forgotten. Returns 0 and records nothing when the
// element equals `before`.
int hstRecord(const ElementState& before);
// Records a load from the file at path: the loaded element is that file's as read, and it is
// now the file of the title and of hstFileState. Undoing the step brings back the element and
// the file of before the load. Returns 0 and records nothing when neither changed.
int hstRecordLoad(const ElementState& before, const std::string& path);

// Goes one step back (or forward again): the element, and for a load its file, as they were.
// Returns 0 and changes nothing when there is no such step.
int hstUndo();
int hstRedo();
// The number of steps that can be undone, and redone.
int hstUndoCount();
int hstRedoCount();

// The loaded element has just been saved to path: it is now the file's state.
void hstMarkSaved(const std::string& path);
// The full path of the file the element was last loaded from or saved to; "" before any.
const std::string& hstFilePath();
// That file's stamp as the load or the save left it (not known before any file), so that a
// save can tell whether another program wrote the file since.
const SflStamp& hstFileStamp();
// The element as last loaded or saved. Returns 0, leaving *state untouched, before any file.
int hstFileState(ElementState* state);
// 1 while a file is known and the loaded element differs from its state there.
int hstModified();
// The window title: program alone before any file and while no element is loaded (a failed
// load that lost the element names no file), else program, " — " and the file's name
// without its folder, with a leading "*" while the element has unsaved changes.
std::string hstTitle(const std::string& program);

// Forgets every step and the file.
void hstClear();
