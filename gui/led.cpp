// The layout language parser: a hand-written lexer and a recursive-descent parser that builds
// the element tree into a private Layout and hands it over only when the whole text is good.
//
// Attribute conventions the window layer reads from the tree (all sizes in pixels):
//   SIZE and RASTERSIZE  "WxH" in pixels, either part may be left out ("600x", "x450");
//                        RASTERSIZE wins when both are given. Parts beyond kLedMaxSize are
//                        refused here; the window layer shrinks the rest to the screen.
//   GAP, MARGIN          the room between a box's children, and around them ("HxV"); beyond
//                        kLedMaxSpacing refused here.
//   BARSIZE              on a split: the thickness of its handle; beyond kLedMaxSpacing
//                        refused here.
//   NC                   on a label: room for that many characters of text.
// A window of more than kLedMaxSize pixels a side is larger than any screen, and its images
// would take gigabytes of memory: such numbers are faults of the layout, told as such, not
// something to build.
// Beyond the grammar in led.h: an argument must be of a kind its constructor takes (controls
// in dialog, boxes and frames; item, submenu and separator in menus; a menu in submenu), an
// element is used as an argument at most once, and nesting deeper than kMaxDepth is refused.
#include "gui/led.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gui {
namespace {

constexpr int kMaxDepth = 200;       // deeper nesting is refused, so the stack stays small
constexpr size_t kShownToken = 40;   // longest token quoted in an error text

enum class Tok { End, Word, String, Equals, Comma, LParen, RParen, LBracket, RBracket, Bad };

struct Token {
    Tok type = Tok::End;
    std::string text;
    int line = 1;
    bool unterminated = false;
};

// What a constructor takes as arguments.
enum class Arg { Child, Text, Action, MenuEntry, Menu };
struct Signature {
    const char* kind;
    std::vector<Arg> args;
    bool variadic;   // any number of args of the one kind in args[0]
};

const Signature kSignatures[] = {
    {"dialog", {Arg::Child}, false},       {"vbox", {Arg::Child}, true},
    {"hbox", {Arg::Child}, true},          {"fill", {}, false},
    {"frame", {Arg::Child}, false},        {"label", {Arg::Text}, false},
    {"split", {Arg::Child, Arg::Child}, false},
    {"button", {Arg::Text, Arg::Action}, false},
    {"canvas", {Arg::Action}, false},      {"menu", {Arg::MenuEntry}, true},
    {"item", {Arg::Text, Arg::Action}, false},
    {"submenu", {Arg::Text, Arg::Menu}, false},
    {"separator", {}, false},
};

const Signature* findSignature(const std::string& kind) {
    for (const Signature& s : kSignatures)
        if (kind == s.kind) return &s;
    return nullptr;
}

bool isControlKind(const std::string& k) {
    return k == "vbox" || k == "hbox" || k == "fill" || k == "frame" || k == "split" ||
           k == "label" || k == "button" || k == "canvas";
}

bool fits(Arg arg, const std::string& kind) {
    switch (arg) {
        case Arg::Child: return isControlKind(kind);
        case Arg::MenuEntry: return kind == "item" || kind == "submenu" || kind == "separator";
        case Arg::Menu: return kind == "menu";
        default: return false;
    }
}

// How reading a number of an attribute value went.
enum class Number { Good, Absent, Bad, Negative, TooLarge };

// Plain decimal digits as a number from 0 to limit. Digits beyond the limit are still checked
// to be digits, but no longer accumulated, so no text overflows.
Number readNumber(const std::string& text, int limit, int* value) {
    if (text.empty()) return Number::Absent;
    const bool minus = text[0] == '-';
    const size_t first = minus ? 1 : 0;
    if (first == text.size()) return Number::Bad;
    int n = 0;
    for (size_t i = first; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return Number::Bad;
        if (n <= limit) n = n * 10 + (text[i] - '0');   // at most 10 * limit + 9
    }
    if (minus) return Number::Negative;
    if (n > limit) return Number::TooLarge;
    *value = n;
    return Number::Good;
}

// The attributes the window layer reads as pixels, with their largest part; a pair is "WxH".
struct PixelAttribute {
    const char* name;
    int limit;
    bool pair;
};
const PixelAttribute kPixelAttributes[] = {
    {"SIZE", kLedMaxSize, true},
    {"RASTERSIZE", kLedMaxSize, true},
    {"GAP", kLedMaxSpacing, false},
    {"BARSIZE", kLedMaxSpacing, false},
    {"MARGIN", kLedMaxSpacing, true},
};

const PixelAttribute* findPixelAttribute(const std::string& name) {
    for (const PixelAttribute& a : kPixelAttributes)
        if (name == a.name) return &a;
    return nullptr;
}

bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool isWordChar(unsigned char c) {
    if (c >= 0x80) return true;   // UTF-8 sequences belong to words
    if (c <= ' ' || c == 0x7f) return false;
    return std::string("=,()[]\"#").find(static_cast<char>(c)) == std::string::npos;
}

// A token as it may be shown in an error text: bounded and printable.
std::string shown(const std::string& text) {
    std::string s;
    for (size_t i = 0; i < text.size() && i < kShownToken; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        s += (c < ' ' || c == 0x7f) ? '?' : static_cast<char>(c);
    }
    if (text.size() > kShownToken) s += "...";
    return s;
}

class Lexer {
public:
    explicit Lexer(const std::string& text) : text_(text) {}

    // The next token; an unterminated string comes back as Bad with line of its start.
    Token next() {
        skipBlanksAndComments();
        Token t;
        t.line = line_;
        if (pos_ >= text_.size()) return t;
        unsigned char c = static_cast<unsigned char>(text_[pos_]);
        const char* singles = "=,()[]";
        const Tok singleTypes[] = {Tok::Equals,   Tok::Comma,    Tok::LParen,
                                   Tok::RParen,   Tok::LBracket, Tok::RBracket};
        if (const char* p = c ? std::strchr(singles, c) : nullptr) {
            t.type = singleTypes[p - singles];
            t.text = std::string(1, static_cast<char>(c));
            ++pos_;
            return t;
        }
        if (c == '"') return readString(t);
        if (isWordChar(c)) {
            size_t start = pos_;
            while (pos_ < text_.size() && isWordChar(static_cast<unsigned char>(text_[pos_])))
                ++pos_;
            t.type = Tok::Word;
            t.text = text_.substr(start, pos_ - start);
            return t;
        }
        t.type = Tok::Bad;
        t.text = std::string(1, static_cast<char>(c));
        ++pos_;
        return t;
    }

private:
    void skipBlanksAndComments() {
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (c == '\n') {
                ++line_;
                ++pos_;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                ++pos_;
            } else if (c == '#') {
                while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
            } else {
                break;
            }
        }
    }

    Token readString(Token t) {
        ++pos_;   // the opening quote
        while (pos_ < text_.size()) {
            char c = text_[pos_++];
            if (c == '"') {
                t.type = Tok::String;
                return t;
            }
            if (c == '\n') ++line_;
            if (c == '\\' && pos_ < text_.size()) {
                char e = text_[pos_++];
                if (e == 'n') t.text += '\n';
                else if (e == 't') t.text += '\t';
                else if (e == '"' || e == '\\') t.text += e;
                else {
                    t.text += '\\';
                    t.text += e;
                    if (e == '\n') ++line_;
                }
                continue;
            }
            t.text += c;
        }
        t.type = Tok::Bad;
        t.text = "\"";
        t.unterminated = true;
        return t;
    }

    const std::string& text_;
    size_t pos_ = 0;
    int line_ = 1;
};

// Parses definitions into its own layout; the first fault ends the parse with its text.
class Parser {
public:
    Parser(const std::string& text, const std::string& fileName)
        : lexer_(text), fileName_(fileName) {
        advance();
    }

    bool parseFile() {
        while (tok_.type != Tok::End) {
            if (!expect(Tok::Word)) return false;
            std::string name = tok_.text;
            // A handle taken under the name would point at the first definition only.
            if (layout_.names.count(name))
                return fail(tok_.line, "'" + shown(name) + "' está definido duas vezes");
            advance();
            if (!expect(Tok::Equals)) return false;
            advance();
            Element* e = parseExpression(0);
            if (!e) return false;
            if (e->name.empty()) e->name = name;
            layout_.names[name] = e;
        }
        return true;
    }

    const std::string& error() const { return error_; }
    Layout& layout() { return layout_; }

private:
    void advance() { tok_ = lexer_.next(); }

    bool fail(int line, const std::string& fault) {
        if (error_.empty())
            error_ = fileName_ + ": line " + std::to_string(line) + ": " + fault;
        return false;
    }

    bool unexpected() {
        if (tok_.unterminated) return fail(tok_.line, "unterminated string");
        if (tok_.type == Tok::End) return fail(tok_.line, "unexpected end of file");
        return fail(tok_.line, "unexpected token '" + shown(tok_.text) + "'");
    }

    bool expect(Tok type) { return tok_.type == type ? true : unexpected(); }

    // A constructor call, or the name of an element defined earlier.
    Element* parseExpression(int depth) {
        if (depth > kMaxDepth) {
            fail(tok_.line, "nesting too deep");
            return nullptr;
        }
        if (!expect(Tok::Word)) return nullptr;
        Token word = tok_;
        advance();
        if (tok_.type != Tok::LParen && tok_.type != Tok::LBracket) return lookUp(word);
        std::string kind;
        for (char c : word.text) kind += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const Signature* sig = findSignature(kind);
        if (!sig) {
            fail(word.line, "unknown kind '" + shown(word.text) + "'");
            return nullptr;
        }
        layout_.elements.push_back(std::make_unique<Element>());
        Element* e = layout_.elements.back().get();
        e->kind = kind;
        if (tok_.type == Tok::LBracket && !parseAttributes(e)) return nullptr;
        if (!expect(Tok::LParen)) return nullptr;
        advance();
        if (!parseArguments(e, *sig, word.line, depth)) return nullptr;
        // Names let a tree grow deeper than any one expression; the widgets are built
        // recursively, so the whole tree's depth is bounded too.
        if (height_[e] > kMaxDepth) {
            fail(word.line, "nesting too deep");
            return nullptr;
        }
        if (e->kind == "dialog" && e->attrs.count("MENU") && !checkMenu(e, word.line))
            return nullptr;
        return e;
    }

    Element* lookUp(const Token& word) {
        auto it = layout_.names.find(word.text);
        if (it == layout_.names.end()) {
            fail(word.line, "undefined name '" + shown(word.text) + "'");
            return nullptr;
        }
        return it->second;
    }

    bool checkMenu(Element* dialog, int line) {
        auto it = layout_.names.find(dialog->attrs["MENU"]);
        if (it == layout_.names.end())
            return fail(line, "undefined name '" + shown(dialog->attrs["MENU"]) + "'");
        if (it->second->kind != "menu")
            return fail(line, "MENU names a " + it->second->kind + ", not a menu");
        return true;
    }

    // [NAME=value, NAME="value", ...]; the current token is the '['.
    bool parseAttributes(Element* e) {
        advance();
        if (tok_.type == Tok::RBracket) {
            advance();
            return true;
        }
        for (;;) {
            if (!expect(Tok::Word)) return false;
            std::string name = tok_.text;
            advance();
            if (!expect(Tok::Equals)) return false;
            advance();
            if (tok_.type != Tok::Word && tok_.type != Tok::String) return unexpected();
            int w = -1, h = -1;
            const std::string fault = readLedPixels(name, tok_.text, &w, &h);
            if (!fault.empty()) return fail(tok_.line, fault);
            e->attrs[name] = tok_.text;
            advance();
            if (tok_.type == Tok::RBracket) break;
            if (!expect(Tok::Comma)) return false;
            advance();
        }
        advance();
        return true;
    }

    // The arguments up to the closing ')'; the current token is the first one after '('.
    bool parseArguments(Element* e, const Signature& sig, int line, int depth) {
        size_t count = 0;
        if (tok_.type != Tok::RParen) {
            for (;;) {
                if (!sig.variadic && count >= sig.args.size()) return tooMany(sig, line);
                Arg kind = sig.args[sig.variadic ? 0 : count];
                if (!parseArgument(e, kind, depth)) return false;
                ++count;
                if (tok_.type == Tok::RParen) break;
                if (!expect(Tok::Comma)) return false;
                advance();
            }
        }
        advance();
        if (!sig.variadic && count != sig.args.size()) return wrongCount(sig, count, line);
        return true;
    }

    bool tooMany(const Signature& sig, int line) {
        return fail(line, std::string("wrong argument count for ") + sig.kind + ": expected " +
                              std::to_string(sig.args.size()));
    }

    bool wrongCount(const Signature& sig, size_t count, int line) {
        return fail(line, std::string("wrong argument count for ") + sig.kind + ": expected " +
                              std::to_string(sig.args.size()) + ", got " + std::to_string(count));
    }

    bool parseArgument(Element* e, Arg kind, int depth) {
        if (kind == Arg::Text || kind == Arg::Action) {
            if (tok_.type != Tok::Word && tok_.type != Tok::String) return unexpected();
            e->attrs[kind == Arg::Text ? "TITLE" : "ACTION"] = tok_.text;
            advance();
            return true;
        }
        int line = tok_.line;
        Element* child = parseExpression(depth + 1);
        if (!child) return false;
        if (!fits(kind, child->kind))
            return fail(line, "a " + child->kind + " cannot be an argument of " + e->kind);
        if (!used_.insert(child).second)
            return fail(line, "element used twice '" + shown(child->name) + "'");
        e->children.push_back(child);
        height_[e] = std::max(height_[e], height_[child] + 1);
        return true;
    }

    Lexer lexer_;
    std::string fileName_;
    Token tok_;
    std::string error_;
    Layout layout_;
    std::set<const Element*> used_;
    std::map<const Element*, int> height_;  // levels of elements below each one
};

}  // namespace

std::string readLedPixels(const std::string& name, const std::string& value, int* w, int* h) {
    *w = *h = -1;
    const PixelAttribute* a = findPixelAttribute(name);
    if (!a) return "";
    const size_t x = a->pair ? value.find_first_of("xX") : std::string::npos;
    int parts[2] = {-1, -1};
    const Number read[2] = {
        readNumber(value.substr(0, x), a->limit, &parts[0]),
        x == std::string::npos ? Number::Absent : readNumber(value.substr(x + 1), a->limit, &parts[1]),
    };
    const std::string quoted = name + " '" + shown(value) + "'";
    // A value with nothing in it is as bad as one with something else in it.
    if (read[0] == Number::Bad || read[1] == Number::Bad ||
        (read[0] == Number::Absent && read[1] == Number::Absent))
        return quoted + (a->pair ? " não é LxA em pixels" : " não é um número de pixels");
    if (read[0] == Number::Negative || read[1] == Number::Negative) return quoted + " é negativo";
    if (read[0] == Number::TooLarge || read[1] == Number::TooLarge)
        return quoted + " passa de " + std::to_string(a->limit) + " pixels";
    *w = parts[0];
    *h = parts[1];
    return "";
}

bool readLedColour(const std::string& value, int rgb[3]) {
    int read[3];
    size_t i = 0;
    for (int k = 0; k < 3; ++k) {
        const size_t before = i;
        while (i < value.size() && isBlank(value[i])) ++i;
        if (k > 0 && i == before) return false;   // numbers run together
        size_t end = i;
        while (end < value.size() && value[end] >= '0' && value[end] <= '9') ++end;
        if (readNumber(value.substr(i, end - i), 255, &read[k]) != Number::Good) return false;
        i = end;
    }
    while (i < value.size() && isBlank(value[i])) ++i;
    if (i != value.size()) return false;
    for (int k = 0; k < 3; ++k) rgb[k] = read[k];
    return true;
}

int readLedFontPoints(const std::string& word) {
    int points = 0;
    return readNumber(word, 199, &points) == Number::Good && points >= 1 ? points : 0;
}

std::string parseLed(const std::string& text, const std::string& fileName, Layout& out) {
    out = Layout{};
    Parser parser(text, fileName);
    if (!parser.parseFile()) return parser.error();
    out = std::move(parser.layout());
    return "";
}

namespace {

// A layout is a small text; anything larger is not one, and is never read whole.
constexpr long long kMaxLayoutBytes = 16LL * 1024 * 1024;

// Opens a layout file for reading, or gives the error text that names it. Only a regular file
// is taken; it is opened without waiting, since opening a pipe would wait for a writer.
std::string openLayoutFile(const std::string& fileName, FILE** file) {
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fileName + ": cannot open file";
    struct stat st;
    std::string error;
    if (fstat(fd, &st) != 0) error = fileName + ": cannot open file";
    else if (!S_ISREG(st.st_mode)) error = fileName + ": não é um arquivo regular";
    else if (st.st_size > kMaxLayoutBytes) error = fileName + ": arquivo maior que 16 MB";
    else if ((*file = fdopen(fd, "rb")) == nullptr) error = fileName + ": cannot open file";
    if (!error.empty()) ::close(fd);
    return error;
}

}  // namespace

std::string parseLedFile(const std::string& fileName, Layout& out) {
    out = Layout{};
    FILE* file = nullptr;
    const std::string unusable = openLayoutFile(fileName, &file);
    if (!unusable.empty()) return unusable;
    std::unique_ptr<FILE, int (*)(FILE*)> in(file, &std::fclose);
    std::string text;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in.get())) > 0) {
        text.append(buffer, n);
        // The file may have grown since it was measured.
        if (static_cast<long long>(text.size()) > kMaxLayoutBytes)
            return fileName + ": arquivo maior que 16 MB";
    }
    if (std::ferror(in.get())) return fileName + ": cannot open file";
    return parseLed(text, fileName, out);
}

}  // namespace gui
