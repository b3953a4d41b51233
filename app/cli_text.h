// Inside the command line's check: the texts that element files and meshes share.
#pragma once

#include <string>

struct CliOptions;
struct Mesh;
struct QualityBounds;

// The separator of the fields of a line of --check.
extern const char* const kCliSep;
// The verdict (a BdsVerdict) in the readout's own first word.
const char* cliVerdictWord(int verdict);
// A file name as one line of text, quoted as the shell reads it back where it holds control
// characters (a newline, a tab, an escape): 'a'$'\n''b'. Any other name stays as it is.
std::string cliLineName(const std::string& name);
// A JSON string: quotes, backslashes and control characters escaped; a byte that is not part
// of valid UTF-8 (a file name in another encoding) becomes U+FFFD, so the document stays valid.
std::string cliJsonString(const std::string& text);
// A JSON number with a point whatever the locale, all seventeen digits; null when the figure is
// no finite number or not known.
std::string cliJsonNumber(double v, bool known = true);
// "Q8 · inválido · det J certificado -1 a 2 · mín/máx = -0.5": one element's line after its name.
std::string cliVerdictText(const char* type, int verdict, double lower, double upper, bool inRange,
                           bool converged, bool hasRatio, double ratio);

// The JSON members of certified minima of the quality: ", \"sj_min\": ..." with the lower
// bound, "sj_value" the value found, "sj_point" [r, s] where it was found (with points),
// "sj_converged", the same for "icn_", and "acceptable": true when both minima are proven
// acceptable, false when one is proven outside, null otherwise.
std::string cliQualityJson(const QualityBounds& q, bool points);

// The JSON array of --check, written to standard output entry by entry.
class CliJsonList {
public:
    void add(const std::string& entry);   // nothing for ""
    void end();

private:
    long long count_ = 0;
};

// A mesh's format in the report's words: "gmsh 4.1 binária", "Abaqus/CalculiX".
const char* cliMeshFormatName(const Mesh& mesh);

// --check of one mesh: its report on standard output (or its objects into list), a fault on
// standard error. Returns kCliOk, kCliNotValid or kCliError.
int cliCheckMesh(const std::string& path, const CliOptions& options, CliJsonList* list);
