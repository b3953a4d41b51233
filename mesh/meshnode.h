// A node of a mesh is one node: the elements that hold it, the positions of it that keep every
// one of them valid (the intersection of its regions in each, element/region/region.h), and
// the position among those where the worst of them is best.
#pragma once

#include <cstdint>
#include <vector>

#include "element/element.h"
#include "element/region/region.h"

struct Mesh;

// For every node, the elements holding it: those of node n are elements[first[n]] up to
// elements[first[n + 1]], in the mesh's order, each once. Eight bytes per node and four per
// reference.
struct MeshAdjacency {
    std::vector<std::int32_t> first;
    std::vector<std::int32_t> elements;
};

void mndAdjacency(const Mesh& mesh, MeshAdjacency* out);
// The count of elements holding node n, and a pointer to the first of them.
int mndElementsOf(const MeshAdjacency& adjacency, std::int32_t n, const std::int32_t** elements);

// Node n as it stands in the given elements of the mesh (each must hold it): their nodes and
// which of them n is, so that the region's routines take them as sites (RgnSite).
class MeshNodeSites {
public:
    // Returns 0 when an element does not hold n, or holds it more than once (a degenerate
    // element, whose nodes would not move as one), or for no element.
    int build(const Mesh& mesh, std::int32_t n, const std::int32_t* elements, int count);
    // Puts the mesh's nodes refs[0..count) at `at`, in every element held that holds them: the
    // nodes of an element being edited, as its neighbours see them.
    void place(const std::int32_t* refs, int count, const Node* at);
    const RgnSite* sites() const { return sites_.data(); }
    int count() const { return static_cast<int>(sites_.size()); }

private:
    struct Held {
        Node nodes[kShpMaxNodes];
        const std::int32_t* refs;
    };
    std::vector<Held> held_;
    std::vector<RgnSite> sites_;
};

// The region of node n over every element holding it (rgnComputeOver), into *out; *count
// (when not null) the number of those elements. Returns out->ok: 0 for a node that no element
// holds, one held twice by an element, or a region that cannot be computed.
int mndNodeRegion(const Mesh& mesh, const MeshAdjacency& adjacency, std::int32_t n,
                  NodeRegion* out, int* count = nullptr);

// The best position of node n over the given elements (rgnBestPositionOver), or over every
// element holding it when elements is null. Returns 0 as rgnBestPositionOver does, and for
// the faults of MeshNodeSites::build.
int mndBestPosition(const Mesh& mesh, const MeshAdjacency& adjacency, std::int32_t n, double* x,
                    double* y, double* ratio, int* limited = nullptr,
                    const std::int32_t* elements = nullptr, int count = 0);
