/*
 * Keeps one open mesh in globals, with its verdicts and order, and answers questions about the
 * element shown. A place in mssOrder leads to an element index, and that index to its verdict,
 * references and nodes. mssOpen replaces the whole state and mssShow or mssShowing then sets the
 * place; until that is done, queries on the shown element give empty results. The neighbour list
 * is worked out when asked for and reused while the element stays the same.
 */
#include "mesh/meshsession.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "element/numtext.h"
#include "mesh/meshnode.h"

Mesh mssMesh;
std::vector<MeshVerdict> mssResults;
std::vector<std::int32_t> mssOrder;
int mssPosition = -1;
std::string mssElementFile;

namespace {

// The proposed files of the elements shown since the mesh was opened, with their places.
std::vector<std::pair<std::string, int>> mssShown;

// The neighbours of the element shown, found once per element.
std::vector<std::int32_t> mssNear;
// The element that mssNear belongs to. -1 goes with an empty list, so a call while nothing is
// shown returns at once without neighbours.
std::int32_t mssNearOf = -1;

std::string baseName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int mssOpen(const std::string& path, std::string* error) {
    Mesh mesh;
    if (!mshRead(path, &mesh, error)) return 0;
    // Checked before the move below empties the local mesh; the globals change only once the read
    // has succeeded.
    mssResults = mckCheck(mesh);
    mssOrder = mckWorstFirst(mssResults);
    mssMesh = std::move(mesh);
    mssPosition = -1;
    mssElementFile.clear();
    mssShown.clear();
    mssNear.clear();
    // The neighbour cache is keyed by index alone, and the same index in the new mesh is another
    // element.
    mssNearOf = -1;
    return 1;
}

void mssClose() {
    mssMesh = Mesh{};
    mssResults.clear();
    mssOrder.clear();
    mssPosition = -1;
    mssElementFile.clear();
    mssShown.clear();
    mssNear.clear();
    mssNearOf = -1;
}

std::int32_t mssElementAt(int position) {
    return position >= 0 && static_cast<std::size_t>(position) < mssOrder.size()
               ? mssOrder[static_cast<std::size_t>(position)]
               : -1;
}

std::string mssShow(int position) {
    const std::int32_t e = mssElementAt(position);
    if (e < 0) return "";
    mssPosition = position;
    std::string stem = mssMesh.path;
    const std::size_t slash = stem.find_last_of('/');
    const std::size_t dot = stem.find_last_of('.');
    // A dot counts only after the last slash, so one in a folder's name is left alone: for element
    // 193, a.b/malha.msh and a.b/malha both give a.b/malha-193.dat.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) stem.resize(dot);
    mssElementFile = stem + "-" + std::to_string(mssMesh.elements[static_cast<std::size_t>(e)].number) + ".dat";
    mssShown.emplace_back(mssElementFile, position);
    return mssElementFile;
}

int mssShowing(const std::string& historyFile) {
    if (historyFile.empty()) return 0;
    if (mssPosition >= 0 && historyFile == mssElementFile) return 1;
    // Newest first, so a file shown more than once gives its latest place. A match moves
    // mssPosition, and with it what the other queries refer to; without a match nothing changes.
    for (auto it = mssShown.rbegin(); it != mssShown.rend(); ++it)
        if (it->first == historyFile) {
            mssPosition = it->second;
            mssElementFile = it->first;
            return 1;
        }
    return 0;
}

std::string mssElementName() {
    const std::int32_t e = mssElementAt(mssPosition);
    if (e < 0) return "";
    return baseName(mssMesh.path) + ": elemento " +
           std::to_string(mssMesh.elements[static_cast<std::size_t>(e)].number);
}

std::string mssRowText(int position) {
    const std::int32_t e = mssElementAt(position);
    if (e < 0) return "";
    const MeshVerdict& v = mssResults[static_cast<std::size_t>(e)];
    char buf[160];
    // The temporary string from numFormat lives until the whole call ends, so its c_str() stays
    // good. The range is appended to row afterwards, outside the fixed buffer.
    std::snprintf(buf, sizeof buf, "%s %10lld  %-3s  %-13s  mín/máx %-12s", v.verdict == kBdsValid ? " " : "✗",
                  static_cast<long long>(mssMesh.elements[static_cast<std::size_t>(e)].number),
                  mshType(mssMesh, static_cast<std::size_t>(e)).name, mckVerdictWord(v.verdict),
                  v.hasRatio ? numFormat(v.ratio, 4).c_str() : "—");
    std::string row = buf;
    if (v.inRange) row += "  det J " + numFormat(v.lower, 4) + " a " + numFormat(v.upper, 4);
    return row;
}

const std::vector<std::int32_t>& mssNeighbours() {
    const std::int32_t e = mssElementAt(mssPosition);
    if (e == mssNearOf) return mssNear;
    mssNear.clear();
    mssNearOf = e;
    if (e < 0) return mssNear;
    const MeshElement& me = mssMesh.elements[static_cast<std::size_t>(e)];
    const int count = shpTypes[me.type].count;
    const std::int32_t* mine = &mssMesh.refs[static_cast<std::size_t>(me.first)];
    // Goes through the whole mesh, as no adjacency is kept here; the test on mssNearOf above saves
    // repeating it for the same element.
    for (std::size_t k = 0; k < mssMesh.elements.size(); ++k) {
        if (static_cast<std::int32_t>(k) == e) continue;
        const MeshElement& o = mssMesh.elements[k];
        const std::int32_t* theirs = &mssMesh.refs[static_cast<std::size_t>(o.first)];
        const int n = shpTypes[o.type].count;
        bool shares = false;
        for (int i = 0; i < n && !shares; ++i)
            shares = std::find(mine, mine + count, theirs[i]) != mine + count;
        if (shares) mssNear.push_back(static_cast<std::int32_t>(k));
    }
    return mssNear;
}

std::int64_t mssNodeNumber(int k) {
    const std::int32_t e = mssElementAt(mssPosition);
    if (e < 0) return 0;
    const MeshElement& me = mssMesh.elements[static_cast<std::size_t>(e)];
    if (k < 0 || k >= shpTypes[me.type].count) return 0;
    // An element's nodes lie in refs from first on: with first 12 and k 2, the node is refs[14].
    return mssMesh.nodes[static_cast<std::size_t>(mssMesh.refs[static_cast<std::size_t>(me.first + k)])].number;
}

int mssNodeSites(int k, const Node* nodes, MeshNodeSites* out) {
    const std::int32_t e = mssElementAt(mssPosition);
    if (e < 0) return 0;
    const MeshElement& me = mssMesh.elements[static_cast<std::size_t>(e)];
    const int count = shpTypes[me.type].count;
    if (k < 0 || k >= count) return 0;
    const std::int32_t* mine = &mssMesh.refs[static_cast<std::size_t>(me.first)];
    const std::int32_t n = mine[k];
    // The neighbours are enough to search, since an element holding n shares it with the one
    // shown. build keeps this order, so site 0 is the element shown.
    std::vector<std::int32_t> holding{e};
    for (std::int32_t o : mssNeighbours()) {
        const MeshElement& oe = mssMesh.elements[static_cast<std::size_t>(o)];
        const std::int32_t* theirs = &mssMesh.refs[static_cast<std::size_t>(oe.first)];
        if (std::find(theirs, theirs + shpTypes[oe.type].count, n) != theirs + shpTypes[oe.type].count)
            holding.push_back(o);
    }
    if (!out->build(mssMesh, n, holding.data(), static_cast<int>(holding.size()))) return 0;
    // Must follow build, which fills the sites from the mesh: the edited positions then replace
    // those, in the neighbours as well.
    out->place(mine, count, nodes);
    return out->count();
}
