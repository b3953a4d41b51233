// The batch modes without a window: the check of element files and the probe of a point.
// Neither creates an application object, so they run where no display exists.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

#include "app/cli.h"
#include "app/cli_text.h"
#include "display/readout.h"
#include "element/certify/bounds.h"
#include "element/certify/measure.h"
#include "element/certify/quality.h"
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
std::string pointsPart(const std::string& name, const ElementType* type, const Node* nodes,
                       BdsVerdict verdict, bool json) {
    if (name.empty()) return "";
    QdrRule rule;
    PchResult r;
    const bool applies =
        qdrRule(type, name.c_str(), &rule) && pchEvaluate(type, nodes, rule, &r);
    if (json)
        return ", \"points\": {\"rule\": " + cliJsonString(name) +
               ", \"min\": " + cliJsonNumber(applies ? r.minValue : 0.0, applies) +
               ", \"accepts\": " + (applies ? (r.accepts ? "true" : "false") : "null") + "}";
    if (!applies)
        return std::string(kCliSep) + "pontos " + name + ": " +
               (type->family == 1 ? "só para quadriláteros" : "só para triângulos");
    return kCliSep + pchConclusion(rule, r, verdict);
}

// The element file at path read into *count and nodes, on any thread: "" or the words of the
// failure.
std::string readElementFile(const std::string& path, int* count, Node* nodes) {
    *count = 0;
    std::FILE* in = elmOpenForReading(path);
    if (in == nullptr) return "não foi possível abrir o arquivo";
    const int ok = elmReadNodes(in, count, nodes);
    std::fclose(in);
    if (!ok) return "erro nos dados do arquivo de elemento";
    return "";
}

// One element file checked: its line or its JSON object, the message for the error stream, and
// its status (kCliOk, kCliNotValid or kCliError). Touches nothing shared: files are checked on
// several threads at once.
struct Checked {
    int status = kCliOk;
    std::string entry;
    std::string error;
};

// With quality, the certified minima of the quality follow (cliQualityJson, rdoQualityText).
Checked checkOne(const std::string& path, bool json, const std::string& points, bool quality) {
    Checked c;
    Node nodes[kShpMaxNodes];
    int count = 0;
    const std::string error = readElementFile(path, &count, nodes);
    if (!error.empty()) {
        c.error = "zemlo: " + cliLineName(path) + ": " + error + "\n";
        if (json)
            c.entry = "{\"file\": " + cliJsonString(path) + ", \"error\": " + cliJsonString(error) + "}";
        c.status = kCliError;
        return c;
    }
    const ElementType* type = shpTypeOf(count);
    DetBounds b;
    bdsCompute(type, nodes, &b);
    const BdsVerdict verdict = bdsVerdict(b);
    double ratio = 0.0;
    const bool hasRatio = bdsRatio(b, &ratio) == 1;
    QualityBounds q{};
    if (quality) qlyCompute(type, nodes, &q);
    if (json) {
        c.entry = "{\"file\": " + cliJsonString(path) + ", \"type\": " + cliJsonString(type->name) +
                  ", \"lower\": " + cliJsonNumber(b.lower, b.inRange) +
                  ", \"upper\": " + cliJsonNumber(b.upper, b.inRange) +
                  ", \"ratio\": " + cliJsonNumber(ratio, hasRatio) +
                  ", \"verdict\": " + cliJsonString(cliVerdictWord(verdict)) +
                  ", \"converged\": " + (b.converged ? "true" : "false") +
                  pointsPart(points, type, nodes, verdict, true) + (q.ok ? cliQualityJson(q, true) : "") +
                  "}";
    } else {
        c.entry = cliLineName(path) + ": " +
                  cliVerdictText(type->name, verdict, b.lower, b.upper, b.inRange, b.converged,
                                 hasRatio, ratio) +
                  pointsPart(points, type, nodes, verdict, false) +
                  (q.ok ? kCliSep + rdoQualityText(q) : "");
    }
    c.status = verdict == kBdsValid ? kCliOk : kCliNotValid;
    return c;
}

// The element files first .. first + out->size() - 1 checked into *out, on every core.
void checkBlock(const CliOptions& options, std::size_t first, std::vector<Checked>* out) {
    const std::size_t n = out->size();
    std::atomic<std::size_t> next{0};
    auto work = [&]() {
        for (std::size_t k = next++; k < n; k = next++)
            (*out)[k] = checkOne(options.files[first + k], options.json, options.points,
                                 options.quality);
    };
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> helpers;
    for (std::size_t t = 1; t < std::min(cores, n); ++t) helpers.emplace_back(work);
    work();
    for (std::thread& t : helpers) t.join();
}

}  // namespace

std::string cliLoadElement(const std::string& path) {
    elmNumNodes = 0;
    Node nodes[kShpMaxNodes];
    int count = 0;
    const std::string error = readElementFile(path, &count, nodes);
    if (!error.empty()) return error;
    std::copy(nodes, nodes + count, elmNodes);
    elmNumNodes = count;
    return "";
}

std::string cliQualityJson(const QualityBounds& q, bool points) {
    auto minimum = [points](const char* name, const QlyMinimum& m) {
        const std::string n = name;
        return ", \"" + n + "_min\": " + cliJsonNumber(m.lower) + ", \"" + n +
               "_value\": " + cliJsonNumber(m.value) +
               (points ? ", \"" + n + "_point\": [" + cliJsonNumber(m.r) + ", " +
                             cliJsonNumber(m.s) + "]"
                       : std::string()) +
               ", \"" + n + "_converged\": " + (m.converged ? "true" : "false");
    };
    const QlyJudgement sj = qlyJudge(q.sj, msrScaledJacobianAcceptable(q.family));
    const QlyJudgement icn = qlyJudge(q.icn, msrInverseConditionAcceptable(q.family));
    const char* acceptable = sj == kQlyOutside || icn == kQlyOutside            ? "false"
                             : sj == kQlyAcceptable && icn == kQlyAcceptable ? "true"
                                                                             : "null";
    return minimum("sj", q.sj) + minimum("icn", q.icn) + ", \"acceptable\": " + acceptable;
}

void CliJsonList::add(const std::string& entry) {
    if (entry.empty()) return;
    std::fputs(count_++ == 0 ? "[\n " : ",\n ", stdout);
    std::fputs(entry.c_str(), stdout);
}

void CliJsonList::end() { std::fputs(count_ == 0 ? "[\n]\n" : "\n]\n", stdout); }

// Every file is checked even after a failure; an unreadable file decides the status. The JSON
// document is written as it grows, so a mesh of a million elements needs no copy of it. Element
// files in a row are checked on every core, some thousands at a time, and reported in the order
// given; a mesh is checked where it stands.
int cliCheck(const CliOptions& options) {
    constexpr std::size_t kBlock = 4096;
    int status = kCliOk;
    auto note = [&status](int one) {
        if (one == kCliError || (one == kCliNotValid && status == kCliOk)) status = one;
    };
    CliJsonList list;
    std::vector<Checked> block;
    const std::size_t count = options.files.size();
    for (std::size_t k = 0; k < count;) {
        if (mshIsMeshPath(options.files[k])) {
            note(cliCheckMesh(options.files[k], options, &list));
            ++k;
            continue;
        }
        std::size_t end = k;
        while (end < count && end - k < kBlock && !mshIsMeshPath(options.files[end])) ++end;
        block.assign(end - k, Checked{});
        checkBlock(options, k, &block);
        for (const Checked& one : block) {
            if (!one.error.empty()) std::fputs(one.error.c_str(), stderr);
            note(one.status);
            if (options.json)
                list.add(one.entry);
            else if (!one.entry.empty())
                std::printf("%s\n", one.entry.c_str());
        }
        k = end;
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
