/*
 * Reads a keyword-based mesh text file into a Mesh. run() takes the input line by line: a line
 * starting with one asterisk goes to keyword(), which sets block, row and typeName, and these
 * decide how the data lines after it are understood. Data lines that end in a comma are joined
 * before node() or element() gets their fields. The node index is rebuilt when an element block of
 * a known type follows new nodes, so nodes must come before the elements that use them.
 */
#include "mesh/inp.h"

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "mesh/mesh.h"
#include "mesh/meshinput.h"

namespace {

// The name is compared whole, with the type already in capitals, so it must be written in capitals
// here.
struct InpType {
    const char* name;
    int row;   // in shpTypes
};
// Variants ending in R or M share the row of the plain name, since their nodes are the same: CPS8
// and CPS8R are both row 3. A type not listed is counted and skipped.
constexpr InpType kTypes[] = {
    {"CPS3", 0},  {"CPE3", 0},   {"CAX3", 0},  {"CPS4", 1},  {"CPS4R", 1}, {"CPE4", 1},
    {"CPE4R", 1}, {"CAX4", 1},   {"CAX4R", 1}, {"CPS6", 2},  {"CPS6M", 2}, {"CPE6", 2},
    {"CPE6M", 2}, {"CAX6", 2},   {"CAX6M", 2}, {"CPS8", 3},  {"CPS8R", 3}, {"CPE8", 3},
    {"CPE8R", 3}, {"CAX8", 3},   {"CAX8R", 3},
};

std::string upper(std::string_view s) {
    std::string out(s);
    // toupper is undefined for negative values other than EOF, which a plain char above 127 may
    // be, hence the cast.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The comma-separated fields of a line, trimmed; a last empty field (a trailing comma) is
// dropped and reported in *more.
std::vector<std::string_view> fields(std::string_view line, bool* more) {
    // "1, 2," gives "1" and "2" with *more true, while an empty field in the middle is kept. At
    // least one field is always returned, even for an empty line, so callers may use f[0]
    // unchecked. The views point into line, whose text must outlive them.
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = line.find(',', start);
        out.push_back(trim(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start)));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    *more = out.size() > 1 && out.back().empty();
    if (*more) out.pop_back();
    return out;
}

// What the data lines under the current keyword are.
enum Block { kSkip, kNodes, kElements };

// The current block lasts from one keyword line to the next. mesh->nodes grows as nodes are read,
// and indexed tells whether index still matches it.
struct Reader {
    Reader(MeshInput& input, Mesh* out) : in(input), mesh(out) {}
    MeshInput& in;
    Mesh* mesh;
    MeshNodeIndex index;
    bool indexed = false;      // the index holds every node read so far
    Block block = kSkip;
    int row = -1;              // *ELEMENT: the row of shpTypes, or -1 for a skipped type
    int skippedDim = 2;
    std::string typeName;

    int fail(std::int64_t at, const std::string& text) { return in.fail(at, text); }

    int keyword(std::string_view line, std::int64_t at);
    int node(const std::vector<std::string_view>& f, std::int64_t at);
    int element(const std::vector<std::string_view>& f, std::int64_t at);
    int run();
};

int Reader::keyword(std::string_view line, std::int64_t at) {
    bool more = false;
    const std::vector<std::string_view> f = fields(line.substr(1), &more);
    const std::string name = upper(f[0]);
    std::string type, input;
    for (std::size_t k = 1; k < f.size(); ++k) {
        const std::string p = upper(f[k]);
        const std::size_t eq = p.find('=');
        // Without an equals sign eq is npos and substr gives the whole parameter as the key.
        // Spaces around the sign are dropped, so "type = cps4" yields TYPE and CPS4.
        const std::string key(trim(std::string_view(p).substr(0, eq)));
        const std::string value = eq == std::string::npos ? "" : std::string(trim(std::string_view(p).substr(eq + 1)));
        if (key == "TYPE") type = value;
        if (key == "INPUT") input = value;
        if (key == "SYSTEM" && name == "NODE" && value != "R")
            return fail(at, "*NODE com SYSTEM=" + value + " não é lido (só coordenadas cartesianas)");
    }
    if (name == "INCLUDE")
        return fail(at, "*INCLUDE não é lido: a malha deve estar toda em um arquivo");
    // Set before the name is examined, so the data lines of any keyword other than *NODE and
    // *ELEMENT are ignored.
    block = kSkip;
    if (name == "NODE") {
        if (!input.empty()) return fail(at, "*NODE com INPUT= não é lido: a malha deve estar toda em um arquivo");
        block = kNodes;
        // The nodes to come are not in the index; the next element block of a known type must
        // build it again.
        indexed = false;
    } else if (name == "ELEMENT") {
        if (!input.empty()) return fail(at, "*ELEMENT com INPUT= não é lido: a malha deve estar toda em um arquivo");
        if (type.empty()) return fail(at, "*ELEMENT sem TYPE=");
        block = kElements;
        row = -1;
        for (const InpType& t : kTypes)
            if (type == t.name) row = t.row;
        typeName = type;
        const auto starts = [&type](const char* p) { return type.rfind(p, 0) == 0; };
        // Tells the dimension of a skipped type from the start of its name: T3D2 and B21 count as
        // 1, C3D8 as 3, and a name with none of these beginnings as 2.
        skippedDim = starts("T2D") || starts("T3D") || starts("B2") || starts("B3") ? 1
                   : starts("C3D") || starts("DC3D") ? 3 : 2;
        // A skipped type looks up no nodes, so it does not need the index.
        if (row >= 0 && !indexed) {
            std::int64_t repeated = 0;
            if (!index.build(mesh->nodes, &repeated))
                return fail(at, "o número de nó " + std::to_string(repeated) + " aparece duas vezes");
            indexed = true;
        }
    }
    return 1;
}

int Reader::node(const std::vector<std::string_view>& f, std::int64_t at) {
    if (f.size() < 3 || f.size() > 4)
        return fail(at, "uma linha de *NODE tem o número do nó e duas ou três coordenadas");
    std::int64_t number;
    if (!minInteger(f[0], &number) || number < 1)
        return fail(at, "número de nó \"" + std::string(f[0]) + "\" não é um inteiro positivo");
    // With two coordinates given, z stays 0.
    double c[3] = {0, 0, 0};
    for (std::size_t k = 1; k < f.size(); ++k)
        if (!minReal(f[k], &c[k - 1]))
            return fail(at, "coordenada \"" + std::string(f[k]) + "\" não é um número");
    if (mesh->nodes.size() >= static_cast<std::size_t>(INT32_MAX)) return fail(at, "nós demais");
    mesh->nodes.push_back(MeshNode{number, c[0], c[1], c[2], at});
    return 1;
}

int Reader::element(const std::vector<std::string_view>& f, std::int64_t at) {
    std::int64_t number;
    if (!minInteger(f[0], &number))
        return fail(at, "número de elemento \"" + std::string(f[0]) + "\" não é um inteiro");
    // A skipped element needs a valid number, but its nodes are neither counted nor parsed.
    if (row < 0) {
        mshCountSkipped(mesh, skippedDim, 1, typeName);
        return 1;
    }
    const int count = shpTypes[row].count;
    // The first field is the element's number, the rest its nodes. The check also keeps the loop
    // below within f.
    if (static_cast<int>(f.size()) - 1 != count)
        return fail(at, "o elemento " + std::to_string(number) + " (" + typeName + ") tem " +
                            std::to_string(f.size() - 1) + " nós, o tipo tem " + std::to_string(count));
    std::int64_t nodes[kShpMaxNodes];
    for (int i = 0; i < count; ++i)
        if (!minInteger(f[static_cast<std::size_t>(i) + 1], &nodes[i]))
            return fail(at, "número de nó \"" + std::string(f[static_cast<std::size_t>(i) + 1]) + "\" não é um inteiro");
    return mshAddElement(mesh, index, number, row, nodes, in, at, false);
}

int Reader::run() {
    std::string_view line;
    std::int64_t at = 0;
    std::string joined;   // a data line with its continuations
    std::int64_t joinedAt = 0;
    while (in.line(&line, &at)) {
        const std::string_view t = trim(line);
        // Blank and comment lines are passed over before the test for a continuation, so they may
        // stand between the parts of a joined line.
        if (t.empty() || t.rfind("**", 0) == 0) continue;
        if (t[0] == '*') {
            if (!joined.empty()) return fail(joinedAt, "a linha termina em vírgula, mas a seguinte é uma palavra-chave");
            if (!keyword(t, at)) return 0;
            continue;
        }
        if (block == kSkip) continue;
        bool more = false;
        if (joined.empty()) joinedAt = at;
        // The trailing comma stays in and separates the parts: "1, 2," and "3, 4" become "1, 2,3,
        // 4", which is four fields.
        joined.append(t.data(), t.size());
        // Stops a run of lines ending in commas from growing without limit.
        if (joined.size() > 4096) return fail(joinedAt, "linha de dados longa demais");
        // Looks at the present line alone, just to learn whether it ends in a comma; the fields
        // used come from the joined text.
        fields(t, &more);
        if (more) continue;
        const std::vector<std::string_view> f = fields(joined, &more);
        const int ok = block == kNodes ? node(f, joinedAt) : element(f, joinedAt);
        // The fields are views into joined, so it is cleared only after node() or element() has
        // returned.
        joined.clear();
        if (!ok) return 0;
    }
    if (in.failed()) return 0;
    if (!joined.empty()) return fail(joinedAt, "o arquivo termina no meio de uma linha de dados");
    std::int64_t repeated = 0;
    // Nodes after the last element block of a known type, or a file without such a block, have not
    // been indexed yet; building the index here finds repeated numbers among them too.
    if (!indexed && !index.build(mesh->nodes, &repeated))
        return fail(at, "o número de nó " + std::to_string(repeated) + " aparece duas vezes");
    return mshFinish(mesh, in);
}

}  // namespace

int inpRead(MeshInput& in, Mesh* mesh) {
    mesh->format = kMshInp;
    Reader reader(in, mesh);
    return reader.run();
}
