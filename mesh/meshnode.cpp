/*
 * Turns the mesh's references from elements to nodes round into a list of elements for each node,
 * and hands the elements around one node to the region routines as sites. The lists depend on
 * references alone, so they stay right while nodes only move. A query takes its elements from
 * those lists or from its caller, has MeshNodeSites::build gather their nodes, and passes the
 * sites on. Positions are taken at build, so a node moved in the mesh afterwards needs a new
 * build.
 */
#include "mesh/meshnode.h"

#include "mesh/mesh.h"

void mndAdjacency(const Mesh& mesh, MeshAdjacency* out) {
    const std::size_t nodes = mesh.nodes.size();
    out->first.assign(nodes + 1, 0);
    out->elements.clear();
    // Counts, then places: an element holding a node twice is listed once.
    const auto each = [&mesh](auto&& visit) {
        for (std::size_t e = 0; e < mesh.elements.size(); ++e) {
            const int count = mshType(mesh, e).count;
            const std::int32_t* refs = mesh.refs.data() + mesh.elements[e].first;
            for (int i = 0; i < count; ++i) {
                bool seen = false;
                for (int j = 0; j < i && !seen; ++j) seen = refs[j] == refs[i];
                if (!seen) visit(refs[i], static_cast<std::int32_t>(e));
            }
        }
    };
    // Counts go one slot late, at n + 1, so that the running sum below leaves in first[n] the
    // place where node n begins. With three nodes and elements {0, 1} and {1, 2}, first goes from
    // 0 1 2 1 to 0 1 3 4, and node 1 owns places 1 and 2.
    each([out](std::int32_t n, std::int32_t) { ++out->first[static_cast<std::size_t>(n) + 1]; });
    for (std::size_t n = 0; n < nodes; ++n) out->first[n + 1] += out->first[n];
    out->elements.resize(static_cast<std::size_t>(out->first[nodes]));
    std::vector<std::int32_t> next(out->first.begin(), out->first.end() - 1);
    // next holds the free place of each node, so first stays intact; e rises through the pass,
    // which keeps each list in mesh order.
    each([out, &next](std::int32_t n, std::int32_t e) {
        out->elements[static_cast<std::size_t>(next[static_cast<std::size_t>(n)]++)] = e;
    });
}

int mndElementsOf(const MeshAdjacency& adjacency, std::int32_t n, const std::int32_t** elements) {
    if (n < 0 || static_cast<std::size_t>(n) + 1 >= adjacency.first.size()) {
        *elements = nullptr;
        return 0;
    }
    const std::int32_t first = adjacency.first[static_cast<std::size_t>(n)];
    *elements = adjacency.elements.data() + first;
    return adjacency.first[static_cast<std::size_t>(n) + 1] - first;
}

int MeshNodeSites::build(const Mesh& mesh, std::int32_t n, const std::int32_t* elements,
                         int count) {
    // Sized before the loop because the sites point into held_: growing it later would leave them
    // dangling.
    held_.resize(static_cast<std::size_t>(count));
    sites_.clear();
    for (int i = 0; i < count; ++i) {
        const std::size_t e = static_cast<std::size_t>(elements[i]);
        const ElementType* type = &mshType(mesh, e);
        const std::int32_t* refs = mesh.refs.data() + mesh.elements[e].first;
        int k = -1;
        for (int j = 0; j < type->count; ++j) {
            if (refs[j] != n) continue;
            // A failure can leave the sites of earlier elements behind, so the result has to be
            // checked before sites() is used.
            if (k >= 0) return 0;
            k = j;
        }
        if (k < 0) return 0;
        mshElementNodes(mesh, e, held_[static_cast<std::size_t>(i)].nodes);
        held_[static_cast<std::size_t>(i)].refs = refs;
        sites_.push_back(RgnSite{type, held_[static_cast<std::size_t>(i)].nodes, k});
    }
    return count > 0;
}

void MeshNodeSites::place(const std::int32_t* refs, int count, const Node* at) {
    for (std::size_t i = 0; i < sites_.size(); ++i)
        for (int j = 0; j < sites_[i].type->count; ++j)
            for (int m = 0; m < count; ++m)
                if (held_[i].refs[j] == refs[m]) held_[i].nodes[j] = at[m];
}

int mndNodeRegion(const Mesh& mesh, const MeshAdjacency& adjacency, std::int32_t n,
                  NodeRegion* out, int* count) {
    *out = NodeRegion{};
    const std::int32_t* elements;
    const int held = mndElementsOf(adjacency, n, &elements);
    if (count != nullptr) *count = held;
    MeshNodeSites sites;
    if (!sites.build(mesh, n, elements, held)) return 0;
    return rgnComputeOver(sites.sites(), sites.count(), out);
}

int mndBestPosition(const Mesh& mesh, const MeshAdjacency& adjacency, std::int32_t n, double* x,
                    double* y, double* ratio, int* limited, const std::int32_t* elements,
                    int count) {
    if (limited != nullptr) *limited = 0;
    // With no list given, the caller's count is ignored and replaced.
    if (elements == nullptr) count = mndElementsOf(adjacency, n, &elements);
    MeshNodeSites sites;
    if (!sites.build(mesh, n, elements, count)) return 0;
    return rgnBestPositionOver(sites.sites(), sites.count(), x, y, ratio, limited);
}
