// The layout language parser: a hand-written lexer and a recursive-descent parser that builds
// the element tree into a private Layout and hands it over only when the whole text is good.
//
// Attribute conventions the window layer reads from the tree (all sizes in pixels):
//   SIZE and RASTERSIZE  "WxH" in pixels, either part may be left out ("600x", "x450");
//                        RASTERSIZE wins when both are given.
//   NC                   on a label: room for that many characters of text.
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
    return k == "vbox" || k == "hbox" || k == "fill" || k == "frame" || k == "label" ||
           k == "button" || k == "canvas";
}

bool fits(Arg arg, const std::string& kind) {
    switch (arg) {
        case Arg::Child: return isControlKind(kind);
        case Arg::MenuEntry: return kind == "item" || kind == "submenu" || kind == "separator";
        case Arg::Menu: return kind == "menu";
        default: return false;
    }
}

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
    else if (!S_ISREG(st.st_mode)) error = fileName + ": not a regular file";
    else if (st.st_size > kMaxLayoutBytes) error = fileName + ": file larger than 16 MB";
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
            return fileName + ": file larger than 16 MB";
    }
    if (std::ferror(in.get())) return fileName + ": cannot open file";
    return parseLed(text, fileName, out);
}

}  // namespace gui
