// --check of a mesh: every plane element certified, then the report: what was read and what
// skipped, the counts per verdict, the ratio's distribution and the worst elements first.
#include <cstdio>
#include <string>

#include "app/cli.h"
#include "app/cli_text.h"
#include "mesh/mesh.h"
#include "mesh/meshcheck.h"

const char* cliMeshFormatName(const Mesh& mesh) {
    switch (mesh.format) {
        case kMshGmsh2: return mesh.binary ? "gmsh 2.2 binária" : "gmsh 2.2 texto";
        case kMshGmsh4: return mesh.binary ? "gmsh 4.1 binária" : "gmsh 4.1 texto";
        case kMshInp: return "Abaqus/CalculiX";
        default: return "";
    }
}

namespace {

std::string count(std::int64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

void printReport(const Mesh& mesh, const std::vector<MeshVerdict>& results, int worst) {
    std::printf("%s: malha %s · %s\n", cliLineName(mesh.path).c_str(), cliMeshFormatName(mesh),
                count(static_cast<std::int64_t>(mesh.elements.size()), "elemento 2D lido",
                      "elementos 2D lidos").c_str());
    std::int64_t perType[kShpMaxNodes + 1] = {};
    for (const MeshElement& e : mesh.elements) ++perType[e.type];
    std::string types;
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
        for (std::size_t k = 0; k < mesh.offPlane.size() && k < 20; ++k)
            list += (k ? ", " : "") + std::to_string(mesh.offPlane[k]);
        if (mesh.offPlane.size() > 20) list += ", ...";
        std::printf("  fora do plano: elementos %s\n", list.c_str());
    }
    std::int64_t perVerdict[kBdsClockwise + 1] = {};
    std::int64_t perBin[kMckBins] = {};
    for (const MeshVerdict& v : results) {
        ++perVerdict[v.verdict];
        ++perBin[mckBin(v)];
    }
    std::string verdicts;
    for (int v : {kBdsValid, kBdsInvalid, kBdsClockwise, kBdsDegenerate, kBdsUndecided})
        verdicts += (verdicts.empty() ? "" : kCliSep) + std::string(cliVerdictWord(v)) + " " +
                    std::to_string(perVerdict[v]);
    std::printf("  vereditos: %s\n", verdicts.c_str());
    std::string bins;
    for (int b = 0; b < kMckBins; ++b)
        bins += (b ? kCliSep : "") + std::string(mckBinNames[b]) + ": " + std::to_string(perBin[b]);
    std::printf("  razão mín/máx: %s\n", bins.c_str());
    const std::vector<std::int32_t> order = mckWorstFirst(results, worst);
    const std::size_t shown = order.size();
    if (shown == 0) return;
    std::printf("  %s primeiro (%zu de %zu):\n", shown == 1 ? "o pior" : "os piores", shown, results.size());
    for (std::size_t k = 0; k < shown; ++k) {
        const std::size_t e = static_cast<std::size_t>(order[k]);
        const MeshVerdict& v = results[e];
        std::printf("    elemento %lld: %s\n", static_cast<long long>(mesh.elements[e].number),
                    cliVerdictText(mshType(mesh, e).name, v.verdict, v.lower, v.upper, v.inRange,
                                   v.converged, v.hasRatio, v.ratio).c_str());
    }
}

void addObjects(const Mesh& mesh, const std::vector<MeshVerdict>& results, CliJsonList* list) {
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
        for (int i = 0; i < type.count; ++i)
            nodes += (i ? ", " : "") + std::to_string(mesh.nodes[static_cast<std::size_t>(mesh.refs[static_cast<std::size_t>(el.first + i)])].number);
        list->add("{\"file\": " + file + ", \"element\": " + std::to_string(el.number) +
                  ", \"type\": " + cliJsonString(type.name) + ", \"nodes\": [" + nodes + "]" +
                  ", \"lower\": " + cliJsonNumber(v.lower, v.inRange) +
                  ", \"upper\": " + cliJsonNumber(v.upper, v.inRange) +
                  ", \"ratio\": " + cliJsonNumber(v.ratio, v.hasRatio) +
                  ", \"verdict\": " + cliJsonString(cliVerdictWord(v.verdict)) +
                  ", \"converged\": " + (v.converged ? "true" : "false") + "}");
    }
}

}  // namespace

int cliCheckMesh(const std::string& path, const CliOptions& options, CliJsonList* list) {
    Mesh mesh;
    std::string error;
    if (!mshRead(path, &mesh, &error)) {
        std::fprintf(stderr, "zemlo: %s: %s\n", cliLineName(path).c_str(), error.c_str());
        if (options.json) list->add("{\"file\": " + cliJsonString(path) + ", \"error\": " + cliJsonString(error) + "}");
        return kCliError;
    }
    const std::vector<MeshVerdict> results = mckCheck(mesh);
    if (options.json) addObjects(mesh, results, list);
    else printReport(mesh, results, options.worst);
    for (const MeshVerdict& v : results)
        if (v.verdict != kBdsValid) return kCliNotValid;
    return kCliOk;
}
