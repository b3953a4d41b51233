// The layout language: accepted texts, faults with their line numbers, and hostile input.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "gui/led.h"

namespace {

using gui::Layout;
using gui::parseLed;

// One row per accepted text. An empty name means only acceptance is checked, and an empty attr
// skips the attribute check, so "" in value is then unused.
struct Accepted {
    const char* text;
    const char* name;     // an element to look at
    const char* kind;
    size_t children;
    const char* attr;     // an attribute of it, and its value
    const char* value;
};
// Kinds come back in lower case whatever the text used, and plain arguments end up as attributes:
// label(plain) yields TITLE=plain, the second argument of button yields ACTION. The children
// figure counts direct children only: vbox(l, hbox(fill(), label(y)), fill()) has 3, since the two
// inside hbox belong to hbox.
const Accepted kAccepted[] = {
    {"a = fill()", "a", "fill", 0, "", ""},
    {"a = LABEL(\"hi there\")", "a", "label", 0, "TITLE", "hi there"},          // kind case
    {"a = label(plain)", "a", "label", 0, "TITLE", "plain"},                    // bare text
    {"a = label[FONT=\"Courier, 10\", X=1](t)", "a", "label", 0, "FONT", "Courier, 10"},
    {"a = label[]( t )", "a", "label", 0, "TITLE", "t"},                       // empty list
    {"b = button(\"Ok\", doIt)", "b", "button", 0, "ACTION", "doIt"},
    {"c = canvas[K_ANY=key, RASTERSIZE=600x450](paint)", "c", "canvas", 0, "RASTERSIZE", "600x450"},
    {"c = canvas[K_ANY=key](paint)", "c", "canvas", 0, "K_ANY", "key"},
    {"l = label(x)\nv = vbox(l, hbox(fill(), label(y)), fill())", "v", "vbox", 3, "", ""},
    {"v = vbox()", "v", "vbox", 0, "", ""},
    {"# comment\nv = hbox[GAP=4]( # inline\n fill())", "v", "hbox", 1, "GAP", "4"},
    {"t = label(\"q\\\"b\\\\n\\n\")", "t", "label", 0, "TITLE", "q\"b\\n\n"},   // escapes
    {"t = label(\"a\tb\")", "t", "label", 0, "TITLE", "a\tb"},
    {"m = menu(item(\"A\", f), separator(), submenu(\"S\", menu(item(x, g))))", "m", "menu", 3, "", ""},
    {"m = menu()\nd = dialog[MENU=m, TITLE=\"z z\"](label(x))", "d", "dialog", 1, "TITLE", "z z"},
    {"f = frame[UNKNOWN=kept](canvas(a))", "f", "frame", 1, "UNKNOWN", "kept"},
    {"s = split[BARSIZE=6](hbox(canvas(a)), vbox(fill()))", "s", "split", 2, "BARSIZE", "6"},
    {"a = label(x)\nb = a", "b", "label", 0, "TITLE", "x"},                     // alias
    {"u = label(\"ação ó\")", "u", "label", 0, "TITLE", "ação ó"},             // UTF-8
    {"", "", "", 0, "", ""},
};

TEST(Led, AcceptedTexts) {
    // ASSERT_ macros return from the whole test, so the first row that fails one hides the rows
    // after it, while a failed EXPECT_ lets the loop go on. The trace names the row in either
    // case.
    for (const Accepted& c : kAccepted) {
        SCOPED_TRACE(c.text);
        Layout out;
        ASSERT_EQ(parseLed(c.text, "t.led", out), "");
        if (!*c.name) continue;
        // Must come before the lookup below: operator[] on a missing name would insert a null
        // pointer, and the next lines would dereference it.
        ASSERT_TRUE(out.names.count(c.name));
        const gui::Element* e = out.names[c.name];
        EXPECT_EQ(e->kind, c.kind);
        EXPECT_EQ(e->children.size(), c.children);
        if (*c.attr) {
            EXPECT_EQ(e->attrs.at(c.attr), c.value);
        }
    }
}

TEST(Led, TreeAndNames) {
    Layout out;
    ASSERT_EQ(parseLed("l = label(x)\nd = dialog(vbox(l, canvas[K_ANY=k](r)))", "t", out), "");
    gui::Element* d = out.names.at("d");
    ASSERT_EQ(d->children.size(), 1u);
    gui::Element* v = d->children[0];
    ASSERT_EQ(v->children.size(), 2u);
    // Compares pointers, not contents: using a name as an argument puts the named element itself
    // into the tree, with no copy made.
    EXPECT_EQ(v->children[0], out.names.at("l"));
    EXPECT_EQ(v->children[1]->kind, "canvas");
    EXPECT_EQ(v->children[1]->attrs.at("ACTION"), "r");
    // An element written inline as an argument has no name, and so cannot be found through names.
    EXPECT_EQ(v->name, "");
    EXPECT_EQ(d->name, "d");
    // The label, dialog, vbox and canvas make 4. Inline elements are counted too, although names
    // holds only l and d.
    EXPECT_EQ(out.elements.size(), 4u);
}

// One row per rejected text. The fault is matched as a substring, so wording around it may change
// without touching the table.
struct Fault {
    const char* text;
    int line;
    const char* fault;   // part of the error text
};
const Fault kFaults[] = {
    {"a = widget()", 1, "unknown kind 'widget'"},
    {"a = label(x)\n\nb = Blob[]()", 3, "unknown kind 'Blob'"},
    {"a = label(x", 1, "unexpected end of file"},
    {"a label(x)", 1, "unexpected token 'label'"},
    {"a = label(x))", 1, "unexpected token ')'"},
    {"a = label[TITLE](x)", 1, "unexpected token ']'"},
    {"a = label[A=1 B=2](x)", 1, "unexpected token 'B'"},
    {"a = \n vbox(fill(),\n ,)", 3, "unexpected token ','"},
    {"a = label(x)\n= b", 2, "unexpected token '='"},
    {"a = label(\x01)", 1, "unexpected token '?'"},
    {"a = label()", 1, "wrong argument count for label"},
    {"a = fill(x)", 1, "wrong argument count for fill"},
    {"a = button(\"t\")", 1, "wrong argument count for button"},
    {"a = dialog(fill(), fill())", 1, "wrong argument count for dialog"},
    {"a = split(fill())", 1, "wrong argument count for split"},
    {"a = vbox(b)", 1, "undefined name 'b'"},
    {"a = vbox(\n\n a)", 3, "undefined name 'a'"},                       // not yet defined
    {"d = dialog[MENU=nomenu](fill())", 1, "undefined name 'nomenu'"},
    {"a = label(x)\nb = label(\"open\n\n", 2, "unterminated string"},
    {"a = label[T=\"x](y)", 1, "unterminated string"},
    {"a = label(x)\nb = vbox(a)\nc = hbox(a)", 3, "element used twice"},
    {"a = label(x)\nb = vbox(a, a)", 2, "element used twice"},
    {"a = vbox(menu())", 1, "cannot be an argument"},
    {"a = menu(label(x))", 1, "cannot be an argument"},
    {"a = dialog(dialog(fill()))", 1, "cannot be an argument"},
    {"a = submenu(x, item(y, z))", 1, "cannot be an argument"},
    {"l = label(x)\nd = dialog[MENU=l](fill())", 2, "not a menu"},
};

TEST(Led, FaultsNameFileLineAndKind) {
    for (const Fault& c : kFaults) {
        SCOPED_TRACE(c.text);
        Layout out;
        std::string error = parseLed(c.text, "my.led", out);
        std::string head = "my.led: line " + std::to_string(c.line) + ": ";
        // rfind with position 0 can match only at the very start, which makes this a prefix test:
        // file, line and separators have to open the message.
        EXPECT_EQ(error.rfind(head, 0), 0u) << error;
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
        // Rows such as "a = label(x)\n= b" hold a good definition before the fault. It must be
        // dropped as well, so a caller never sees half a layout.
        EXPECT_TRUE(out.elements.empty());
        EXPECT_TRUE(out.names.empty());
    }
}

// Pixel attributes no screen can show, below zero, longer than any integer or no number at
// all, and names defined twice: refused with the whole error text, on the line of the value
// or of the second definition, and nothing of the text is kept.
struct Refused {
    const char* text;
    const char* error;
};
// The bound is 16384 for SIZE and RASTERSIZE and 1024 for GAP, BARSIZE and MARGIN, applied to both
// halves of a pair. The long numbers catch wrapping: 18446744073709551617 is 2^64 + 1, which would
// turn into a harmless GAP of 1 in 64-bit arithmetic, and -2147483649 would turn positive in 32
// bits.
const Refused kRefused[] = {
    {"c = canvas[RASTERSIZE=16385x10](p)", "t.led: line 1: RASTERSIZE '16385x10' passa de 16384 pixels"},
    {"c = canvas[RASTERSIZE=10x99999999999999999999999999](p)",
     "t.led: line 1: RASTERSIZE '10x99999999999999999999999999' passa de 16384 pixels"},
    {"d = dialog[SIZE=999999x999999](fill())", "t.led: line 1: SIZE '999999x999999' passa de 16384 pixels"},
    {"l = label[SIZE=-5x10](t)", "t.led: line 1: SIZE '-5x10' é negativo"},
    {"l = label[SIZE=x-2147483649](t)", "t.led: line 1: SIZE 'x-2147483649' é negativo"},
    {"l = label[SIZE=1e9x10](t)", "t.led: line 1: SIZE '1e9x10' não é LxA em pixels"},
    {"l = label[SIZE=1.5x10](t)", "t.led: line 1: SIZE '1.5x10' não é LxA em pixels"},
    {"l = label[SIZE=+5x5](t)", "t.led: line 1: SIZE '+5x5' não é LxA em pixels"},
    {"l = label[SIZE=1x2x3](t)", "t.led: line 1: SIZE '1x2x3' não é LxA em pixels"},
    {"l = label[SIZE=x](t)", "t.led: line 1: SIZE 'x' não é LxA em pixels"},
    {"l = label[SIZE=\"\"](t)", "t.led: line 1: SIZE '' não é LxA em pixels"},
    {"v = vbox[GAP=999999]()", "t.led: line 1: GAP '999999' passa de 1024 pixels"},
    {"v = vbox[GAP=1025]()", "t.led: line 1: GAP '1025' passa de 1024 pixels"},
    {"v = vbox[GAP=18446744073709551617]()", "t.led: line 1: GAP '18446744073709551617' passa de 1024 pixels"},
    {"v = vbox[GAP=-1]()", "t.led: line 1: GAP '-1' é negativo"},
    {"s = split[BARSIZE=2000](fill(), fill())", "t.led: line 1: BARSIZE '2000' passa de 1024 pixels"},
    {"v = vbox[GAP=4x4]()", "t.led: line 1: GAP '4x4' não é um número de pixels"},
    {"d = dialog[MARGIN=999999x999999](fill())", "t.led: line 1: MARGIN '999999x999999' passa de 1024 pixels"},
    {"d = dialog[MARGIN=1025](fill())", "t.led: line 1: MARGIN '1025' passa de 1024 pixels"},
    {"d = dialog[MARGIN=6x-6](fill())", "t.led: line 1: MARGIN '6x-6' é negativo"},
    {"a = label(x)\n\nb = vbox[\n  GAP=2,\n  MARGIN=2000x2](a)", "t.led: line 5: MARGIN '2000x2' passa de 1024 pixels"},
    {"topmsg = label(a)\nx = fill()\ntopmsg = label(b)", "t.led: line 3: 'topmsg' está definido duas vezes"},
    {"a = fill()\nb = a\na = b", "t.led: line 3: 'a' está definido duas vezes"},          // by an alias
    {"a = fill()\n a = label(\"x", "t.led: line 2: 'a' está definido duas vezes"},        // before the rest
};

TEST(Led, AbsurdPixelsAndNamesDefinedTwiceAreRefused) {
    for (const Refused& c : kRefused) {
        SCOPED_TRACE(c.text);
        Layout out;
        // Fills the layout first. Without this, the emptiness checks below would pass even if a
        // refused text left old contents in place.
        ASSERT_EQ(parseLed("kept = fill()", "t.led", out), "");
        EXPECT_EQ(parseLed(c.text, "t.led", out), c.error);
        EXPECT_TRUE(out.elements.empty());
        EXPECT_TRUE(out.names.empty());
    }
}

// What the window layer reads from the pixel attributes that load: a part left out is -1,
// the largest values are taken, and only the upper-case names are pixel attributes.
struct PixelCase {
    const char* name;
    const char* value;
    int w, h;
};
// The limit applies to the value, not to the number of digits, so a long run of leading zeros
// before 300 still reads as 300. Either case of x separates the two parts, and a lone number sets
// only the first.
const PixelCase kPixels[] = {
    {"RASTERSIZE", "600x450", 600, 450},
    {"SIZE", "600x", 600, -1},
    {"SIZE", "X450", -1, 450},
    {"SIZE", "600", 600, -1},
    {"SIZE", "16384x16384", 16384, 16384},
    {"SIZE", "0x0", 0, 0},
    {"SIZE", "000000000000000000000000300x2", 300, 2},
    {"GAP", "1024", 1024, -1},
    {"GAP", "0", 0, -1},
    {"MARGIN", "6x6", 6, 6},
    {"MARGIN", "1024x1024", 1024, 1024},
    {"MARGIN", "6", 6, -1},
    {"size", "99999x99999", -1, -1},   // not read by the window layer
    {"NC", "-75", -1, -1},
};

TEST(Led, PixelAttributesReadWithinTheirBounds) {
    for (const PixelCase& c : kPixels) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value);
        // Starts from 7, a value no row expects, so a result of -1 proves the function wrote it
        // and did not just leave the variable alone.
        int w = 7, h = 7;
        EXPECT_EQ(gui::readLedPixels(c.name, c.value, &w, &h), "");
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        Layout out;
        // The same value also goes through the parser, which keeps the attribute as written: the
        // zero-padded 300x2 is stored with its zeros, and numbers are made only by readLedPixels.
        ASSERT_EQ(parseLed(std::string("v = vbox[") + c.name + "=\"" + c.value + "\"]()", "t", out), "");
        EXPECT_EQ(out.names.at("v")->attrs.at(c.name), c.value);
    }
    // A value that does not read leaves nothing behind.
    int w = 7, h = 7;
    // The height 20 is fine by itself, but 20000 exceeds 16384, so both outputs become -1 and no
    // half-read pair gets out.
    EXPECT_NE(gui::readLedPixels("SIZE", "20000x20", &w, &h), "");
    EXPECT_EQ(w, -1);
    EXPECT_EQ(h, -1);
}

// FGCOLOR and the point size of FONT: bytes and 1 to 199, anything else is no value.
TEST(Led, ColoursAndPointSizesReadWithoutOverflow) {
    struct Colour {
        const char* value;
        bool ok;
        int r, g, b;
    };
    // Exactly three decimal numbers from 0 to 255, separated by spaces or tabs, with blanks
    // allowed at the ends. "02" reads as 2. The last number in "0 0 18446744073709551617" would
    // wrap to 1 in 64 bits and pass for a valid byte if overflow went unnoticed.
    const Colour colours[] = {
        {"255 0 0", true, 255, 0, 0},
        {" 1\t02  3 ", true, 1, 2, 3},
        {"256 0 0", false, 0, 0, 0},
        {"-1 0 0", false, 0, 0, 0},
        {"+1 0 0", false, 0, 0, 0},
        {"99999999999999999999 0 0", false, 0, 0, 0},
        {"0 0 18446744073709551617", false, 0, 0, 0},
        {"1 2", false, 0, 0, 0},
        {"1 2 3 4", false, 0, 0, 0},
        {"1 2 3x", false, 0, 0, 0},
        {"1,2,3", false, 0, 0, 0},
        {"", false, 0, 0, 0},
    };
    for (const Colour& c : colours) {
        SCOPED_TRACE(c.value);
        // -7 can't be a colour byte, so finding it afterwards shows that a refused value did not
        // write there. This differs from readLedPixels, which sets its outputs to -1 on failure.
        int rgb[3] = {-7, -7, -7};
        EXPECT_EQ(gui::readLedColour(c.value, rgb), c.ok);
        if (c.ok) {
            EXPECT_EQ(rgb[0], c.r);
            EXPECT_EQ(rgb[1], c.g);
            EXPECT_EQ(rgb[2], c.b);
        } else {
            EXPECT_EQ(rgb[0], -7);   // unchanged
        }
    }
    int rgb[3] = {-7, -7, -7};
    // The explicit length 6 keeps the NUL in the string. Built from the literal alone, it would
    // end after "1 2 3" and be a valid colour.
    EXPECT_FALSE(gui::readLedColour(std::string("1 2 3\0", 6), rgb));   // a NUL is no blank

    struct Points {
        const char* word;
        int points;
    };
    // 0 is the answer for "no size", so callers can't tell "0" from "Bold" or from a number out of
    // range. 199 is the last size taken.
    const Points points[] = {{"10", 10}, {"1", 1}, {"199", 199}, {"200", 0}, {"0", 0},
                             {"-5", 0},  {"99999999999999999999", 0}, {"Bold", 0}, {"", 0}};
    for (const Points& p : points) {
        EXPECT_EQ(gui::readLedFontPoints(p.word), p.points) << p.word;
    }
}

TEST(Led, FailureLeavesPreviousContentsCleared) {
    Layout out;
    ASSERT_EQ(parseLed("a = label(x)", "t", out), "");
    ASSERT_FALSE(out.names.empty());
    // The first line of this text is valid and the second fails, so neither the old a nor the new
    // b may remain.
    EXPECT_NE(parseLed("b = label(y)\nc = nope()", "t", out), "");
    EXPECT_TRUE(out.elements.empty());
    EXPECT_TRUE(out.names.empty());
}

// Files no layout can be read from. A pipe without a writer must not make the load wait, and
// an endless device or a huge file must not be read.
TEST(Led, UnusableFiles) {
    // mkdtemp overwrites the six X characters in place, so it needs a writable buffer. Afterwards
    // dir holds the real directory name that the paths below build on.
    std::string dir = (std::filesystem::temp_directory_path() / "ledfiles.XXXXXX").string();
    ASSERT_NE(mkdtemp(&dir[0]), nullptr);
    // Opening a pipe for reading normally blocks until someone opens it for writing, and nobody
    // does here. A loader that simply opened it would hang this test.
    ASSERT_EQ(mkfifo((dir + "/pipe.led").c_str(), 0600), 0);
    // The link leads to a device that never reports end of file. Its refusal below shows that the
    // type of the target counts, not that of the link.
    ASSERT_EQ(symlink("/dev/zero", (dir + "/zero.led").c_str()), 0);
    // Sparse files: no disk space is taken.
    for (const char* name : {"/huge.led", "/limit.led"}) {
        const int fd = open((dir + name).c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        close(fd);
    }
    // One byte over the limit, while limit.led below is exactly at it. truncate extends the empty
    // files, and the added range reads as zero bytes.
    ASSERT_EQ(truncate((dir + "/huge.led").c_str(), 16 * 1024 * 1024 + 1), 0);
    ASSERT_EQ(truncate((dir + "/limit.led").c_str(), 16 * 1024 * 1024), 0);

    struct Case {
        std::string file;
        std::string error;
    };
    const Case cases[] = {
        {"no/such/file.led", "no/such/file.led: cannot open file"},
        {dir, dir + ": não é um arquivo regular"},
        {dir + "/pipe.led", dir + "/pipe.led: não é um arquivo regular"},
        {dir + "/zero.led", dir + "/zero.led: não é um arquivo regular"},
        {dir + "/huge.led", dir + "/huge.led: arquivo maior que 16 MB"},
        // 16 MB exactly is read: zero bytes, which are no layout text
        {dir + "/limit.led", dir + "/limit.led: line 1: unexpected token"},
    };
    for (const Case& c : cases) {
        Layout out;
        ASSERT_EQ(parseLed("a = fill()", "t", out), "");
        const std::string error = gui::parseLedFile(c.file, out);
        // Only the beginning is compared, because the message for limit.led goes on to show the
        // token, which the table leaves out.
        EXPECT_EQ(error.substr(0, c.error.size()), c.error);
        EXPECT_TRUE(out.elements.empty()) << c.file;
    }
    // Removes the link itself and does not follow it, so /dev/zero is untouched.
    std::filesystem::remove_all(dir);
}

// Trees as deep as depth, written as nested calls or as a chain of names (the widgets are built
// recursively, so both must be bounded): a moderate depth loads, a huge one is refused.
static std::string nestedCalls(int depth) {
    // For depth 2 this gives "a = vbox(vbox(fill()))": the depth is in the text itself, so the
    // parser meets it as nested calls.
    std::string text = "a = ";
    for (int i = 0; i < depth; ++i) text += "vbox(";
    return text + "fill()" + std::string(depth, ')');
}

// For depth 2 this gives a0 = fill(), a1 = vbox(a0), a2 = vbox(a1). No call in the text is nested
// more than one deep, yet the tree is as deep as with nestedCalls, so a limit on nested calls
// alone would miss it.
static std::string chainedNames(int depth) {
    std::string text = "a0 = fill()\n";
    for (int i = 1; i <= depth; ++i)
        text += "a" + std::to_string(i) + " = vbox(a" + std::to_string(i - 1) + ")\n";
    return text;
}

TEST(Led, DeepTreesAreRefusedNotOverflowed) {
    for (auto build : {nestedCalls, chainedNames}) {
        // 150 has to load and 100000 has to be refused. The exact limit lies between them and is
        // not fixed by this test.
        for (int depth : {150, 100000}) {
            Layout out;
            std::string error = parseLed(build(depth), "t", out);
            if (depth == 150) {
                EXPECT_EQ(error, "");
            } else {
                EXPECT_NE(error.find("nesting too deep"), std::string::npos) << error;
                EXPECT_TRUE(out.elements.empty());
            }
        }
    }
}

TEST(Led, HugeTokensAreBoundedInErrors) {
    Layout out;
    std::string longName(1 << 20, 'x');
    std::string error = parseLed("a = " + longName + "()", "t", out);
    EXPECT_NE(error.find("unknown kind"), std::string::npos);
    // The unknown kind is 1048576 characters long, so a message under 200 can't be quoting it in
    // full.
    EXPECT_LT(error.size(), 200u);
    // Only the message is shortened. A token of the same length is accepted as a string, and its
    // whole text is kept, as the size check shows.
    ASSERT_EQ(parseLed("a = label(\"" + longName + "\")", "t", out), "");
    EXPECT_EQ(out.names.at("a")->attrs.at("TITLE").size(), longName.size());
    // Many definitions are fine too.
    std::string many;
    // Each definition stands alone, so the tree depth stays at one and the nesting limit does not
    // apply, however many there are.
    for (int i = 0; i < 20000; ++i) many += "n" + std::to_string(i) + " = fill()\n";
    EXPECT_EQ(parseLed(many, "t", out), "");
    EXPECT_EQ(out.names.size(), 20000u);
}

TEST(Led, RandomBytesAndTruncationsNeverCrash) {
    const std::string good =
        "m = menu(item(\"A\\tb\", f), separator())\n"
        "d = dialog[MENU=m, TITLE=\"x y\"](vbox[GAP=2](label(\"t\"), canvas[K_ANY=k](r)))\n";
    Layout out;
    // Cuts the text at every length from 0 to one short of the end. Some cuts are valid layouts,
    // such as the empty text or the first line alone, so the check below applies only when an
    // error came back.
    for (size_t n = 0; n < good.size(); ++n) {
        std::string error = parseLed(good.substr(0, n), "t", out);
        if (!error.empty()) {
            EXPECT_TRUE(out.elements.empty());
        }
    }
    // The fixed seed makes the same 3000 texts on every run, so a failing round can be repeated.
    std::mt19937 rng(7);
    // Built mostly from the language's own punctuation and letters of its kinds, which gets random
    // texts further into the parser than arbitrary bytes do. Even rounds draw from it, odd rounds
    // use any byte, NUL included.
    const std::string alphabet = "ab=(),[]\"\\# \n\tvboxlabelfill\x01\xff";
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        // Lengths run from 0 to 79, so empty texts occur too.
        int len = rng() % 80;
        for (int i = 0; i < len; ++i)
            text += (round % 2) ? static_cast<char>(rng() & 0xff) : alphabet[rng() % alphabet.size()];
        std::string error = parseLed(text, "t", out);
        if (!error.empty()) {
            // Whatever the bytes were, an error must still carry the file name and a line. Random
            // text may also happen to be valid, and then there is nothing to check beyond having
            // returned.
            EXPECT_EQ(error.rfind("t: line ", 0), 0u);
            EXPECT_TRUE(out.elements.empty());
        }
    }
}

}  // namespace
