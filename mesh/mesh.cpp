#include "mesh/mesh.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "mesh/gmsh.h"
#include "mesh/inp.h"
#include "mesh/meshinput.h"

namespace {

std::string lowerExtension(const std::string& path) {
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = path.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

int readFrom(MeshInput& in, const std::string& path, Mesh* out, std::string* error) {
    Mesh mesh;
    mesh.path = path;
    const int ok = lowerExtension(path) == "inp" ? inpRead(in, &mesh) : gmsRead(in, &mesh);
    if (!ok || in.failed()) {
        *error = in.failed() ? minPlace(in) : "erro nos dados da malha";
        return 0;
    }
    *out = std::move(mesh);
    return 1;
}

}  // namespace

int mshIsMeshPath(const std::string& path) {
    const std::string ext = lowerExtension(path);
    return ext == "msh" || ext == "inp";
}

int mshRead(const std::string& path, Mesh* out, std::string* error) {
    MeshInput in;
    if (!in.open(path)) {
        *error = in.fault();
        return 0;
    }
    return readFrom(in, path, out, error);
}

int mshReadBytes(const std::string& name, const char* data, std::size_t size, Mesh* out,
                 std::string* error) {
    MeshInput in;
    in.openBytes(data, size);
    return readFrom(in, name, out, error);
}

void mshElementNodes(const Mesh& mesh, std::size_t k, Node* nodes) {
    const MeshElement& e = mesh.elements[k];
    const int count = shpTypes[e.type].count;
    for (int i = 0; i < count; ++i) {
        const MeshNode& n = mesh.nodes[static_cast<std::size_t>(mesh.refs[static_cast<std::size_t>(e.first + i)])];
        nodes[i] = Node{n.x, n.y};
    }
}

const ElementType& mshType(const Mesh& mesh, std::size_t k) { return shpTypes[mesh.elements[k].type]; }

int MeshNodeIndex::build(const std::vector<MeshNode>& nodes, std::int64_t* repeated) {
    dense_.clear();
    sorted_.clear();
    if (nodes.empty()) return 1;
    std::int64_t lo = nodes[0].number, hi = nodes[0].number;
    for (const MeshNode& n : nodes) {
        lo = std::min(lo, n.number);
        hi = std::max(hi, n.number);
    }
    min_ = lo;
    const std::uint64_t span = static_cast<std::uint64_t>(hi) - static_cast<std::uint64_t>(lo);
    if (span < 2 * static_cast<std::uint64_t>(nodes.size()) + 1024) {
        dense_.assign(static_cast<std::size_t>(span) + 1, -1);
        for (std::size_t k = 0; k < nodes.size(); ++k) {
            std::int32_t& slot = dense_[static_cast<std::size_t>(nodes[k].number - lo)];
            if (slot >= 0) {
                *repeated = nodes[k].number;
                return 0;
            }
            slot = static_cast<std::int32_t>(k);
        }
        return 1;
    }
    sorted_.reserve(nodes.size());
    for (std::size_t k = 0; k < nodes.size(); ++k)
        sorted_.emplace_back(nodes[k].number, static_cast<std::int32_t>(k));
    std::sort(sorted_.begin(), sorted_.end());
    for (std::size_t k = 1; k < sorted_.size(); ++k)
        if (sorted_[k].first == sorted_[k - 1].first) {
            *repeated = sorted_[k].first;
            return 0;
        }
    return 1;
}

std::int32_t MeshNodeIndex::find(std::int64_t number) const {
    if (!dense_.empty()) {
        if (number < min_) return -1;
        const std::uint64_t k = static_cast<std::uint64_t>(number) - static_cast<std::uint64_t>(min_);
        return k < dense_.size() ? dense_[static_cast<std::size_t>(k)] : -1;
    }
    const auto it = std::lower_bound(sorted_.begin(), sorted_.end(),
                                     std::make_pair(number, std::int32_t{-1}));
    return it != sorted_.end() && it->first == number ? it->second : -1;
}

int mshAddElement(Mesh* mesh, const MeshNodeIndex& index, std::int64_t number, int type,
                  const std::int64_t* nodeNumbers, MeshInput& in, std::int64_t at, bool binary) {
    const int count = shpTypes[type].count;
    std::int32_t refs[kShpMaxNodes] = {};
    for (int i = 0; i < count; ++i) {
        refs[i] = index.find(nodeNumbers[i]);
        if (refs[i] < 0)
            return in.fail(at, "o elemento " + std::to_string(number) + " usa o nó " +
                                   std::to_string(nodeNumbers[i]) + ", que não está no arquivo",
                           binary);
    }
    // One plane z = constant, up to rounding relative to the element's size in x and y.
    double z0 = mesh->nodes[static_cast<std::size_t>(refs[0])].z, zlo = z0, zhi = z0;
    double xlo = HUGE_VAL, xhi = -HUGE_VAL, ylo = HUGE_VAL, yhi = -HUGE_VAL;
    for (int i = 0; i < count; ++i) {
        const MeshNode& n = mesh->nodes[static_cast<std::size_t>(refs[i])];
        zlo = std::min(zlo, n.z);
        zhi = std::max(zhi, n.z);
        xlo = std::min(xlo, n.x);
        xhi = std::max(xhi, n.x);
        ylo = std::min(ylo, n.y);
        yhi = std::max(yhi, n.y);
    }
    if (!(zhi - zlo <= 1e-12 * std::max(xhi - xlo, yhi - ylo))) {
        mesh->offPlane.push_back(number);
        return 1;
    }
    mesh->elements.push_back(MeshElement{number, type, static_cast<int>(mesh->refs.size())});
    mesh->refs.insert(mesh->refs.end(), refs, refs + count);
    return 1;
}

int mshFinish(Mesh* mesh, MeshInput& in) {
    if (mesh->refs.size() > 0x7fffffffu) return in.fail(in.offset(), "malha grande demais");
    // Dense numbers (the usual case) are checked in a table of bits, others sorted.
    const std::vector<MeshElement>& els = mesh->elements;
    std::int64_t lo = els.empty() ? 0 : els[0].number, hi = lo;
    for (const MeshElement& e : els) {
        lo = std::min(lo, e.number);
        hi = std::max(hi, e.number);
    }
    std::int64_t twice = 0;
    bool repeated = false;
    const std::uint64_t span = static_cast<std::uint64_t>(hi) - static_cast<std::uint64_t>(lo);
    if (span < 8 * static_cast<std::uint64_t>(els.size()) + 1024) {
        std::vector<bool> seen(static_cast<std::size_t>(span) + 1);
        for (const MeshElement& e : els) {
            const std::size_t k = static_cast<std::size_t>(static_cast<std::uint64_t>(e.number) - static_cast<std::uint64_t>(lo));
            if (seen[k]) {
                twice = e.number;
                repeated = true;
                break;
            }
            seen[k] = true;
        }
    } else {
        std::vector<std::int64_t> numbers;
        numbers.reserve(els.size());
        for (const MeshElement& e : els) numbers.push_back(e.number);
        std::sort(numbers.begin(), numbers.end());
        const auto it = std::adjacent_find(numbers.begin(), numbers.end());
        repeated = it != numbers.end();
        if (repeated) twice = *it;
    }
    if (repeated)
        return in.fail(in.offset(), "o número de elemento " + std::to_string(twice) +
                                        " aparece duas vezes");
    mesh->elements.shrink_to_fit();
    mesh->refs.shrink_to_fit();
    return 1;
}

void mshCountSkipped(Mesh* mesh, int dim, std::int64_t count, const std::string& name) {
    switch (dim) {
        case 0: mesh->points += count; break;
        case 1: mesh->lines += count; break;
        case 3: mesh->solids += count; break;
        default: {
            mesh->otherPlane += count;
            const std::string list = "," + mesh->otherPlaneTypes + ",";
            if (list.find("," + name + ",") == std::string::npos)
                mesh->otherPlaneTypes += (mesh->otherPlaneTypes.empty() ? "" : ",") + name;
        }
    }
}
