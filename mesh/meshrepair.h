// The repair of a mesh by single-node moves: for every element that is not valid, each of its
// nodes is tried at its best position over the element and the valid elements holding the node
// (mndBestPosition), and the best such move that makes the element valid is made. A move that
// would make a valid element not valid is never made: each is checked, before it is kept, with
// the certified verdict of every element holding the node (mckCheckElement).
#pragma once

#include <cstdint>
#include <vector>

#include "mesh/meshcheck.h"
#include "mesh/meshwrite.h"

struct Mesh;

enum MrpOutcome {
    kMrpFixed,        // a move of one of its nodes made it valid
    kMrpFixedAlong,   // the move made for another element made it valid too
    kMrpNoRegion,     // proven: no position of any one of its nodes makes it valid with the
                      // valid elements holding that node still valid
    kMrpNotFound,     // no such position was certified within the work allowed
};

struct MrpElement {
    std::int32_t element;   // index into Mesh::elements
    int outcome;            // a MrpOutcome
    std::int32_t node;      // fixed: the node moved (index into Mesh::nodes); else -1
    MeshVerdict before, after;
};

struct MrpReport {
    std::vector<MrpElement> elements;   // one per element not valid before, worst first
    std::vector<MeshMove> moves;        // the nodes moved, each once, at their last position
};

// Repairs mesh in place (its nodes' x and y), verdicts being mckCheck's results for it, which
// are kept up to date; the report into *out. The candidates of the elements are sought on
// threads workers (0: one per core), the moves made one at a time, worst element first. The
// work is bounded (each search's is, mndBestPosition).
void mrpRepair(Mesh* mesh, std::vector<MeshVerdict>* verdicts, MrpReport* out, int threads = 0);
