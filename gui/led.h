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
                                               // split, label, button, canvas, menu, item,
                                               // submenu, separator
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
//
// A name is defined once: a second definition under it is refused ("'topmsg' is defined
// twice"), on the line of the second one. The pixel attributes SIZE, RASTERSIZE, GAP, BARSIZE
// and MARGIN of any element must read with readLedPixels; a fault there is refused on the line
// of the value.
std::string parseLed(const std::string& text, const std::string& fileName, Layout& out);

// ---- Numbers in attribute values ----------------------------------------------------------
// The readers of the sizes, gaps, margins, colours and point sizes the window layer builds
// with. They read any text without overflow and never give a value outside the ranges below.

// The largest SIZE and RASTERSIZE part, and the largest GAP and MARGIN part, in pixels.
constexpr int kLedMaxSize = 16384;
constexpr int kLedMaxSpacing = 1024;

// Reads the value of a pixel attribute. SIZE and RASTERSIZE are "WxH" ('x' or 'X'), either
// part may be left out ("600x", "x450", "600"), each part 0 to kLedMaxSize; MARGIN is the
// same with the horizontal and vertical margin, each 0 to kLedMaxSpacing; GAP and BARSIZE are
// one number, 0 to kLedMaxSpacing. Numbers are plain decimal digits. Returns "" with the parts in *w and
// *h (-1 for a part left out, *h always -1 for GAP), or the fault ("GAP '2000' is larger
// than 1024 pixels", "SIZE '-5x10' is negative", "MARGIN 'a' is not WxH in pixels") with
// both -1. Any other attribute name gives "" and -1, -1.
std::string readLedPixels(const std::string& name, const std::string& value, int* w, int* h);

// Reads FGCOLOR, "R G B": three numbers from 0 to 255 between blanks. Returns true and sets
// rgb[0..2], or false, rgb unchanged, for anything else (the default colour).
bool readLedColour(const std::string& value, int rgb[3]);

// Reads one blank-separated word of FONT as a point size: decimal digits giving 1 to 199.
// Returns the size, or 0 when the word is no point size (a family word, Bold, Italic).
int readLedFontPoints(const std::string& word);

// Reads and parses a file. An unreadable file gives "<file>: cannot open file", one that is
// not a regular file (a folder, a device, a pipe) "<file>: not a regular file", and one
// larger than 16 MB "<file>: file larger than 16 MB".
std::string parseLedFile(const std::string& fileName, Layout& out);

}  // namespace gui
