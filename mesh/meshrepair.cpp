/*
 * Tries to make invalid elements valid by moving one node at a time, in two phases. Workers first
 * search candidate positions for the targets against the unchanged mesh, which they only read;
 * then one thread tries the moves on the mesh itself and keeps or undoes each. A kept move updates
 * the verdicts and marks the elements around the node, so that a later target with a candidate
 * near it is searched again. The adjacency is built once, because moves change coordinates and not
 * references.
 */
#include "mesh/meshrepair.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "element/certify/bounds.h"
#include "mesh/mesh.h"
#include "mesh/meshnode.h"

namespace {

struct Candidate {
    std::int32_t node;
    double x, y, ratio;
};

struct Sought {
    std::vector<Candidate> candidates;   // best ratio first
    bool allEmpty = true;                // every node's region proven empty
};

bool valid(const MeshVerdict& v) { return v.verdict == kBdsValid; }

// The element e and the valid elements holding node n.
void constraints(const MeshAdjacency& adjacency, const std::vector<MeshVerdict>& verdicts,
                 std::int32_t e, std::int32_t n, std::vector<std::int32_t>* out) {
    // Invalid elements other than e put no limit on the move. For e = 4 on a node also held by 7
    // (valid) and 9 (not valid), the list is 4, 7.
    out->assign(1, e);
    const std::int32_t* held;
    const int count = mndElementsOf(adjacency, n, &held);
    for (int i = 0; i < count; ++i)
        if (held[i] != e && valid(verdicts[static_cast<std::size_t>(held[i])])) out->push_back(held[i]);
}

// The best position of node n for element e and the valid elements holding n. Returns 1 with
// it; 0 with *empty 1 when their region is proven empty.
int seek(const Mesh& mesh, const MeshAdjacency& adjacency, const std::vector<MeshVerdict>& verdicts,
         std::int32_t e, std::int32_t n, Candidate* c, bool* empty) {
    thread_local std::vector<std::int32_t> over;
    constraints(adjacency, verdicts, e, n, &over);
    *empty = false;
    MeshNodeSites sites;
    // *empty stays false on this failure and the next: a region that could not be computed proves
    // nothing, and seekAll must not count it as proof.
    if (!sites.build(mesh, n, over.data(), static_cast<int>(over.size()))) return 0;
    NodeRegion region;
    if (!rgnComputeOver(sites.sites(), sites.count(), &region)) return 0;
    if (region.empty) {
        *empty = true;
        return 0;
    }
    c->node = n;
    return rgnBestPositionOver(sites.sites(), sites.count(), &c->x, &c->y, &c->ratio);
}

Sought seekAll(const Mesh& mesh, const MeshAdjacency& adjacency,
               const std::vector<MeshVerdict>& verdicts, std::int32_t e) {
    Sought s;
    const int count = mshType(mesh, static_cast<std::size_t>(e)).count;
    const std::int32_t* refs = mesh.refs.data() + mesh.elements[static_cast<std::size_t>(e)].first;
    for (int i = 0; i < count; ++i) {
        if (std::find(refs, refs + i, refs[i]) != refs + i) continue;
        Candidate c;
        bool empty = false;
        if (seek(mesh, adjacency, verdicts, e, refs[i], &c, &empty)) s.candidates.push_back(c);
        s.allEmpty = s.allEmpty && empty;
    }
    // Stable, so that equal ratios keep the element's node order and the choice is repeatable.
    std::stable_sort(s.candidates.begin(), s.candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.ratio > b.ratio; });
    return s;
}

}  // namespace

void mrpRepair(Mesh* mesh, std::vector<MeshVerdict>* verdicts, MrpReport* out, int threads) {
    *out = MrpReport{};
    MeshAdjacency adjacency;
    mndAdjacency(*mesh, &adjacency);
    std::vector<std::int32_t> targets;
    for (std::int32_t e : mckWorstFirst(*verdicts))
        if (!valid((*verdicts)[static_cast<std::size_t>(e)])) targets.push_back(e);
    std::vector<MeshVerdict> before(targets.size());
    for (std::size_t t = 0; t < targets.size(); ++t) before[t] = (*verdicts)[static_cast<std::size_t>(targets[t])];
    // The candidates of every element, on the mesh as it is, in parallel.
    std::vector<Sought> sought(targets.size());
    // hardware_concurrency may return 0, hence the floor of 1. With the cap that follows, three
    // targets on eight cores use three threads.
    if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    threads = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(threads), targets.size()));
    std::atomic<std::size_t> next{0};
    auto work = [&]() {
        // fetch_add gives each index to one worker, and each result has its own slot, so no lock
        // is needed.
        for (std::size_t t; (t = next.fetch_add(1)) < targets.size();)
            sought[t] = seekAll(*mesh, adjacency, *verdicts, targets[t]);
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(work);
    // The calling thread works too, which is why the pool starts at 1. The join must come before
    // the first move writes to the mesh.
    work();
    for (std::thread& t : pool) t.join();

    // The moves, one at a time. Elements near a move made since are sought again.
    std::vector<char> touched(mesh->elements.size(), 0);
    std::vector<std::int32_t> movedBy(mesh->elements.size(), -1);
    // Tells whether an element holding n has had a node moved, which changes the constraints that
    // n's candidate was computed from.
    const auto near = [&](std::int32_t n) {
        const std::int32_t* held;
        const int count = mndElementsOf(adjacency, n, &held);
        for (int i = 0; i < count; ++i)
            if (touched[static_cast<std::size_t>(held[i])]) return true;
        return false;
    };
    for (std::size_t t = 0; t < targets.size(); ++t) {
        const std::int32_t e = targets[t];
        MrpElement r{e, kMrpNotFound, -1, before[t], {}};
        if (valid((*verdicts)[static_cast<std::size_t>(e)])) {
            r.outcome = kMrpFixedAlong;
            r.node = movedBy[static_cast<std::size_t>(e)];
            out->elements.push_back(r);
            continue;
        }
        Sought& s = sought[t];
        bool again = false;
        for (const Candidate& c : s.candidates) again = again || near(c.node);
        if (again) s = seekAll(*mesh, adjacency, *verdicts, e);
        for (const Candidate& c : s.candidates) {
            MeshNode& node = mesh->nodes[static_cast<std::size_t>(c.node)];
            const double oldX = node.x, oldY = node.y;
            node.x = c.x, node.y = c.y;
            const std::int32_t* held;
            const int count = mndElementsOf(adjacency, c.node, &held);
            std::vector<MeshVerdict> now(static_cast<std::size_t>(count));
            bool keeps = true;
            // The node is already at its new place, since the check reads the mesh. e and the
            // elements valid before must pass; others may stay invalid. The loop stops at the
            // first refusal and leaves the rest of now unset, so now is used only when keeps is
            // true.
            for (int i = 0; i < count && keeps; ++i) {
                const std::size_t h = static_cast<std::size_t>(held[i]);
                now[static_cast<std::size_t>(i)] = mckCheckElement(*mesh, h);
                const bool was = valid((*verdicts)[h]) || held[i] == e;
                keeps = !was || valid(now[static_cast<std::size_t>(i)]);
            }
            if (!keeps) {
                node.x = oldX, node.y = oldY;
                continue;
            }
            for (int i = 0; i < count; ++i) {
                const std::size_t h = static_cast<std::size_t>(held[i]);
                // Has to come before the old verdict is overwritten: the change from invalid to
                // valid is what a later target reports as fixed along.
                if (!valid((*verdicts)[h]) && valid(now[static_cast<std::size_t>(i)])) movedBy[h] = c.node;
                (*verdicts)[h] = now[static_cast<std::size_t>(i)];
                touched[h] = 1;
            }
            r.outcome = kMrpFixed;
            r.node = c.node;
            // A node moved again keeps its first origin, which mwrPatch compares with the file: x
            // going from 1.0 to 1.2 and then to 1.3 is one entry, 1.3 from 1.0.
            auto m = std::find_if(out->moves.begin(), out->moves.end(),
                                  [&c](const MeshMove& mv) { return mv.node == c.node; });
            if (m == out->moves.end()) out->moves.push_back(MeshMove{c.node, c.x, c.y, oldX, oldY});
            else m->x = c.x, m->y = c.y;
            break;
        }
        if (r.outcome != kMrpFixed && s.allEmpty) r.outcome = kMrpNoRegion;
        out->elements.push_back(r);
    }
    // Filled last, since a later move can change the verdict of an element already reported.
    for (MrpElement& r : out->elements) r.after = (*verdicts)[static_cast<std::size_t>(r.element)];
}
