// The probe's index. The parent element is cut into a fixed lattice of 8 x 8 squares or 64
// triangles (three halvings of the whole), and every piece on which the map is not certified
// nearly linear is halved again, down to three more levels while the index has room: a
// valid element is mostly left at the lattice, an element that folds is cut finer along the
// fold, where a query would otherwise cut the same pieces every time. The leaves are listed
// in every bin of a 16 x 16 grid over the union of their boxes that their box meets.
#include "element/probe/invmap_index.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "element/element.h"

namespace {

constexpr int kBaseDepth = 3;      // the fixed lattice: 8 pieces a side
constexpr int kBuildDepth = 6;     // uncertified pieces are cut down to this
constexpr int kMaxLeaves = 1024;   // pieces of the index at most
constexpr int kBins = 16;          // bins a side
// Every box is widened by this, times the size: twice the residual that counts as a root.
constexpr double kBoxMargin = 2e-9;

struct Index {
    int count = 0;                  // node count of the element indexed; 0 for none
    Node key[kShpMaxNodes];
    int usable = 0;                 // 0 when the map is not finite
    InvMap map;
    std::vector<InvPiece> leaves;
    double x0, x1, y0, y1;          // the union of the leaves' boxes
    double binW, binH;              // cut into kBins x kBins bins
    std::vector<int> binStart;      // bin b holds binItems[binStart[b] .. binStart[b + 1])
    std::vector<int> binItems;
};
Index idx;

// The bin of a coordinate within the union box, kBins - 1 at its far edge.
int binOf(double v, double v0, double w) {
    const double t = w > 0.0 ? (v - v0) / w : 0.0;
    return t >= kBins - 1 ? kBins - 1 : t > 0.0 ? static_cast<int>(t) : 0;
}

// Lays the bins over the union of the leaves' boxes and lists each leaf in every bin its box
// meets: a count per bin first, then the lists.
void binLeaves() {
    idx.x0 = idx.y0 = HUGE_VAL;
    idx.x1 = idx.y1 = -HUGE_VAL;
    for (const InvPiece& p : idx.leaves) {
        idx.x0 = std::min(idx.x0, p.box[0]), idx.x1 = std::max(idx.x1, p.box[1]);
        idx.y0 = std::min(idx.y0, p.box[2]), idx.y1 = std::max(idx.y1, p.box[3]);
    }
    idx.binW = (idx.x1 - idx.x0) / kBins;
    idx.binH = (idx.y1 - idx.y0) / kBins;
    std::vector<int> counts(kBins * kBins, 0);
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            idx.binStart.assign(kBins * kBins + 1, 0);
            for (int b = 0; b < kBins * kBins; ++b)
                idx.binStart[b + 1] = idx.binStart[b] + counts[b];
            idx.binItems.assign(idx.binStart.back(), 0);
            std::fill(counts.begin(), counts.end(), 0);
        }
        for (int k = 0; k < static_cast<int>(idx.leaves.size()); ++k) {
            const double* box = idx.leaves[k].box;
            const int i0 = binOf(box[0], idx.x0, idx.binW), i1 = binOf(box[1], idx.x0, idx.binW);
            const int j0 = binOf(box[2], idx.y0, idx.binH), j1 = binOf(box[3], idx.y0, idx.binH);
            for (int i = i0; i <= i1; ++i)
                for (int j = j0; j <= j1; ++j) {
                    const int b = i * kBins + j;
                    if (pass == 1) idx.binItems[idx.binStart[b] + counts[b]] = k;
                    ++counts[b];
                }
        }
    }
}

// Cuts the parent element into the leaves; 0 when a value is not finite.
int cut() {
    InvPiece root;
    if (!invPieceRoot(idx.map, &root)) return 0;
    std::vector<InvPiece> stack{root};
    while (!stack.empty()) {
        const InvPiece p = stack.back();
        stack.pop_back();
        const bool room = idx.leaves.size() + stack.size() + 4 <= kMaxLeaves;
        if (p.depth < kBaseDepth || (!p.certified && p.depth < kBuildDepth && room)) {
            InvPiece children[4];
            if (!invPieceSplit(idx.map, p, children)) return 0;
            stack.insert(stack.end(), children, children + 4);
        } else {
            idx.leaves.push_back(p);
        }
    }
    return 1;
}

}  // namespace

int invIndexUpdate(const ElementType* type) {
    if (idx.count == type->count &&
        std::memcmp(idx.key, elmNodes, sizeof(Node) * type->count) == 0)
        return idx.usable;
    idx.count = type->count;
    std::memcpy(idx.key, elmNodes, sizeof(Node) * type->count);
    idx.leaves.clear();
    idx.usable = invMapLoad(type, elmNodes, kBoxMargin, &idx.map) && cut();
    if (!idx.usable) idx.leaves.clear();
    binLeaves();
    return idx.usable;
}

const InvMap& invIndexMap() { return idx.map; }

void invIndexCandidates(double x, double y, std::vector<InvPiece>* out) {
    if (!(x >= idx.x0 && x <= idx.x1 && y >= idx.y0 && y <= idx.y1)) return;
    const int b = binOf(x, idx.x0, idx.binW) * kBins + binOf(y, idx.y0, idx.binH);
    for (int k = idx.binStart[b]; k < idx.binStart[b + 1]; ++k) {
        const InvPiece& p = idx.leaves[idx.binItems[k]];
        if (invPieceHolds(p, x, y)) out->push_back(p);
    }
}
