// --check of a mesh: every plane element certified, then the report: what was read and what
// skipped, the counts per verdict, the ratio's distribution and the worst elements first; with
// the quality, the counts of its judgements, its minima on every element's line, and the worst
// by either measure when asked.
#include <cstdio>
#include <string>

#include "app/cli.h"
#include "app/cli_text.h"
#include "display/readout.h"
#include "element/certify/measure.h"
#include "element/certify/quality.h"
#include "mesh/mesh.h"
#include "mesh/meshcheck.h"

// Checks one mesh and reports on it, either as text on standard output or as objects added to the
// caller's JSON list. cliCheckMesh reads the mesh, gets a verdict per plane element and, when
// wanted, a quality record per element, then hands them to printReport or addObjects. These arrays
// run in parallel: index e means the same element in mesh.elements, in the verdicts and in the
// qualities. An empty quality vector stands for quality not measured, and both reports then leave
// its parts out.
const char* cliMeshFormatName(const Mesh& mesh) {
    switch (mesh.format) {
        case kMshGmsh2: return mesh.binary ? "gmsh 2.2 binária" : "gmsh 2.2 texto";
        case kMshGmsh4: return mesh.binary ? "gmsh 4.1 binária" : "gmsh 4.1 texto";
        case kMshInp: return "Abaqus/CalculiX";
        default: return "";
    }
}

namespace {

// Only 1 takes the singular: 0 gives "0 pontos", 1 gives "1 ponto", 2 gives "2 pontos".
std::string count(std::int64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The certified minima of one element as qlyCompute gave them, without their points.
QualityBounds bounds(const MeshQuality& m) {
    QualityBounds q{};
    q.ok = 1;
    q.family = m.family;
    q.sj = {m.sjLower, m.sjValue, 0.0, 0.0, m.sjConverged, 0};
    q.icn = {m.icnLower, m.icnValue, 0.0, 0.0, m.icnConverged, 0};
    return q;
}

// "JE: aceitável 10 · fora do intervalo aceitável 2 · indeterminado 0" for one measure.
std::string judgements(const std::vector<MeshQuality>& quality, bool sj) {
    // The result of qlyJudge is the index here, so it must stay within 0 to 2.
    std::int64_t n[3] = {};
    for (const MeshQuality& m : quality) {
        const QualityBounds q = bounds(m);
        // The limit depends on the element's family, so it is looked up per element and not once
        // for the mesh.
        const double acceptable = sj ? msrScaledJacobianAcceptable(m.family)
                                     : msrInverseConditionAcceptable(m.family);
        ++n[qlyJudge(sj ? q.sj : q.icn, acceptable)];
    }
    return std::string(sj ? "JE" : "ICN") + ": aceitável " + std::to_string(n[kQlyAcceptable]) +
           kCliSep + "fora do intervalo aceitável " + std::to_string(n[kQlyOutside]) + kCliSep +
           "aceitação indeterminada " + std::to_string(n[kQlyUndecided]);
}

void printReport(const Mesh& mesh, const std::vector<MeshVerdict>& results,
                 const std::vector<MeshQuality>& quality, const CliOptions& options) {
    std::printf("%s: malha %s · %s\n", cliLineName(mesh.path).c_str(), cliMeshFormatName(mesh),
                count(static_cast<std::int64_t>(mesh.elements.size()), "elemento 2D lido",
                      "elementos 2D lidos").c_str());
    std::int64_t perType[kShpMaxNodes + 1] = {};
    for (const MeshElement& e : mesh.elements) ++perType[e.type];
    std::string types;
    // Follows the order of shpTypes, not that of the file, and skips types without elements; a
    // mesh with no plane elements gets no types line at all.
    for (int t = 0; t < shpNumTypes; ++t)
        if (perType[t] > 0) types += (types.empty() ? "" : kCliSep) + std::string(shpTypes[t].name) + " " + std::to_string(perType[t]);
    if (!types.empty()) std::printf("  tipos: %s\n", types.c_str());
    std::string skipped = count(mesh.points, "ponto", "pontos") + ", " +
                          count(mesh.lines, "linha", "linhas") + ", " +
                          count(mesh.solids, "elemento 3D", "elementos 3D") + ", " +
                          std::to_string(mesh.otherPlane) + " 2D de outros tipos" +
                          (mesh.otherPlane > 0 ? " (" + mesh.otherPlaneTypes + ")" : "") + ", " +
                          std::to_string(mesh.offPlane.size()) + " fora de um plano z constante";
    std::printf("  pulados: %s\n", skipped.c_str());
    if (!mesh.offPlane.empty()) {
        std::string list;
        // The text stops at 20 numbers: 20 are listed in full, 21 show the first 20 and then ",
        // ...". addObjects lists them all.
        for (std::size_t k = 0; k < mesh.offPlane.size() && k < 20; ++k)
            list += (k ? ", " : "") + std::to_string(mesh.offPlane[k]);
        if (mesh.offPlane.size() > 20) list += ", ...";
        std::printf("  fora do plano: elementos %s\n", list.c_str());
    }
    // Indexed by the verdict itself, so kBdsClockwise has to remain the highest verdict value; a
    // larger one would be counted past the end of the array.
    std::int64_t perVerdict[kBdsClockwise + 1] = {};
    std::int64_t perBin[kMckBins] = {};
    for (const MeshVerdict& v : results) {
        ++perVerdict[v.verdict];
        ++perBin[mckBin(v)];
    }
    std::string verdicts;
    // This list sets the order in the report, and counts of 0 are printed too. A verdict left out
    // of it would be counted but not shown.
    for (int v : {kBdsValid, kBdsInvalid, kBdsClockwise, kBdsDegenerate, kBdsUndecided})
        verdicts += (verdicts.empty() ? "" : kCliSep) + std::string(cliVerdictWord(v)) + " " +
                    std::to_string(perVerdict[v]);
    std::printf("  vereditos: %s\n", verdicts.c_str());
    std::string bins;
    for (int b = 0; b < kMckBins; ++b)
        bins += (b ? kCliSep : "") + std::string(mckBinNames[b]) + ": " + std::to_string(perBin[b]);
    std::printf("  razão mín/máx: %s\n", bins.c_str());
    if (!quality.empty()) {
        std::printf("  %s\n", judgements(quality, true).c_str());
        std::printf("  %s\n", judgements(quality, false).c_str());
    }
    const int worst = options.worst;
    const MckOrder by = static_cast<MckOrder>(options.by);
    // An order by quality needs the quality records, so without them the ratio decides.
    // cliCheckMesh measures quality whenever such an order is asked for.
    const std::vector<std::int32_t> order = by == kMckByRatio || quality.empty()
                                                ? mckWorstFirst(results, worst)
                                                : mckWorstByQuality(quality, by, worst);
    const std::size_t shown = order.size();
    if (shown == 0) return;
    const char* const byWords = by == kMckByScaledJacobian     ? " pelo jacobiano escalado"
                                : by == kMckByInverseCondition ? " pelo ICN"
                                                               : "";
    std::printf("  %s%s primeiro (%zu de %zu):\n", shown == 1 ? "o pior" : "os piores", byWords,
                shown, results.size());
    for (std::size_t k = 0; k < shown; ++k) {
        // order holds positions, not the numbers of the mesh file: an entry of 4 picks results[4],
        // and the number printed is mesh.elements[4].number.
        const std::size_t e = static_cast<std::size_t>(order[k]);
        const MeshVerdict& v = results[e];
        std::printf("    elemento %lld: %s\n", static_cast<long long>(mesh.elements[e].number),
                    (cliVerdictText(mshType(mesh, e).name, v.verdict, v.lower, v.upper,
                                    v.inRange, v.converged, v.hasRatio, v.ratio) +
                     (quality.empty() ? "" : kCliSep + rdoQualityText(bounds(quality[e]))))
                        .c_str());
    }
}

// Adds one object with the counts of the whole mesh, then one object per verdict. Each carries the
// file name, so a list can hold several files and still tell their entries apart.
void addObjects(const Mesh& mesh, const std::vector<MeshVerdict>& results,
                const std::vector<MeshQuality>& quality, CliJsonList* list) {
    const std::string file = cliJsonString(mesh.path);
    std::string offPlane;
    for (std::size_t k = 0; k < mesh.offPlane.size(); ++k)
        offPlane += (k ? ", " : "") + std::to_string(mesh.offPlane[k]);
    list->add("{\"file\": " + file + ", \"mesh\": {\"elements\": " + std::to_string(mesh.elements.size()) +
              ", \"points\": " + std::to_string(mesh.points) + ", \"lines\": " + std::to_string(mesh.lines) +
              ", \"solids\": " + std::to_string(mesh.solids) + ", \"otherPlane\": " + std::to_string(mesh.otherPlane) +
              ", \"offPlane\": [" + offPlane + "]}}");
    for (std::size_t e = 0; e < results.size(); ++e) {
        const MeshVerdict& v = results[e];
        const MeshElement& el = mesh.elements[e];
        const ElementType& type = mshType(mesh, e);
        std::string nodes;
        // Two steps lead to a node: refs gives a position in mesh.nodes, and the node there gives
        // the number written. With first 8 and count 4, refs[8] to refs[11] are followed.
        for (int i = 0; i < type.count; ++i)
            nodes += (i ? ", " : "") + std::to_string(mesh.nodes[static_cast<std::size_t>(mesh.refs[static_cast<std::size_t>(el.first + i)])].number);
        // Without inRange both bounds are written as null, and without hasRatio the ratio is. The
        // quality members bring their own leading comma and are asked for without points, since
        // bounds() fills none in.
        list->add("{\"file\": " + file + ", \"element\": " + std::to_string(el.number) +
                  ", \"type\": " + cliJsonString(type.name) + ", \"nodes\": [" + nodes + "]" +
                  ", \"lower\": " + cliJsonNumber(v.lower, v.inRange) +
                  ", \"upper\": " + cliJsonNumber(v.upper, v.inRange) +
                  ", \"ratio\": " + cliJsonNumber(v.ratio, v.hasRatio) +
                  ", \"verdict\": " + cliJsonString(cliVerdictWord(v.verdict)) +
                  ", \"converged\": " + (v.converged ? "true" : "false") +
                  (quality.empty() ? "" : cliQualityJson(bounds(quality[e]), false)) + "}");
    }
}

}  // namespace

int cliCheckMesh(const std::string& path, const CliOptions& options, CliJsonList* list) {
    Mesh mesh;
    std::string error;
    if (!mshRead(path, &mesh, &error)) {
        std::fprintf(stderr, "zemlo: %s: %s\n", cliLineName(path).c_str(), error.c_str());
        // With JSON the fault is an entry as well as a message, so the file still appears in the
        // array.
        if (options.json) list->add("{\"file\": " + cliJsonString(path) + ", \"error\": " + cliJsonString(error) + "}");
        return kCliError;
    }
    const std::vector<MeshVerdict> results = mckCheck(mesh);
    // An order by a quality measure turns the measuring on even when options.quality is off, and
    // the report then shows the quality parts too.
    const bool quality = options.quality || options.by != kMckByRatio;
    const std::vector<MeshQuality> measures = quality ? mckQuality(mesh) : std::vector<MeshQuality>();
    if (options.json) addObjects(mesh, results, measures, list);
    else printReport(mesh, results, measures, options);
    // Anything but kBdsValid counts, an undecided element included. With no plane elements the
    // loop does not run and the result is kCliOk. The quality judgements have no say in it.
    for (const MeshVerdict& v : results)
        if (v.verdict != kBdsValid) return kCliNotValid;
    return kCliOk;
}
