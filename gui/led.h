// The layout language: text -> a tree of named elements, or one error text that names the
// file, the line and the fault. Pure parsing: no widget is created and nothing is executed.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gui {

// One element of a layout: a dialog, a box, a label, a canvas, a menu item ...
struct Element {
    std::string kind;                          // lower case: dialog, vbox, hbox, fill, frame,
                                               // label, button, canvas, menu, item, submenu,
                                               // separator
    std::string name;                          // the name it was defined under, or empty
    std::map<std::string, std::string> attrs;  // attribute name (case-sensitive) -> value
    std::vector<Element*> children;            // not owned; an element may be used only once
    void* native = nullptr;                    // the widget built for it by the window layer
};

// Everything one load produced. Owns its elements.
struct Layout {
    std::vector<std::unique_ptr<Element>> elements;
    std::map<std::string, Element*> names;
};

// Parses LED text read from fileName (the name only appears in error texts). On success
// returns an empty string and fills out; on failure returns "<file>: line <n>: <fault>"
// and leaves out empty.
//
// Grammar: definitions `name = expression`; `#` comments to the end of the line; an
// expression is `kind[ATTR=value, ...](arg, ...)` or the name of an element defined earlier.
// Kinds are case-insensitive. Texts given as arguments (label, button, item, submenu) become
// the TITLE attribute; an action argument becomes the ACTION attribute.
std::string parseLed(const std::string& text, const std::string& fileName, Layout& out);

// Reads and parses a file. An unreadable file gives "<file>: cannot open file", one that is
// not a regular file (a folder, a device, a pipe) "<file>: not a regular file", and one
// larger than 16 MB "<file>: file larger than 16 MB".
std::string parseLedFile(const std::string& fileName, Layout& out);

}  // namespace gui
