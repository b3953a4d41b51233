// --repair of a mesh: the single-node moves of mesh/meshrepair.h, the repaired mesh written
// beside or over the old one, and the report per element that was not valid.
#include <cstdio>
#include <string>

#include "app/cli.h"
#include "app/cli_text.h"
#include "mesh/mesh.h"
#include "mesh/meshcheck.h"
#include "mesh/meshrepair.h"
#include "mesh/meshwrite.h"

namespace {

// Repairs a mesh by moving nodes, writes the result and reports each element that was not valid,
// with its verdict before and after. cliRepair reads the mesh, asks whether it can be written,
// checks, repairs, writes and only then reports, so a failed write gives no report. The repair
// works on the mesh and the verdicts in place, so the reports take the earlier verdicts and
// positions from MrpReport. Elements and nodes in that report are positions in the mesh's arrays,
// turned into the mesh's own numbers on output.
const char* outcomeWords(int outcome) {
    switch (outcome) {
        case kMrpFixed: return "consertado";
        case kMrpFixedAlong: return "consertado pelo movimento feito para outro elemento";
        case kMrpNoRegion:
            return "não consertado: nenhum dos seus nós tem, sozinho, posição que o torne válido "
                   "mantendo válidos os elementos que têm o nó";
        default: return "não consertado: nenhuma posição válida foi certificada no trabalho permitido";
    }
}

// Short keys for programs, beside the sentences of outcomeWords. An outcome without a case of its
// own comes out as "not-found", so a new one needs a case in both functions.
const char* outcomeKey(int outcome) {
    switch (outcome) {
        case kMrpFixed: return "fixed";
        case kMrpFixedAlong: return "fixed-along";
        case kMrpNoRegion: return "no-region";
        default: return "not-found";
    }
}

std::string verdictText(const Mesh& mesh, std::int32_t e, const MeshVerdict& v) {
    return cliVerdictText(mshType(mesh, static_cast<std::size_t>(e)).name, v.verdict, v.lower,
                          v.upper, v.inRange, v.converged, v.hasRatio, v.ratio);
}

std::string verdictJson(const MeshVerdict& v) {
    return "{\"verdict\": " + cliJsonString(cliVerdictWord(v.verdict)) +
           ", \"lower\": " + cliJsonNumber(v.lower, v.inRange) +
           ", \"upper\": " + cliJsonNumber(v.upper, v.inRange) +
           ", \"ratio\": " + cliJsonNumber(v.ratio, v.hasRatio) + "}";
}

// Gives the first move recorded for the node, or nullptr when there is none. The pointer leads
// into report.moves and holds only while that vector is unchanged.
const MeshMove* moveOf(const MrpReport& report, std::int32_t node) {
    for (const MeshMove& m : report.moves)
        if (m.node == node) return &m;
    return nullptr;
}

void printText(const Mesh& mesh, const MrpReport& report, const std::string& out) {
    int fixed = 0;
    // Each comparison adds 0 or 1, and both kinds of success count. The rest follows by
    // subtraction: 5 elements with 3 fixed leave 2 not fixed.
    for (const MrpElement& r : report.elements) fixed += r.outcome == kMrpFixed || r.outcome == kMrpFixedAlong;
    std::printf("%s: malha %s · %zu %s\n", cliLineName(mesh.path).c_str(), cliMeshFormatName(mesh),
                mesh.elements.size(), mesh.elements.size() == 1 ? "elemento 2D lido" : "elementos 2D lidos");
    std::printf("  não válidos: %zu%sconsertados: %d%snão consertados: %zu%snós movidos: %zu\n",
                report.elements.size(), kCliSep, fixed, kCliSep, report.elements.size() - static_cast<std::size_t>(fixed),
                kCliSep, report.moves.size());
    for (const MrpElement& r : report.elements) {
        std::string how = outcomeWords(r.outcome);
        // A negative node means there is none to name. A node without a recorded move is named
        // without a new position.
        if (r.node >= 0) {
            const MeshMove* m = moveOf(report, r.node);
            how += std::string(kCliSep) + "nó " + std::to_string(mesh.nodes[static_cast<std::size_t>(r.node)].number);
            if (m != nullptr) how += " movido para (" + mwrNumber(m->x) + ", " + mwrNumber(m->y) + ")";
        }
        std::printf("  elemento %lld: %s\n    antes: %s\n    depois: %s\n",
                    static_cast<long long>(mesh.elements[static_cast<std::size_t>(r.element)].number),
                    how.c_str(), verdictText(mesh, r.element, r.before).c_str(),
                    verdictText(mesh, r.element, r.after).c_str());
    }
    std::printf("  malha reparada: %s\n", cliLineName(out).c_str());
}

// Prints a single object on one line. With nothing to repair both arrays are still there, empty.
// "repaired" also holds the elements that could not be fixed, told apart by "fixed".
void printJson(const Mesh& mesh, const MrpReport& report, const std::string& out) {
    std::string moves, elements;
    for (const MeshMove& m : report.moves)
        moves += std::string(moves.empty() ? "" : ", ") + "{\"node\": " +
                 std::to_string(mesh.nodes[static_cast<std::size_t>(m.node)].number) +
                 ", \"x\": " + cliJsonNumber(m.x) + ", \"y\": " + cliJsonNumber(m.y) +
                 ", \"fromX\": " + cliJsonNumber(m.fromX) + ", \"fromY\": " + cliJsonNumber(m.fromY) + "}";
    for (const MrpElement& r : report.elements)
        elements += std::string(elements.empty() ? "" : ", ") + "{\"element\": " +
                    std::to_string(mesh.elements[static_cast<std::size_t>(r.element)].number) +
                    ", \"type\": " + cliJsonString(mshType(mesh, static_cast<std::size_t>(r.element)).name) +
                    ", \"outcome\": " + cliJsonString(outcomeKey(r.outcome)) +
                    ", \"fixed\": " + (r.outcome == kMrpFixed || r.outcome == kMrpFixedAlong ? "true" : "false") +
                    ", \"node\": " + (r.node >= 0 ? std::to_string(mesh.nodes[static_cast<std::size_t>(r.node)].number) : "null") +
                    ", \"before\": " + verdictJson(r.before) + ", \"after\": " + verdictJson(r.after) + "}";
    std::printf("{\"file\": %s, \"out\": %s, \"elements\": %zu, \"moves\": [%s], \"repaired\": [%s]}\n",
                cliJsonString(mesh.path).c_str(), cliJsonString(out).c_str(), mesh.elements.size(),
                moves.c_str(), elements.c_str());
}

}  // namespace

int cliRepair(const CliOptions& options) {
    // Only the first file is used, and the list must not be empty.
    const std::string& path = options.files[0];
    Mesh mesh;
    std::string error;
    if (!mshRead(path, &mesh, &error)) {
        std::fprintf(stderr, "zemlo: %s: %s\n", cliLineName(path).c_str(), error.c_str());
        return kCliError;
    }
    // Asked before the check and the repair, so a mesh that cannot be written ends here without
    // that work.
    if (!mwrCanWrite(mesh, &error)) {
        std::fprintf(stderr, "zemlo: %s: %s\n", cliLineName(path).c_str(), error.c_str());
        return kCliError;
    }
    std::vector<MeshVerdict> verdicts = mckCheck(mesh);
    MrpReport report;
    mrpRepair(&mesh, &verdicts, &report);
    // The mesh is written even when some elements stay not valid or no node was moved.
    if (!mwrWrite(mesh, report.moves, options.out, &error)) {
        std::fprintf(stderr, "zemlo: %s: %s\n", cliLineName(options.out).c_str(), error.c_str());
        return kCliError;
    }
    // A write that succeeded can still leave text in error. It is printed as a notice, and the
    // report and the result follow as usual.
    if (!error.empty()) std::fprintf(stderr, "zemlo: %s: %s\n", cliLineName(options.out).c_str(), error.c_str());
    if (options.json) printJson(mesh, report, options.out);
    else printText(mesh, report, options.out);
    // Judges the verdicts as they stand after the repair, so kCliNotValid here comes with a
    // written file, while kCliError comes with no report.
    for (const MeshVerdict& v : verdicts)
        if (v.verdict != kBdsValid) return kCliNotValid;
    return kCliOk;
}
