// The edit history of the element and the file it belongs to.
#include "element/history.h"

#include <cassert>
#include <deque>
#include <utility>

namespace {

// The file the element belongs to: its path ("" for none), the element as it is there, and
// the file's stamp when it was read or written.
struct FileLink {
    std::string path;
    ElementState saved{};
    SflStamp stamp{};
};

// One step: the element on the other side of it, and for a load the file on the other side.
// Undoing or redoing a step swaps these with the present ones, so the same step can be
// walked back and forth.
struct Step {
    ElementState element;
    bool load;
    FileLink file;
};

std::deque<Step> hstUndoSteps;
std::deque<Step> hstRedoSteps;
FileLink hstFile;

void push(Step step) {
    hstRedoSteps.clear();
    hstUndoSteps.push_back(std::move(step));
    if (hstUndoSteps.size() > static_cast<std::size_t>(kHstMaxSteps)) hstUndoSteps.pop_front();
}

// Moves the newest step of from onto to, swapping its sides with the present ones.
int walk(std::deque<Step>& from, std::deque<Step>& to) {
    if (from.empty()) return 0;
    Step step = std::move(from.back());
    from.pop_back();
    const ElementState now = hstSnapshot();
    hstApply(step.element);
    step.element = now;
    if (step.load) std::swap(step.file, hstFile);
    to.push_back(std::move(step));
    return 1;
}

}  // namespace

ElementState hstSnapshot() {
    ElementState state{};
    state.numNodes = elmNumNodes;
    for (int i = 0; i < elmNumNodes; ++i) state.nodes[i] = elmNodes[i];
    return state;
}

void hstApply(const ElementState& state) {
    assert(state.numNodes == 0 || shpTypeOf(state.numNodes) != nullptr);
    for (int i = 0; i < state.numNodes; ++i) elmNodes[i] = state.nodes[i];
    elmNumNodes = state.numNodes;
}

int hstSame(const ElementState& a, const ElementState& b) {
    if (a.numNodes != b.numNodes) return 0;
    for (int i = 0; i < a.numNodes; ++i)
        if (a.nodes[i].x != b.nodes[i].x || a.nodes[i].y != b.nodes[i].y) return 0;
    return 1;
}

int hstRecord(const ElementState& before) {
    if (hstSame(before, hstSnapshot())) return 0;
    push(Step{before, false, FileLink{}});
    return 1;
}

int hstRecordLoad(const ElementState& before, const std::string& path) {
    const ElementState now = hstSnapshot();
    if (hstSame(before, now) && path == hstFile.path && hstSame(now, hstFile.saved)) return 0;
    push(Step{before, true, hstFile});
    hstFile = FileLink{path, now, sflStampOf(path)};
    return 1;
}

int hstUndo() { return walk(hstUndoSteps, hstRedoSteps); }
int hstRedo() { return walk(hstRedoSteps, hstUndoSteps); }
int hstUndoCount() { return static_cast<int>(hstUndoSteps.size()); }
int hstRedoCount() { return static_cast<int>(hstRedoSteps.size()); }

void hstMarkSaved(const std::string& path) {
    hstFile = FileLink{path, hstSnapshot(), sflStampOf(path)};
}

const SflStamp& hstFileStamp() { return hstFile.stamp; }

const std::string& hstFilePath() { return hstFile.path; }

int hstFileState(ElementState* state) {
    if (hstFile.path.empty()) return 0;
    *state = hstFile.saved;
    return 1;
}

int hstModified() { return !hstFile.path.empty() && !hstSame(hstFile.saved, hstSnapshot()); }

std::string hstTitle(const std::string& program) {
    const std::string& path = hstFile.path;
    if (path.empty() || elmNumNodes == 0) return program;
    const std::size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return (hstModified() ? "*" : "") + program + " — " + name;
}

void hstClear() {
    hstUndoSteps.clear();
    hstRedoSteps.clear();
    hstFile = FileLink{};
}
