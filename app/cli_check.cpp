// The batch modes without a window: the check of element files and the probe of a point.
// Neither creates an application object, so they run where no display exists.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/cli.h"
#include "app/cli_text.h"
#include "display/readout.h"
#include "element/certify/bounds.h"
#include "element/element.h"
#include "element/numtext.h"
#include "element/pointcheck.h"
#include "element/quadrature.h"
#include "element/grid/subdiv.h"
#include "mesh/mesh.h"
#include "mesh/meshcheck.h"

const char* const kCliSep = " · ";

// The verdict in the readout's own first word.
const char* cliVerdictWord(int verdict) { return mckVerdictWord(verdict); }

namespace {

// Length of the valid UTF-8 sequence at text[k], or 0 when none starts there.
std::size_t utf8Length(const std::string& text, std::size_t k) {
    const unsigned char c = static_cast<unsigned char>(text[k]);
    const std::size_t len = c < 0x80 ? 1 : c >= 0xC2 && c < 0xE0 ? 2 : c >= 0xE0 && c < 0xF0 ? 3
                          : c >= 0xF0 && c < 0xF5 ? 4 : 0;
    if (len == 0 || k + len > text.size()) return 0;
    for (std::size_t i = 1; i < len; ++i)
        if ((static_cast<unsigned char>(text[k + i]) & 0xC0) != 0x80) return 0;
    const unsigned char d = static_cast<unsigned char>(text[k + 1 < text.size() ? k + 1 : k]);
    // Overlong forms, surrogates and code points beyond U+10FFFF are not UTF-8.
    if ((c == 0xE0 && d < 0xA0) || (c == 0xED && d >= 0xA0) || (c == 0xF0 && d < 0x90) ||
        (c == 0xF4 && d >= 0x90))
        return 0;
    return len;
}

}  // namespace

std::string cliJsonString(const std::string& text) {
    std::string out = "\"";
    for (std::size_t k = 0; k < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[k]);
        const std::size_t len = utf8Length(text, k);
        if (len == 0) {
            out += "\\ufffd";
            ++k;
            continue;
        }
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out.append(text, k, len);
        }
        k += len;
    }
    return out + "\"";
}

std::string cliLineName(const std::string& name) {
    auto control = [](unsigned char c) { return c < 0x20 || c == 0x7F; };
    if (std::none_of(name.begin(), name.end(), [&](char c) { return control(c); })) return name;
    std::string out = "'";
    for (const char ch : name) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (ch == '\'') {
            out += "'\\''";
        } else if (control(c)) {
            static const char kNamed[] = "abtnvfr";   // \a (7) to \r (13)
            char buf[8];
            if (c >= 7 && c <= 13) std::snprintf(buf, sizeof buf, "\\%c", kNamed[c - 7]);
            else std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += "'$'" + std::string(buf) + "''";
        } else {
            out += ch;
        }
    }
    out += "'";
    // A piece quoted empty at the end adds nothing: 'a'$'\n''' is 'a'$'\n'.
    if (out.size() >= 2 && out.compare(out.size() - 2, 2, "''") == 0) out.erase(out.size() - 2);
    return out;
}

std::string cliJsonNumber(double v, bool known) {
    return known && std::isfinite(v) ? numFormat(v, 17) : "null";
}

std::string cliVerdictText(const char* type, int verdict, double lower, double upper, bool inRange,
                           bool converged, bool hasRatio, double ratio) {
    // As in the readout, a bound that is zero but for rounding shows as 0.
    const double scale = std::fmax(std::fabs(lower), std::fabs(upper));
    auto figure = [scale](double v) { return numFormat(std::fabs(v) <= 1e-12 * scale ? 0.0 : v, 6); };
    return std::string(type) + kCliSep + cliVerdictWord(verdict) + kCliSep +
           (inRange ? "det J certificado " + figure(lower) + " a " + figure(upper)
                    : std::string("det J certificado: valores fora do alcance dos números")) +
           (converged ? "" : " (limite de refinamento atingido)") + kCliSep +
           "mín/máx = " + (hasRatio ? numFormat(ratio, 6) : "—");
}

namespace {

// What a check at the points of the rule named concludes, for the line (" · " and the
// sentence) or for the JSON object (", \"points\": {...}"); "" without a rule. A rule of the
// other family is named with null figures.
std::string pointsPart(const std::string& name, const ElementType* type, BdsVerdict verdict,
                       bool json) {
    if (name.empty()) return "";
    QdrRule rule;
    PchResult r;
    const bool applies =
        qdrRule(type, name.c_str(), &rule) && pchEvaluate(type, elmNodes, rule, &r);
    if (json)
        return ", \"points\": {\"rule\": " + cliJsonString(name) +
               ", \"min\": " + cliJsonNumber(applies ? r.minValue : 0.0, applies) +
               ", \"accepts\": " + (applies ? (r.accepts ? "true" : "false") : "null") + "}";
    if (!applies)
        return std::string(kCliSep) + "pontos " + name + ": " +
               (type->family == 1 ? "só para quadriláteros" : "só para triângulos");
    return kCliSep + pchConclusion(rule, r, verdict);
}

// One file checked: its line or its JSON object. Returns its status: kCliOk, kCliNotValid or
// kCliError.
int checkOne(const std::string& path, bool json, const std::string& points, std::string* out) {
    const std::string error = cliLoadElement(path);
    if (!error.empty()) {
        std::fprintf(stderr, "zemlo: %s: %s\n", cliLineName(path).c_str(), error.c_str());
        if (json) *out = "{\"file\": " + cliJsonString(path) + ", \"error\": " + cliJsonString(error) + "}";
        return kCliError;
    }
    const ElementType* type = shpTypeOf(elmNumNodes);
    DetBounds b;
    bdsCompute(type, elmNodes, &b);
    const BdsVerdict verdict = bdsVerdict(b);
    double ratio = 0.0;
    const bool hasRatio = bdsRatio(b, &ratio) == 1;
    if (json) {
        *out = "{\"file\": " + cliJsonString(path) + ", \"type\": " + cliJsonString(type->name) +
               ", \"lower\": " + cliJsonNumber(b.lower, b.inRange) +
               ", \"upper\": " + cliJsonNumber(b.upper, b.inRange) +
               ", \"ratio\": " + cliJsonNumber(ratio, hasRatio) +
               ", \"verdict\": " + cliJsonString(cliVerdictWord(verdict)) +
               ", \"converged\": " + (b.converged ? "true" : "false") +
               pointsPart(points, type, verdict, true) + "}";
    } else {
        *out = cliLineName(path) + ": " + cliVerdictText(type->name, verdict, b.lower, b.upper, b.inRange,
                                            b.converged, hasRatio, ratio) +
               pointsPart(points, type, verdict, false);
    }
    return verdict == kBdsValid ? kCliOk : kCliNotValid;
}

}  // namespace

std::string cliLoadElement(const std::string& path) {
    elmNumNodes = 0;
    std::FILE* in = elmOpenForReading(path);
    if (in == nullptr) return "não foi possível abrir o arquivo";
    const int ok = elmRead(in);
    std::fclose(in);
    if (!ok) {
        elmNumNodes = 0;
        return "erro nos dados do arquivo de elemento";
    }
    return "";
}

void CliJsonList::add(const std::string& entry) {
    if (entry.empty()) return;
    std::fputs(count_++ == 0 ? "[\n " : ",\n ", stdout);
    std::fputs(entry.c_str(), stdout);
}

void CliJsonList::end() { std::fputs(count_ == 0 ? "[\n]\n" : "\n]\n", stdout); }

// Every file is checked even after a failure; an unreadable file decides the status. The JSON
// document is written as it grows, so a mesh of a million elements needs no copy of it.
int cliCheck(const CliOptions& options) {
    int status = kCliOk;
    CliJsonList list;
    for (std::size_t k = 0; k < options.files.size(); ++k) {
        int one = kCliOk;
        if (mshIsMeshPath(options.files[k])) {
            one = cliCheckMesh(options.files[k], options, &list);
        } else {
            std::string entry;
            one = checkOne(options.files[k], options.json, options.points, &entry);
            if (options.json) list.add(entry);
            else if (!entry.empty()) std::printf("%s\n", entry.c_str());
        }
        if (one == kCliError || (one == kCliNotValid && status == kCliOk)) status = one;
    }
    if (options.json) list.end();
    return status;
}

// The probe answers from the element's index, which needs the element's grid to exist.
int cliProbe(const CliOptions& options) {
    const std::string& path = options.files[0];
    const std::string error = cliLoadElement(path);
    if (!error.empty()) {
        std::fprintf(stderr, "zemlo: %s: %s\n", cliLineName(path).c_str(), error.c_str());
        return kCliError;
    }
    sdvRebuild();
    std::printf("%s\n", rdoProbeText(options.x, options.y).c_str());
    return kCliOk;
}
