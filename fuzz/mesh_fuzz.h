// The mesh readers' fuzz targets: any bytes are read as a mesh file of the given name, and the
// reader's promises are checked afterwards; a broken promise aborts so that the fuzzer keeps
// the input. A failed read leaves the mesh given untouched and says where; a successful one
// gives elements of the program's types whose nodes are nodes of the file, in one plane.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "mesh/mesh.h"

inline void meshFuzzCheck(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "mesh fuzz: broken promise: %s\n", what);
        std::abort();
    }
}

inline void meshFuzzOne(const char* name, const std::uint8_t* data, std::size_t size) {
    Mesh mesh;
    mesh.points = -7;   // a mark that a failed read must leave
    std::string error;
    const int ok = mshReadBytes(name, reinterpret_cast<const char*>(data), size, &mesh, &error);
    if (!ok) {
        meshFuzzCheck(mesh.points == -7 && mesh.nodes.empty() && mesh.elements.empty(),
                      "a failed read changed the mesh");
        meshFuzzCheck(error.rfind("linha ", 0) == 0 || error.rfind("byte ", 0) == 0,
                      "the fault names no line or byte");
        return;
    }
    meshFuzzCheck(error.empty(), "a read that succeeded reported a fault");
    meshFuzzCheck(mesh.points >= 0 && mesh.lines >= 0 && mesh.solids >= 0 && mesh.otherPlane >= 0,
                  "negative counts");
    std::size_t refs = 0;
    for (std::size_t k = 0; k < mesh.elements.size(); ++k) {
        const MeshElement& e = mesh.elements[k];
        meshFuzzCheck(e.type >= 0 && e.type < shpNumTypes, "an element of no type");
        meshFuzzCheck(e.first == static_cast<int>(refs), "the elements' nodes are not in order");
        const int count = shpTypes[e.type].count;
        for (int i = 0; i < count; ++i) {
            const std::int32_t r = mesh.refs[refs + static_cast<std::size_t>(i)];
            meshFuzzCheck(r >= 0 && static_cast<std::size_t>(r) < mesh.nodes.size(), "a node out of range");
            const MeshNode& n = mesh.nodes[static_cast<std::size_t>(r)];
            meshFuzzCheck(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z),
                          "a coordinate that is no finite number");
        }
        refs += static_cast<std::size_t>(count);
        Node nodes[kShpMaxNodes];
        mshElementNodes(mesh, k, nodes);
    }
    meshFuzzCheck(refs == mesh.refs.size(), "node references left over");
    for (const MeshNode& n : mesh.nodes)
        meshFuzzCheck(n.offset >= 0 && static_cast<std::size_t>(n.offset) < size, "a node's offset outside the file");
}
