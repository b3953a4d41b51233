// Fuzz target for the layout parser: any bytes are parsed as a layout file, and the parser's
// promises are checked afterwards; a broken promise aborts so that the fuzzer keeps the input.
//
// On success: every element with a name is found under that name, every name and every child
// points at an element of the same load, kinds are the known lower-case ones, a split has two
// panes, and no element contains itself (the window layer walks the tree recursively). On
// failure: nothing is kept and the error text names the file and a line of the text. Parsing the
// same text twice must give the same result.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gui/led.h"

namespace {

const char* const kFileName = "fuzz.led";

const std::set<std::string> kKinds = {"dialog", "vbox",  "hbox",   "fill",    "frame",
                                      "label",  "button", "canvas", "menu",    "item",
                                      "submenu", "separator", "split"};

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "led_fuzz: broken promise: %s\n", what);
        std::abort();
    }
}

// Depth-first walk without recursion: a state of 1 means "on the current path".
bool hasCycle(const gui::Layout& layout) {
    std::map<const gui::Element*, int> state;
    for (const auto& root : layout.elements) {
        if (state[root.get()] != 0) continue;
        std::vector<std::pair<const gui::Element*, size_t>> path = {{root.get(), 0}};
        state[root.get()] = 1;
        while (!path.empty()) {
            auto& [element, next] = path.back();
            if (next == element->children.size()) {
                state[element] = 2;
                path.pop_back();
                continue;
            }
            const gui::Element* child = element->children[next++];
            if (state[child] == 1) return true;
            if (state[child] == 0) {
                state[child] = 1;
                path.push_back({child, 0});
            }
        }
    }
    return false;
}

void checkSuccess(const gui::Layout& layout) {
    std::set<const gui::Element*> owned;
    for (const auto& element : layout.elements) {
        check(element != nullptr, "a null element is owned");
        owned.insert(element.get());
    }
    for (const auto& [name, element] : layout.names) {
        check(!name.empty(), "an empty name is registered");
        check(owned.count(element) == 1, "a name points outside the layout");
    }
    for (const auto& element : layout.elements) {
        check(kKinds.count(element->kind) == 1, "an element has an unknown kind");
        check(element->native == nullptr, "the parser built a widget");
        if (element->kind == "split") {
            check(element->children.size() == 2, "a split has not two panes");
        }
        if (!element->name.empty()) {
            check(layout.names.count(element->name) == 1, "a named element is not reachable");
        }
        for (const gui::Element* child : element->children) {
            check(owned.count(child) == 1, "a child points outside the layout");
        }
    }
    check(!hasCycle(layout), "an element contains itself");
}

// "fuzz.led: line <n>: <fault>" with n a line of the text.
void checkFailure(const std::string& error, const std::string& text, const gui::Layout& layout) {
    check(layout.elements.empty() && layout.names.empty(), "a failed parse kept elements");
    const std::string prefix = std::string(kFileName) + ": line ";
    check(error.compare(0, prefix.size(), prefix) == 0, "the error does not name file and line");
    size_t at = prefix.size();
    long line = 0;
    while (at < error.size() && error[at] >= '0' && error[at] <= '9' && line < 100000000) {
        line = line * 10 + (error[at++] - '0');
    }
    check(at < error.size() && error.compare(at, 2, ": ") == 0, "the line is not followed by ': '");
    check(at + 2 < error.size(), "the error names no fault");
    long lines = 1;
    for (char c : text) lines += (c == '\n' || c == '\r');
    check(line >= 1 && line <= lines, "the error names a line outside the text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    gui::Layout layout;
    const std::string error = gui::parseLed(text, kFileName, layout);
    if (error.empty()) {
        checkSuccess(layout);
    } else {
        checkFailure(error, text, layout);
    }

    gui::Layout again;
    check(gui::parseLed(text, kFileName, again) == error, "a second parse gives another error");
    check(again.elements.size() == layout.elements.size() &&
              again.names.size() == layout.names.size(),
          "a second parse gives another layout");
    return 0;
}
