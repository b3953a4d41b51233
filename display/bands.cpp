// The band-fill engine: clips one polygon at a time into the value bands between N + 1
// levels by walking its boundary, and fills each band's part in that band's colour.
#include <algorithm>
#include <memory>
#include <vector>

#include "display/bands.h"

int bndNumBands = 0;
const draw::Color* bndBandColors = nullptr;
const double* bndBandLevels = nullptr;
const BandList* bndLists = nullptr;
BandCursor bndFirst = {0.0, 0.0, 0.0, 0, 0};
BandCursor bndLast = {0.0, 0.0, 0.0, 0, 0};
int bndFirstPending = 1;

namespace {

// Points are handed out from fixed-size chunks that are kept from one polygon to the next, so
// that clipping a cell allocates nothing once the pool has grown to the largest cell seen.
// Chunks never move, so the links between points stay valid while the pool grows.
class PointPool {
public:
    BandPoint* take() {
        if (next_ == end_) nextChunk();
        return next_++;
    }
    // Every point handed out is free again; the next take hands out the first chunk's first
    // point without looking for a chunk.
    void recycle() {
        chunk_ = 0;
        if (chunks_.empty()) {
            next_ = end_ = nullptr;
        } else {
            next_ = chunks_[0].get();
            end_ = next_ + kChunk;
        }
    }
    void release() {
        chunks_.clear();
        recycle();
    }

private:
    static constexpr std::size_t kChunk = 256;

    void nextChunk() {
        if (next_ != nullptr) ++chunk_;
        if (chunk_ == chunks_.size()) chunks_.push_back(std::make_unique<BandPoint[]>(kChunk));
        next_ = chunks_[chunk_].get();
        end_ = next_ + kChunk;
    }

    std::vector<std::unique_ptr<BandPoint[]>> chunks_;
    std::size_t chunk_ = 0;      // the chunk next_ points into
    BandPoint* next_ = nullptr;  // next free point, null while there is no chunk
    BandPoint* end_ = nullptr;
};

// The engine's tables and points; bndBandColors, bndBandLevels and bndLists point into them.
std::vector<draw::Color> colors;
std::vector<double> levels;
std::vector<BandList> lists;
PointPool points;

// Lists outside usedLo .. usedHi are empty, so that clearing and drawing look at the few
// lists a polygon reached rather than at all of them.
int usedLo = 0;
int usedHi = -1;

inline void bndAppendPoint(int list, double x, double y) {
    BandPoint* p = points.take();
    p->next = nullptr;
    p->x = x;
    p->y = y;
    BandList& l = lists[static_cast<std::size_t>(list)];
    if (l.tail != nullptr) {
        l.tail->next = p;
    } else {
        l.head = p;
    }
    l.tail = p;
    ++l.count;
    usedLo = std::min(usedLo, list);
    usedHi = std::max(usedHi, list);
}

struct Bands {
    int lower;
    int upper;
};

// bndClassify's answer, returned by value so that a cursor can be built from it in
// registers.
inline Bands classify(double value) {
    const int n = bndNumBands;
    const double* lv = levels.data();
    int i = 0;
    while (i <= n && value > lv[i]) ++i;
    return {i, (i <= n && !(value < lv[i])) ? i + 1 : i};
}

// Sets a cursor field by field from values at hand: copying a whole cursor just built on the
// stack would read it back in wider pieces than it was written in, which stalls.
inline void setCursor(BandCursor& to, double x, double y, double value, int lower, int upper) {
    to.x = x;
    to.y = y;
    to.value = value;
    to.lower = lower;
    to.upper = upper;
}

// The point where the segment from p toward c reaches `level`, interpolated from p.
void bndInterpolate(const BandCursor& p, const BandCursor& c, double level, double* x,
                    double* y) {
    const double t = (level - p.value) / (c.value - p.value);
    *x = (c.x - p.x) * t + p.x;
    *y = (c.y - p.y) * t + p.y;
}

// Whether the segment from p to c crosses a level that p does not lie on, and which: the
// level above p's bands (going up) or below them (going down); -1 when none is crossed.
inline int nextCrossing(const BandCursor& p, const BandCursor& c) {
    const bool up = (c.upper > p.lower) & (c.lower > p.upper);   // & and ?: keep it branch-free
    const bool down = c.upper < p.lower;
    return up ? p.upper : (down ? p.lower - 1 : -1);
}

// Emits the level crossings between bndLast and c, in the order the segment meets them; each
// crossing goes to the band below and the band above its level and becomes bndLast. The band
// numbers of bndLast move strictly toward c's, so the loop ends.
void bndCrossLevels(const BandCursor& c) {
    for (;;) {
        const BandCursor& p = bndLast;
        const int k = nextCrossing(p, c);
        if (k < 0) return;
        const double level = bndBandLevels[k];
        double x;
        double y;
        bndInterpolate(p, c, level, &x, &y);
        bndAppendPoint(k, x, y);
        bndAppendPoint(k + 1, x, y);
        setCursor(bndLast, x, y, level, k, k + 1);
    }
}

void publish() {
    bndBandColors = colors.empty() ? nullptr : colors.data();
    bndBandLevels = levels.empty() ? nullptr : levels.data();
    bndLists = lists.empty() ? nullptr : lists.data();
}

}  // namespace

void bndSetNumBands(int n) {
    if (n < 1) return;
    const auto count = static_cast<std::size_t>(n);
    points.release();
    colors = std::vector<draw::Color>(count, 0);
    levels = std::vector<double>(count + 1, 0.0);
    lists = std::vector<BandList>(count + 2, BandList{nullptr, nullptr, 0});
    usedLo = n + 1;
    usedHi = -1;
    bndNumBands = n;
    publish();
}

void bndClearLists() {
    for (int b = usedLo; b <= usedHi; ++b) {
        lists[static_cast<std::size_t>(b)] = BandList{nullptr, nullptr, 0};
    }
    usedLo = bndNumBands + 1;
    usedHi = -1;
    points.recycle();
}

void bndSetColors(const draw::Color* values) {
    if (bndNumBands < 1) return;
    std::copy(values, values + bndNumBands, colors.begin());
}

void bndSetLevels(const double* values) {
    if (bndNumBands < 1) return;
    std::copy(values, values + bndNumBands + 1, levels.begin());
}

void bndBeginPolygon() {
    if (bndNumBands < 1) return;
    bndFirstPending = 1;
    bndClearLists();
}

// The search stops at the first level the value does not exceed; a value that does not
// compare with the levels (NaN) therefore stops at level 0 and counts as lying on it.
void bndClassify(double value, int* lower, int* upper) {
    if (bndNumBands < 1) {
        *lower = 0;
        *upper = 0;
        return;
    }
    const Bands b = classify(value);
    *lower = b.lower;
    *upper = b.upper;
}

void bndAddVertex(double x, double y, double value) {
    if (bndNumBands < 1) return;
    const Bands b = classify(value);
    const BandCursor c = {x, y, value, b.lower, b.upper};
    if (bndFirstPending) {
        setCursor(bndFirst, x, y, value, b.lower, b.upper);
        bndFirstPending = 0;
    } else if (nextCrossing(bndLast, c) >= 0) {
        bndCrossLevels(c);   // most segments of a fine grid cross no level
    }
    bndAppendPoint(c.upper, x, y);
    if (c.lower != c.upper) bndAppendPoint(c.lower, x, y);
    setCursor(bndLast, x, y, value, b.lower, b.upper);
}

// Closes the boundary back to the first vertex; the first vertex is not appended again, each
// list closes implicitly from its last point to its first.
void bndEndPolygon() {
    if (bndNumBands < 1) return;
    if (bndFirstPending) return;  // no vertex since bndBeginPolygon
    bndCrossLevels(bndFirst);
}

// Lists 0 and N + 1 lie outside the levels and are never drawn; a band met in fewer than
// three points covers no area.
void bndDrawBands() {
    const int last = std::min(usedHi, bndNumBands);
    for (int b = std::max(usedLo, 1); b <= last; ++b) {
        const BandList& l = bndLists[b];
        if (l.count < 3) continue;
        draw::setForeground(bndBandColors[b - 1]);
        draw::begin(draw::Figure::Fill);
        for (const BandPoint* p = l.head; p != nullptr; p = p->next) draw::vertex(p->x, p->y);
        draw::end();
    }
}
