// Fuzz target for the numbers of layout attributes: the input, cut at '|' bytes, gives the
// values of the number attributes of a dialog, a box, a canvas and a label in a layout text
// (an empty piece leaves its attribute out), and the text is parsed; the readers the window
// layer builds with are run on every value. A broken promise aborts so that the fuzzer keeps
// the input.
//
// The layout loads exactly when every pixel attribute (SIZE, RASTERSIZE, GAP, MARGIN) reads,
// and otherwise fails with the fault of the first one that does not, on its line. A pixel part
// that reads is never beyond kLedMaxSize (SIZE, RASTERSIZE) or kLedMaxSpacing (GAP, MARGIN)
// and never below -1, the mark of a part left out; a colour is three bytes; a point size is
// 1 to 199. Every number that reads is written back as digits and reads again the same. The
// window layer shrinks whatever loads to the screen (checked by its own tests); the bounds
// checked here are what it is given.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gui/led.h"

namespace {

const char* const kFileName = "attr.led";

// The attribute slots the pieces of the input fill, element by element.
struct Slot {
    const char* element;   // the name of the element the attribute goes on
    const char* name;
};
const Slot kSlots[] = {
    {"c", "RASTERSIZE"}, {"c", "SIZE"},   {"c", "FONT"},   {"l", "FGCOLOR"}, {"l", "SIZE"},
    {"v", "GAP"},        {"v", "MARGIN"}, {"v", "SIZE"},   {"d", "SIZE"},    {"d", "GAP"},
    {"d", "MARGIN"},     {"d", "FONT"},
};
constexpr size_t kSlotCount = sizeof kSlots / sizeof kSlots[0];

// The elements, each defined on a line of its own, the ones used before their users.
struct Definition {
    const char* name;
    const char* kind;
    const char* args;
};
const Definition kDefinitions[] = {
    {"c", "canvas", "(paint)"}, {"l", "label", "(text)"}, {"v", "vbox", "(l, c)"}, {"d", "dialog", "(v)"},
};

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "ledattr_fuzz: broken promise: %s\n", what);
        std::abort();
    }
}

// A value as a quoted string of the layout language, read back as exactly the value.
std::string quoted(const std::string& value) {
    std::string q = "\"";
    for (char c : value) {
        if (c == '"' || c == '\\') q += '\\';
        q += c;
    }
    return q + "\"";
}

int linesIn(const std::string& text) {
    int lines = 1;
    for (char c : text) lines += c == '\n';
    return lines;
}

// Checks what the reader makes of a pixel attribute's value; returns its fault, or "".
std::string checkPixels(const std::string& name, const std::string& value) {
    int w = 7, h = 7;
    const std::string fault = gui::readLedPixels(name, value, &w, &h);
    const bool pair = name != "GAP";
    const int limit = name == "SIZE" || name == "RASTERSIZE" ? gui::kLedMaxSize : gui::kLedMaxSpacing;
    if (!fault.empty()) {
        check(w == -1 && h == -1, "a refused pixel value left parts behind");
        check(fault.compare(0, name.size() + 2, name + " '") == 0, "a fault does not name its attribute");
        return fault;
    }
    check(w >= -1 && w <= limit && h >= -1 && h <= limit, "a pixel part beyond its bounds");
    check(w >= 0 || h >= 0, "a pixel value that gives no part was taken");
    check(pair || h == -1, "GAP gave a second part");
    std::string again = w >= 0 ? std::to_string(w) : "";
    if (pair && h >= 0) again += "x" + std::to_string(h);
    int w2 = 7, h2 = 7;
    check(gui::readLedPixels(name, again, &w2, &h2).empty() && w2 == w && h2 == h,
          "pixel parts written back read as others");
    return "";
}

void checkColour(const std::string& value) {
    int rgb[3] = {-7, -7, -7};
    if (!gui::readLedColour(value, rgb)) {
        check(rgb[0] == -7 && rgb[1] == -7 && rgb[2] == -7, "a refused colour changed rgb");
        return;
    }
    for (int v : rgb) check(v >= 0 && v <= 255, "a colour part beyond a byte");
    int again[3];
    const std::string written =
        std::to_string(rgb[0]) + " " + std::to_string(rgb[1]) + " " + std::to_string(rgb[2]);
    check(gui::readLedColour(written, again) && again[0] == rgb[0] && again[1] == rgb[1] &&
              again[2] == rgb[2],
          "a colour written back reads as another");
}

void checkFont(const std::string& value) {
    size_t at = 0;
    while (at <= value.size()) {
        size_t blank = value.find(' ', at);
        if (blank == std::string::npos) blank = value.size();
        const int points = gui::readLedFontPoints(value.substr(at, blank - at));
        check(points >= 0 && points <= 199, "a point size beyond 199");
        if (points > 0)
            check(gui::readLedFontPoints(std::to_string(points)) == points,
                  "a point size written back reads as another");
        at = blank + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> values(kSlotCount);
    size_t at = 0;
    for (size_t s = 0; s < kSlotCount && at <= input.size(); ++s) {
        size_t bar = input.find('|', at);
        if (bar == std::string::npos) bar = input.size();
        values[s] = input.substr(at, bar - at);
        at = bar + 1;
    }

    std::string text;
    std::string expected;   // the first fault of a pixel attribute, on the line of its value
    for (const Definition& d : kDefinitions) {
        std::string definition = std::string(d.name) + " = " + d.kind + "[";
        bool first = true;
        for (size_t s = 0; s < kSlotCount; ++s) {
            if (kSlots[s].element != std::string(d.name) || values[s].empty()) continue;
            const std::string name = kSlots[s].name;
            const std::string& value = values[s];
            definition += (first ? "" : ", ") + name + "=";
            first = false;
            const int valueLine = linesIn(text + definition);
            definition += quoted(value);
            if (name == "FGCOLOR") {
                checkColour(value);
            } else if (name == "FONT") {
                checkFont(value);
            } else {
                const std::string fault = checkPixels(name, value);
                if (!fault.empty() && expected.empty())
                    expected = std::string(kFileName) + ": line " + std::to_string(valueLine) + ": " + fault;
            }
        }
        text += definition + "]" + d.args + "\n";
    }

    gui::Layout layout;
    const std::string error = gui::parseLed(text, kFileName, layout);
    check(error == expected, "the load does not fail with the first pixel fault, or fails otherwise");
    if (!error.empty()) {
        check(layout.elements.empty() && layout.names.empty(), "a failed load kept elements");
        return 0;
    }
    for (size_t s = 0; s < kSlotCount; ++s) {
        const gui::Element* e = layout.names.at(kSlots[s].element);
        const auto it = e->attrs.find(kSlots[s].name);
        if (values[s].empty()) {
            check(it == e->attrs.end(), "an attribute left out is there");
        } else {
            check(it != e->attrs.end() && it->second == values[s], "a value was not kept as given");
        }
    }
    return 0;
}
