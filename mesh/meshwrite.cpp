#include "mesh/meshwrite.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "element/safefile.h"
#include "mesh/mesh.h"
#include "mesh/meshinput.h"

namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }
bool lineEnd(char c) { return c == '\n' || c == '\r'; }

// A number's text in a line and the blanks after it, before the next item.
struct Field {
    std::size_t at = 0, length = 0;   // the number
    std::size_t room = 0;             // the number and the blanks after it
    bool last = false;                // nothing but the line end follows
};

// Moves p past blanks, and past a line end when the data goes on in the next line.
void passBlanks(const std::string& s, std::size_t* p) {
    while (*p < s.size() && blank(s[*p])) ++(*p);
}

// The field at p (after blanks): up to a blank, a comma, or the line end.
bool fieldAt(const std::string& s, std::size_t p, Field* f) {
    passBlanks(s, &p);
    f->at = p;
    while (p < s.size() && !blank(s[p]) && !lineEnd(s[p]) && s[p] != ',') ++p;
    f->length = p - f->at;
    passBlanks(s, &p);
    f->room = p - f->at;
    f->last = p >= s.size() || lineEnd(s[p]);
    return f->length > 0;
}

// After a field: in .inp, to the next field past its comma, through continuation lines
// (a line that ends in a comma goes on in the next that is not a comment); in gmsh's text,
// the next field is after the blanks.
bool nextField(const std::string& s, const Field& f, bool commas, Field* next) {
    std::size_t p = f.at + f.room;
    if (commas) {
        if (p >= s.size() || s[p] != ',') return false;
        ++p;
        passBlanks(s, &p);
        while (p < s.size() && lineEnd(s[p])) {
            while (p < s.size() && lineEnd(s[p])) ++p;
            passBlanks(s, &p);
            if (s.compare(p, 2, "**") == 0) {
                while (p < s.size() && !lineEnd(s[p])) ++p;
            }
        }
    }
    return fieldAt(s, p, next);
}

// The text of a field replaced by number, padded with blanks to its old room where it fits
// (not at the end of a line), with one blank after it where it had blanks after it and does
// not fit.
std::string filled(const Field& f, const std::string& number) {
    std::string text = number;
    const bool hadBlank = f.room > f.length;
    if (f.last) return text;
    if (text.size() < f.room) text.append(f.room - text.size(), ' ');
    else if (hadBlank) text.push_back(' ');
    return text;
}

bool sameNumber(const std::string& s, const Field& f, double v) {
    double read = 0.0;
    return minReal(std::string_view(s).substr(f.at, f.length), &read) && read == v;
}

void put8(std::string* s, std::size_t at, double v, bool swap) {
    unsigned char b[8];
    std::memcpy(b, &v, 8);
    for (int i = 0; i < 8; ++i) (*s)[at + static_cast<std::size_t>(i)] = static_cast<char>(b[swap ? 7 - i : i]);
}

double get8(const std::string& s, std::size_t at, bool swap) {
    unsigned char b[8];
    for (int i = 0; i < 8; ++i) b[swap ? 7 - i : i] = static_cast<unsigned char>(s[at + static_cast<std::size_t>(i)]);
    double v;
    std::memcpy(&v, b, 8);
    return v;
}

}  // namespace

std::string mwrNumber(double v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

int mwrCanWrite(const Mesh& mesh, std::string* why) {
    switch (mesh.format) {
        case kMshGmsh2:
        case kMshGmsh4:
        case kMshInp: return 1;
        default: *why = "o formato desta malha não pode ser regravado"; return 0;
    }
}

int mwrPatch(const Mesh& mesh, const std::string& original, const std::vector<MeshMove>& moves,
             std::string* out, std::string* error) {
    if (!mwrCanWrite(mesh, error)) return 0;
    const bool commas = mesh.format == kMshInp;
    // Each moved node once, the last move of it kept, in the order of the file.
    std::vector<std::pair<std::int64_t, MeshMove>> order;
    for (const MeshMove& m : moves) {
        if (m.node < 0 || static_cast<std::size_t>(m.node) >= mesh.nodes.size()) {
            *error = "nó fora da malha";
            return 0;
        }
        if (!std::isfinite(m.x) || !std::isfinite(m.y)) {
            *error = "coordenada que não é um número finito";
            return 0;
        }
        order.push_back({mesh.nodes[static_cast<std::size_t>(m.node)].offset, m});
    }
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i + 1 < order.size(); ++i)
        if (order[i].second.node == order[i + 1].second.node) order[i].second.node = -1;
    const auto changed = [error](const MeshNode& n) {
        *error = "o arquivo mudou desde a leitura: o nó " + std::to_string(n.number) +
                 " não tem ali as coordenadas lidas";
        return 0;
    };
    std::string result;
    result.reserve(original.size() + 64 * order.size());
    std::size_t copied = 0;
    for (const auto& [at, m] : order) {
        if (m.node < 0) continue;
        const MeshNode& node = mesh.nodes[static_cast<std::size_t>(m.node)];
        const std::size_t p = static_cast<std::size_t>(at);
        if (at < 0 || p < copied || p > original.size()) return changed(node);
        if (mesh.binary) {
            if (original.size() - p < 16 || get8(original, p, mesh.swapped) != m.fromX ||
                get8(original, p + 8, mesh.swapped) != m.fromY)
                return changed(node);
            result.append(original, copied, p - copied);
            std::string pair(16, '\0');
            put8(&pair, 0, m.x, mesh.swapped);
            put8(&pair, 8, m.y, mesh.swapped);
            result += pair;
            copied = p + 16;
            continue;
        }
        // .inp: the place is the line's start, its node number first; gmsh: x itself.
        Field x, y;
        if (commas) {
            Field number;
            if (!fieldAt(original, p, &number) || !nextField(original, number, true, &x)) return changed(node);
        } else if (!fieldAt(original, p, &x)) {
            return changed(node);
        }
        if (!nextField(original, x, commas, &y) || !sameNumber(original, x, m.fromX) ||
            !sameNumber(original, y, m.fromY))
            return changed(node);
        result.append(original, copied, x.at - copied);
        result += filled(x, mwrNumber(m.x));
        result.append(original, x.at + x.room, y.at - (x.at + x.room));
        result += filled(y, mwrNumber(m.y));
        copied = y.at + y.room;
    }
    result.append(original, copied, std::string::npos);
    *out = std::move(result);
    return 1;
}

int mwrWrite(const Mesh& mesh, const std::vector<MeshMove>& moves, const std::string& path,
             std::string* error) {
    if (!mwrCanWrite(mesh, error)) return 0;
    std::ifstream file(mesh.path, std::ios::binary);
    if (!file) {
        *error = "não foi possível ler o arquivo da malha";
        return 0;
    }
    std::ostringstream bytes;
    bytes << file.rdbuf();
    if (file.bad()) {
        *error = "não foi possível ler o arquivo da malha";
        return 0;
    }
    std::string patched;
    if (!mwrPatch(mesh, bytes.str(), moves, &patched, error)) return 0;
    const int written = sflWrite(path, patched);
    error->clear();
    if (written == kSflWritten) return 1;
    *error = sflMessage("Não foi possível salvar a malha", "A malha foi salva");
    return written == kSflNotSynced;
}
