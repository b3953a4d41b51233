// Scanline fill of polygons, lines stepped one pixel at a time, rectangles and single pixels,
// written straight into an image's pixels. Each routine clips to the drawable rectangle
// before it touches a pixel, so that a figure reaching far outside costs no more than its
// visible part. Working space is kept from one figure to the next.
#include "draw/raster_impl.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

#include "draw/vector_state.h"
#include "gui/canvas_surface.h"

namespace draw {
namespace detail {
namespace {

template <bool Xor>
inline void put(std::uint32_t& pixel, std::uint32_t color) {
    if (Xor) pixel ^= color;
    else pixel = color;
}

template <bool Xor>
void span(std::uint32_t* row, int x0, int x1, std::uint32_t color) {
    for (int x = x0; x <= x1; ++x) put<Xor>(row[x], color);
}

// ---- Polygons ------------------------------------------------------------------------------

// A non-horizontal edge, top end first, crossing rows ytop .. ybot - 1 at their centres.
struct Edge {
    int ytop, ybot;
    double x;       // where it crosses the centre of row ytop
    double slope;   // columns per row
};

std::vector<Edge> edges;
std::vector<double> crossings;

// The smallest integer not below v (|v| well within the range of int).
inline int ceilToInt(double v) {
    assert(std::fabs(v) < 2147483647.0);
    const int t = static_cast<int>(v);
    return t < v ? t + 1 : t;
}

// An edge is always set up from its top end, whichever polygon lists it and in whichever
// direction, so that two polygons sharing it compute the very same crossings.
std::size_t collectEdges(const QPoint* p, std::size_t n, int* ylo, int* yhi) {
    if (edges.size() < n) edges.resize(n);
    Edge* out = edges.data();
    std::size_t count = 0;
    int lo = INT_MAX, hi = INT_MIN;
    // Without branches: edge directions come in no predictable order. A horizontal edge is
    // written but not counted; its row range lies within its neighbours'.
    for (std::size_t i = 0; i < n; ++i) {
        const QPoint a = p[i], b = p[i + 1 == n ? 0 : i + 1];
        const bool down = a.y() > b.y();
        const int ytop = down ? b.y() : a.y(), ybot = down ? a.y() : b.y();
        const int xtop = down ? b.x() : a.x(), xbot = down ? a.x() : b.x();
        const int dy = ybot - ytop;
        const double slope = static_cast<double>(xbot - xtop) / (dy != 0 ? dy : 1);
        out[count] = {ytop, ybot, xtop + 0.5 * slope, slope};
        count += dy != 0;
        lo = std::min(lo, ytop);
        hi = std::max(hi, ybot - 1);
    }
    *ylo = lo;
    *yhi = hi;
    return count;
}

// A row's crossings with the first `active` edges, in increasing order; returns how many.
std::size_t rowCrossings(int y, std::size_t active) {
    std::size_t count = 0;
    double* xs = crossings.data();
    for (std::size_t i = 0; i < active; ++i) {
        const Edge& e = edges[i];
        xs[count] = e.x + (y - e.ytop) * e.slope;
        count += (y >= e.ytop) & (y < e.ybot);
    }
    if (count == 2) {
        const double a = std::min(xs[0], xs[1]), b = std::max(xs[0], xs[1]);
        xs[0] = a;
        xs[1] = b;
    } else {
        for (std::size_t i = 1; i < count; ++i) {
            const double x = xs[i];
            std::size_t k = i;
            for (; k > 0 && xs[k - 1] > x; --k) xs[k] = xs[k - 1];
            xs[k] = x;
        }
    }
    return count;
}

// Pixel x lies between crossings a and b when a <= x + 0.5 < b.
template <bool Xor>
void fill(const Raster& r, const QPoint* p, std::size_t n) {
    int ylo, yhi;
    const std::size_t active = collectEdges(p, n, &ylo, &yhi);
    if (crossings.size() < active) crossings.resize(active);
    ylo = std::max(ylo, r.ymin);
    yhi = std::min(yhi, r.ymax);
    for (int y = ylo; y <= yhi; ++y) {
        const std::size_t count = rowCrossings(y, active);
        std::uint32_t* row = r.bits + y * r.stride;
        for (std::size_t k = 0; k + 1 < count; k += 2) {
            const int x0 = std::max(ceilToInt(crossings[k] - 0.5), r.xmin);
            const int x1 = std::min(ceilToInt(crossings[k + 1] - 0.5) - 1, r.xmax);
            if (x0 <= x1) span<Xor>(row, x0, x1, r.color);
        }
    }
}

// Sorts up to four crossings.
template <class T>
void sortCrossings(T* xs, int count) {
    if (count == 2) {
        const T a = std::min(xs[0], xs[1]), b = std::max(xs[0], xs[1]);
        xs[0] = a;
        xs[1] = b;
        return;
    }
    for (int i = 1; i < count; ++i) {
        const T x = xs[i];
        int k = i;
        for (; k > 0 && xs[k - 1] > x; --k) xs[k] = xs[k - 1];
        xs[k] = x;
    }
}

// A polygon whose vertices span one row: every edge that is not horizontal runs from the row's
// top to its bottom, so its slope is its x extent divided by 1, exactly, and it crosses the
// row's centre at xtop + 0.5 * (xbot - xtop), a multiple of one half. With s = xtop + xbot that
// crossing is s / 2, so ceil(crossing - 0.5) is floor(s / 2): the general fill's pixels, in
// integers.
template <int N>
int oneRowCrossings(const QPoint* p, int* xs) {
    int count = 0;
    for (int i = 0; i < N; ++i) {
        const QPoint a = p[i], b = p[i + 1 == N ? 0 : i + 1];
        xs[count] = a.x() + b.x();
        count += a.y() != b.y();
    }
    sortCrossings(xs, count);
    return count;
}

// The pixels of row y between crossings (as oneRowCrossings gives them) xs[k] and xs[k + 1].
template <bool Xor>
void oneRowSpans(const Raster& r, const int* xs, int count, int y) {
    std::uint32_t* row = r.bits + y * r.stride;
    for (int k = 0; k + 1 < count; k += 2) {
        const int x0 = std::max(xs[k] >> 1, r.xmin);
        const int x1 = std::min((xs[k + 1] >> 1) - 1, r.xmax);
        if (x0 <= x1) span<Xor>(row, x0, x1, r.color);
    }
}

template <bool Xor, int N>
void fillOneRow(const Raster& r, const QPoint* p, int y) {
    int xs[N];
    const int count = oneRowCrossings<N>(p, xs);
    oneRowSpans<Xor>(r, xs, count, y);
}

// The same fill for the polygons of three and four vertices that grids are made of (band
// cells, and the parts of cells that cross a level), with the edges on the stack and the loops
// unrolled. Every crossing is computed by the same expressions as in fill, from edges set up
// the same way, so the pixels are the same. Measured with bench/redraw_bench (full redraws of
// a distorted Q8 and T6 into 800 x 600, medians, two cores of 2024) against the general fill:
// 1.32 to 1.35 times faster at n >= 300, 1.07 times at n = 100.
template <bool Xor, int N>
void fillSmall(const Raster& r, const QPoint* p) {
    int ylo = p[0].y(), yhi = p[0].y();
    for (int i = 1; i < N; ++i) {
        ylo = std::min(ylo, p[i].y());
        yhi = std::max(yhi, p[i].y());
    }
    if (yhi - ylo == 1) {
        if (ylo >= r.ymin && ylo <= r.ymax) fillOneRow<Xor, N>(r, p, ylo);
        return;
    }
    ylo = std::max(ylo, r.ymin);
    yhi = std::min(yhi - 1, r.ymax);
    if (ylo > yhi) return;   // no row centre inside
    Edge e[N];
    for (int i = 0; i < N; ++i) {
        const QPoint a = p[i], b = p[i + 1 == N ? 0 : i + 1];
        const bool down = a.y() > b.y();
        const int ytop = down ? b.y() : a.y(), ybot = down ? a.y() : b.y();
        const int xtop = down ? b.x() : a.x(), xbot = down ? a.x() : b.x();
        const int dy = ybot - ytop;
        const double slope = static_cast<double>(xbot - xtop) / (dy != 0 ? dy : 1);
        e[i] = {ytop, ybot, xtop + 0.5 * slope, slope};   // a horizontal edge crosses no row
    }
    for (int y = ylo; y <= yhi; ++y) {
        double xs[N];
        int count = 0;
        for (int i = 0; i < N; ++i) {
            xs[count] = e[i].x + (y - e[i].ytop) * e[i].slope;
            count += (y >= e[i].ytop) & (y < e[i].ybot);
        }
        sortCrossings(xs, count);
        std::uint32_t* row = r.bits + y * r.stride;
        for (int k = 0; k + 1 < count; k += 2) {
            const int x0 = std::max(ceilToInt(xs[k] - 0.5), r.xmin);
            const int x1 = std::min(ceilToInt(xs[k + 1] - 0.5) - 1, r.xmax);
            if (x0 <= x1) span<Xor>(row, x0, x1, r.color);
        }
    }
}

// The smaller and the larger of two ints, by value: std::min and std::max return references,
// which in the loops below keep their operands on the stack.
inline int least(int a, int b) { return b < a ? b : a; }
inline int most(int a, int b) { return a < b ? b : a; }

// A run of pixels of one row in one colour, not yet written; none while x0 > x1.
struct PendingSpan {
    int y = 0, x0 = 0, x1 = -1;
    std::uint32_t color = 0;
};

// Cells of N corners, each in its own colour, with the pixels of fillSmall for each in turn.
// On a grid finer than the pixels most cells span no row centre and draw nothing, and most of
// the rest cover a few pixels of one row: those are told apart from their corners' rows
// alone, and the one-row spans of one colour that touch on a row are written as one span (in
// replace mode only: in XOR a pixel written twice is not the same). A span held back is
// written before any other pixel, so the pixels are written in the order of the cells.
template <bool Xor>
class CellWriter {
public:
    explicit CellWriter(const Raster& r) : r_(r) {}
    CellWriter(const CellWriter&) = delete;
    CellWriter& operator=(const CellWriter&) = delete;
    ~CellWriter() { flush(); }

    // The cell through p[0..N-1], whose rows run from ylo to yhi, in colour rgb.
    template <int N>
    void cell(const QPoint* p, int ylo, int yhi, std::uint32_t rgb) {
        if (ylo == yhi) return;   // no row centre inside: nothing drawn
        if (yhi - ylo == 1) {
            int xs[N];
            const int crossings = oneRowCrossings<N>(p, xs);
            if (!Xor && crossings == 2) oneRowSpan(ylo, xs[0], xs[1], rgb);
            else otherCell<N>(p, ylo, yhi, rgb);
            return;
        }
        otherCell<N>(p, ylo, yhi, rgb);
    }

    // A cell on rows y and y + 1 whose edges cross the centre of row y twice, at lo / 2 and
    // hi / 2 (lo <= hi, as oneRowCrossings gives them), in replace mode.
    [[gnu::always_inline]] void oneRowSpan(int y, int lo, int hi, std::uint32_t rgb) {
        const int x0 = most(lo >> 1, r_.xmin);
        const int x1 = least((hi >> 1) - 1, r_.xmax);
        if ((x0 > x1) | (y < r_.ymin) | (y > r_.ymax)) return;
        const std::uint32_t color = 0xFF000000u | rgb;
        const bool joins = pending_.x0 <= pending_.x1 && pending_.y == y &&
                           pending_.color == color && x0 <= pending_.x1 + 1 &&
                           x1 + 1 >= pending_.x0;
        if (joins) {
            pending_.x0 = least(pending_.x0, x0);
            pending_.x1 = most(pending_.x1, x1);
            return;
        }
        flush();
        pending_ = {y, x0, x1, color};
    }

    // Any other cell of rows ylo < yhi, with the pixels of fillSmall.
    template <int N>
    [[gnu::noinline]] void otherCell(const QPoint* p, int ylo, int yhi, std::uint32_t rgb) {
        flush();
        Raster cell = r_;
        cell.color = Xor ? rgb : 0xFF000000u | rgb;
        if (yhi - ylo == 1) {
            if (ylo < r_.ymin || ylo > r_.ymax) return;
            int xs[N];
            const int crossings = oneRowCrossings<N>(p, xs);
            oneRowSpans<Xor>(cell, xs, crossings, ylo);
            return;
        }
        fillSmall<Xor, N>(cell, p);
    }

    void flush() {
        if (pending_.x0 > pending_.x1) return;
        span<Xor>(r_.bits + pending_.y * r_.stride, pending_.x0, pending_.x1, pending_.color);
        pending_.x1 = pending_.x0 - 1;
    }

private:
    const Raster r_;
    PendingSpan pending_;
};

template <bool Xor, int N>
void cells(const Raster& r, const MappedPoint* points, const int* index,
           const Color* colors, std::size_t count) {
    CellWriter<Xor> out(r);
    QPoint p[N];
    const int* at = index;
    for (std::size_t k = 0; k < count; ++k, at += N) {
        int ylo = points[at[0]].y, yhi = ylo;
        for (int v = 0; v < N; ++v) {
            const MappedPoint q = points[at[v]];
            p[v] = QPoint(q.x, q.y);
            ylo = std::min(ylo, q.y);
            yhi = std::max(yhi, q.y);
        }
        out.template cell<N>(p, ylo, yhi, static_cast<std::uint32_t>(colors[k]) & 0xFFFFFFu);
    }
}

// The rows a quadrilateral's corners lie on, and where its edges that change row meet the
// upper row's centre: lo and hi, the least and the greatest of them as twice the crossing (see
// oneRowCrossings; INT_MAX and INT_MIN when no edge changes row), and how many they are.
struct QuadRows {
    int ylo, yhi, lo, hi, crossings;
};

inline QuadRows quadRows(MappedPoint a, MappedPoint b, MappedPoint c, MappedPoint d) {
    QuadRows q{least(least(a.y, b.y), least(c.y, d.y)), most(most(a.y, b.y), most(c.y, d.y)),
               INT_MAX, INT_MIN, 0};
    auto edge = [&q](MappedPoint p, MappedPoint r) {   // without branches
        const bool crosses = p.y != r.y;
        const int sum = p.x + r.x;
        q.lo = crosses && sum < q.lo ? sum : q.lo;
        q.hi = crosses && sum > q.hi ? sum : q.hi;
        q.crossings += crosses;
    };
    edge(a, b);
    edge(b, c);
    edge(c, d);
    edge(d, a);
    return q;
}

#if defined(__SSE2__)
// The y (odd = true) or x of four mapped points, two in each of a and b.
inline __m128i coordinates(__m128i a, __m128i b, bool odd) {
    const __m128 fa = _mm_castsi128_ps(a), fb = _mm_castsi128_ps(b);
    return _mm_castps_si128(odd ? _mm_shuffle_ps(fa, fb, _MM_SHUFFLE(3, 1, 3, 1))
                                : _mm_shuffle_ps(fa, fb, _MM_SHUFFLE(2, 0, 2, 0)));
}

inline __m128i load(const MappedPoint* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// Of the four cells j .. j + 3 of a strip (corners j .. j + 4 of each row, all within reach),
// which have their four corners on one row (bit k for cell j + k); -1 when a corner is out of
// reach.
inline int flatCells(const MappedPoint* top, const MappedPoint* bottom, std::size_t j) {
    const __m128i t0 = load(top + j), t1 = load(top + j + 2);
    const __m128i t2 = load(top + j + 1), t3 = load(top + j + 3);
    const __m128i b0 = load(bottom + j), b1 = load(bottom + j + 2);
    const __m128i b2 = load(bottom + j + 1), b3 = load(bottom + j + 3);
    const __m128i far = _mm_set1_epi32(kOutOfReach);
    const __m128i out = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi32(coordinates(t0, t1, false), far),
                     _mm_cmpeq_epi32(coordinates(t2, t3, false), far)),
        _mm_or_si128(_mm_cmpeq_epi32(coordinates(b0, b1, false), far),
                     _mm_cmpeq_epi32(coordinates(b2, b3, false), far)));
    if (_mm_movemask_epi8(out) != 0) return -1;
    const __m128i ty = coordinates(t0, t1, true), ty1 = coordinates(t2, t3, true);
    const __m128i by = coordinates(b0, b1, true), by1 = coordinates(b2, b3, true);
    const __m128i flat = _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi32(ty, ty1), _mm_cmpeq_epi32(by, by1)),
                                       _mm_cmpeq_epi32(ty, by));
    return _mm_movemask_ps(_mm_castsi128_ps(flat));
}
#endif

// Whether the five labels from p all equal `label`, read as two overlapping words.
inline bool fiveLabelled(const std::uint8_t* p, int label) {
    std::uint32_t first, second;
    std::memcpy(&first, p, 4);
    std::memcpy(&second, p + 1, 4);
    const std::uint32_t all = 0x01010101u * static_cast<std::uint32_t>(label);
    return (first == all) & (second == all);
}

// The cells of one strip of a quadrilateral grid from cell `from` on, as long as a cell's four
// corners carry one label other than 0 and lie within reach; cell j has the corners top[j],
// bottom[j], bottom[j + 1] and top[j + 1], the order of the grid's cells. A cell whose corners
// lie on one row draws nothing; with SSE2 four cells at a time are told so together, else each
// corner shared with the next cell is read once. Returns the first cell not drawn; *label is
// the label of the last cell drawn, left as it is when none is.
template <bool Xor>
std::size_t strip(const Raster& r, const MappedPoint* top, const MappedPoint* bottom,
                  const std::uint8_t* topLabels, const std::uint8_t* bottomLabels,
                  std::size_t from, std::size_t count, const Color* colors, int* label) {
    if (from >= count) return from;
    CellWriter<Xor> out(r);
    // A cell of corners a, b, c, d within reach, in the colour of label l.
    auto cell = [&](MappedPoint a, MappedPoint b, MappedPoint c, MappedPoint d, int l) {
        const QuadRows q = quadRows(a, b, c, d);
        if (q.ylo == q.yhi) return;
        const auto rgb = static_cast<std::uint32_t>(colors[l - 1]) & 0xFFFFFFu;
        if (!Xor && q.yhi - q.ylo == 1 && q.crossings == 2) {
            out.oneRowSpan(q.ylo, q.lo, q.hi, rgb);
        } else {
            const QPoint p[4] = {QPoint(a.x, a.y), QPoint(b.x, b.y), QPoint(c.x, c.y),
                                 QPoint(d.x, d.y)};
            out.template otherCell<4>(p, q.ylo, q.yhi, rgb);
        }
    };
    // In replace mode, where a pixel written twice is written once: a cell on two rows whose
    // edges cross the upper row's centre twice puts the pixels of its span, which has at most
    // two or is drawn as any span, without a branch on whether it has any: a span between two
    // pixels' centres writes a scratch word. The other cells go to cell.
    std::uint32_t* const bits = r.bits;
    const std::ptrdiff_t stride = r.stride;
    const int xmin = r.xmin, xmax = r.xmax, ymin = r.ymin, ymax = r.ymax;
    std::uint32_t scratch[1];
    auto quickCell = [&](MappedPoint a, MappedPoint b, MappedPoint c, MappedPoint d, int l,
                         std::uint32_t color) {
        const QuadRows q = quadRows(a, b, c, d);
        if ((q.yhi - q.ylo != 1) | (q.crossings != 2)) {
            cell(a, b, c, d, l);
            return;
        }
        const int y = q.ylo;
        const int x0 = most(q.lo >> 1, xmin), x1 = least((q.hi >> 1) - 1, xmax);
        const bool any = (x0 <= x1) & (y >= ymin) & (y <= ymax);
        if (any & (x1 >= x0 + 2)) {
            span<false>(bits + y * stride, x0, x1, color);
            return;
        }
        std::uint32_t* const row = any ? bits + y * stride : scratch;
        row[any ? x0 : 0] = color;
        row[any ? x1 : 0] = color;
    };
    std::size_t j = from;
    int last = 0;
#if defined(__SSE2__)
    // Four cells at a time while all their corners carry one label and lie within reach; the
    // cells among them that are not flat are drawn one by one, in order.
    for (; j + 4 <= count; j += 4) {
        const int l = topLabels[j];
        if ((l == 0) | !fiveLabelled(topLabels + j, l) | !fiveLabelled(bottomLabels + j, l)) break;
        const int flat = flatCells(top, bottom, j);
        if (flat < 0) break;
        last = l;
        const auto rgb = static_cast<std::uint32_t>(colors[l - 1]) & 0xFFFFFFu;
        for (unsigned todo = ~static_cast<unsigned>(flat) & 15u; todo != 0; todo &= todo - 1) {
            const std::size_t k = j + static_cast<std::size_t>(__builtin_ctz(todo));
            if (Xor) cell(top[k], bottom[k], bottom[k + 1], top[k + 1], l);
            else quickCell(top[k], bottom[k], bottom[k + 1], top[k + 1], l, 0xFF000000u | rgb);
        }
    }
#endif
    MappedPoint a = top[j], b = bottom[j];
    int la = topLabels[j], lb = bottomLabels[j];
    if ((a.x != kOutOfReach) & (b.x != kOutOfReach)) {
        for (; j < count; ++j) {
            const MappedPoint c = bottom[j + 1], d = top[j + 1];
            const int lc = bottomLabels[j + 1], ld = topLabels[j + 1];
            const bool same = (la != 0) & (lb == la) & (lc == la) & (ld == la);
            if (!same | (c.x == kOutOfReach) | (d.x == kOutOfReach)) break;
            last = la;
            cell(a, b, c, d, la);
            a = d;
            b = c;
            la = ld;
            lb = lc;
        }
    }
    if (last != 0) *label = last;
    return j;
}

template <bool Xor>
void fillAny(const Raster& r, const QPoint* p, std::size_t n) {
    if (n == 3) fillSmall<Xor, 3>(r, p);
    else if (n == 4) fillSmall<Xor, 4>(r, p);
    else fill<Xor>(r, p, n);
}

// ---- Lines ---------------------------------------------------------------------------------

long long floorDiv(long long a, long long b) {   // b > 0
    const long long q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

long long ceilDiv(long long a, long long b) {    // b > 0
    const long long q = a / b;
    return (a % b != 0 && a > 0) ? q + 1 : q;
}

// The steps k for which start + dir * k lies within lo .. hi.
void axisRange(int start, int dir, int lo, int hi, long long* klo, long long* khi) {
    if (dir > 0) {
        *klo = static_cast<long long>(lo) - start;
        *khi = static_cast<long long>(hi) - start;
    } else {
        *klo = static_cast<long long>(start) - hi;
        *khi = static_cast<long long>(start) - lo;
    }
}

// The pixels of the line a-b from step `first` to step `len - trim`, where len is the line's
// extent along its major axis. Step i moves i pixels along the major axis and
// m(i) = floor((2 i minor + major) / (2 major)) along the minor one, i * minor / major
// rounded half up. This one is for a line that lies wholly within the drawable rectangle:
// no clipping, and so no division.
template <bool Xor>
void visibleSegment(const Raster& r, QPoint a, QPoint b, int first, int trim) {
    const int dx = b.x() - a.x(), dy = b.y() - a.y();
    const int adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const std::ptrdiff_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -r.stride : r.stride;
    const bool xMajor = adx >= ady;
    const int major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
    const std::ptrdiff_t majorStep = xMajor ? sx : sy, minorStep = xMajor ? sy : sx;
    const int den = 2 * major, inc = 2 * minor;
    std::ptrdiff_t at = a.y() * r.stride + a.x();
    int rem = major;
    const std::uint32_t color = r.color;
    // The minor step is taken without a branch: its pattern along a slanted line defeats
    // branch prediction.
    auto step = [&] {
        at += majorStep;
        rem += inc;
        const int carry = -static_cast<int>(rem >= den);   // all ones or zero
        rem -= den & carry;
        at += minorStep & carry;
    };
    if (first > 0 && major > 0) step();   // the first step is taken already
    for (int i = first; i <= major - trim; ++i) {
        put<Xor>(r.bits[at], color);
        step();
    }
}

// The same for any line: the visible steps are found by solving for i, not by walking to them.
template <bool Xor>
void segment(const Raster& r, QPoint a, QPoint b, long long first, long long trim) {
    if (std::min(a.x(), b.x()) >= r.xmin && std::max(a.x(), b.x()) <= r.xmax &&
        std::min(a.y(), b.y()) >= r.ymin && std::max(a.y(), b.y()) <= r.ymax) {
        visibleSegment<Xor>(r, a, b, static_cast<int>(first), static_cast<int>(trim));
        return;
    }
    const long long dx = static_cast<long long>(b.x()) - a.x();
    const long long dy = static_cast<long long>(b.y()) - a.y();
    const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const long long major = xMajor ? std::llabs(dx) : std::llabs(dy);
    const long long minor = xMajor ? std::llabs(dy) : std::llabs(dx);
    long long ilo, ihi, mlo, mhi;
    if (xMajor) {
        axisRange(a.x(), sx, r.xmin, r.xmax, &ilo, &ihi);
        axisRange(a.y(), sy, r.ymin, r.ymax, &mlo, &mhi);
    } else {
        axisRange(a.y(), sy, r.ymin, r.ymax, &ilo, &ihi);
        axisRange(a.x(), sx, r.xmin, r.xmax, &mlo, &mhi);
    }
    ilo = std::max(ilo, first);
    ihi = std::min(ihi, major - trim);
    if (minor == 0) {
        if (mlo > 0 || mhi < 0) return;
    } else {
        ilo = std::max(ilo, ceilDiv(2 * major * mlo - major, 2 * minor));           // m(i) >= mlo
        ihi = std::min(ihi, floorDiv(2 * major * (mhi + 1) - major - 1, 2 * minor)); // m(i) <= mhi
    }
    if (ilo > ihi) return;
    const long long den = major > 0 ? 2 * major : 1;
    long long rem = 2 * ilo * minor + major;   // ilo >= first >= 0
    const long long m = rem / den;
    rem %= den;
    const long long x = a.x() + sx * (xMajor ? ilo : m);
    const long long y = a.y() + sy * (xMajor ? m : ilo);
    const std::ptrdiff_t majorStep = xMajor ? sx : sy * r.stride;
    const std::ptrdiff_t minorStep = xMajor ? sy * r.stride : sx;
    const long long inc = 2 * minor;
    const std::uint32_t color = r.color;
    std::ptrdiff_t at = static_cast<std::ptrdiff_t>(y * r.stride + x);
    for (long long i = ilo; i <= ihi; ++i) {
        put<Xor>(r.bits[at], color);
        at += majorStep;
        rem += inc;
        const long long carry = -static_cast<long long>(rem >= den);   // all ones or zero
        rem -= den & carry;
        at += minorStep & carry;
    }
}

// The first vertex, then every segment without its first pixel, which the one before drew;
// the closing segment also leaves out its last pixel, the first vertex.
// A polyline wholly within the drawable rectangle (a grid line, mostly) needs no clipping
// at all, and a segment of at most one pixel each way, common in grids finer than the
// pixels, is its end pixel alone, or nothing when it has no length.
template <bool Xor>
void lines(const Raster& r, const QPoint* p, std::size_t n, bool closed) {
    int xlo = p[0].x(), xhi = xlo, ylo = p[0].y(), yhi = ylo;
    for (std::size_t i = 1; i < n; ++i) {
        xlo = std::min(xlo, p[i].x());
        xhi = std::max(xhi, p[i].x());
        ylo = std::min(ylo, p[i].y());
        yhi = std::max(yhi, p[i].y());
    }
    if (xlo < r.xmin || xhi > r.xmax || ylo < r.ymin || yhi > r.ymax) {
        segment<Xor>(r, p[0], p[0], 0, 0);
        for (std::size_t i = 0; i + 1 < n; ++i) segment<Xor>(r, p[i], p[i + 1], 1, 0);
        if (closed && n > 1) segment<Xor>(r, p[n - 1], p[0], 1, 1);
        return;
    }
    put<Xor>(r.bits[p[0].y() * r.stride + p[0].x()], r.color);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const QPoint a = p[i], b = p[i + 1];
        const unsigned ux = static_cast<unsigned>(b.x() - a.x() + 1);
        const unsigned uy = static_cast<unsigned>(b.y() - a.y() + 1);
        if ((ux <= 2u) & (uy <= 2u)) {   // both steps in -1 .. 1
            if (ux != 1u || uy != 1u) put<Xor>(r.bits[b.y() * r.stride + b.x()], r.color);
        } else {
            visibleSegment<Xor>(r, a, b, 1, 0);
        }
    }
    if (closed && n > 1) visibleSegment<Xor>(r, p[n - 1], p[0], 1, 1);
}

// Walks a grid of mapped points row by row, in the order the points lie in memory: for each
// point (i, j), point(i, j, a) and then segmentTo(a, b) for each segment that leaves it, along
// its row, its column and, in a triangular grid, its slanted line, in the direction its line
// runs.
template <class Point, class Segment>
void walkGrid(const MappedPoint* points, const int* rowStarts, int n, bool triangle,
              Point&& point, Segment&& segmentTo) {
    for (int i = 0; i <= n; ++i) {
        const MappedPoint* row = points + rowStarts[i];
        const MappedPoint* below = i < n ? points + rowStarts[i + 1] : nullptr;
        const int count = triangle ? i + 1 : n + 1;
        for (int j = 0; j < count; ++j) {
            const MappedPoint a = row[j];
            point(i, j, a);
            if (j + 1 < count) segmentTo(a, row[j + 1]);
            if (below != nullptr) {
                segmentTo(a, below[j]);
                if (triangle) segmentTo(a, below[j + 1]);
            }
        }
    }
}

// A grid's lines in replace mode. A pixel written twice in replace mode is written once, so
// the pixels of all the lines may be written in any order: a polyline's pixels are its
// vertices within the drawable rectangle and the pixels of each segment past its first, and a
// segment of at most one pixel each way has no pixel but its ends. The grid is walked in memory
// order (walkGrid), each segment drawn as lines draws it.
void gridLines(const Raster& r, const MappedPoint* points, const int* rowStarts, int n,
               bool triangle) {
    // The raster's fields by value: a pixel written could otherwise be one of them, and they
    // would be read again after every pixel.
    std::uint32_t* const bits = r.bits;
    const std::ptrdiff_t stride = r.stride;
    const int xmin = r.xmin, xmax = r.xmax, ymin = r.ymin, ymax = r.ymax;
    const std::uint32_t color = r.color;
    auto vertex = [&](MappedPoint a) {
        if ((a.x >= xmin) & (a.x <= xmax) & (a.y >= ymin) & (a.y <= ymax))
            bits[a.y * stride + a.x] = color;
    };
    auto segmentTo = [&](MappedPoint a, MappedPoint b) {
        const unsigned ux = static_cast<unsigned>(b.x - a.x + 1);
        const unsigned uy = static_cast<unsigned>(b.y - a.y + 1);
        if ((ux <= 2u) & (uy <= 2u)) return;   // its ends alone, both vertices
        segment<false>(r, QPoint(a.x, a.y), QPoint(b.x, b.y), 1, 0);
    };
    walkGrid(points, rowStarts, n, triangle, [&](int, int, MappedPoint a) { vertex(a); },
             segmentTo);
}

// A grid's lines in XOR, where a pixel put twice is put back: every pixel the lines drawn one
// by one put, as often as they put it. XOR puts may come in any order, so the grid is walked
// as in replace mode, each point with the segments that leave it: a line's first point is put
// where the line begins, and each segment past its first pixel as lines draws it (a segment
// of at most one pixel each way is its end pixel, or nothing when it has no length). A point
// where two lines begin, as the grid's first, is put twice.
void gridLinesXor(const Raster& r, const MappedPoint* points, const int* rowStarts, int n,
                  bool triangle) {
    auto first = [&](MappedPoint a) {
        if (a.x >= r.xmin && a.x <= r.xmax && a.y >= r.ymin && a.y <= r.ymax)
            r.bits[a.y * r.stride + a.x] ^= r.color;
    };
    auto segmentTo = [&](MappedPoint a, MappedPoint b) {
        const unsigned ux = static_cast<unsigned>(b.x - a.x + 1);
        const unsigned uy = static_cast<unsigned>(b.y - a.y + 1);
        if ((ux <= 2u) & (uy <= 2u)) {
            if (ux != 1u || uy != 1u) first(b);
            return;
        }
        segment<true>(r, QPoint(a.x, a.y), QPoint(b.x, b.y), 1, 0);
    };
    // Quadrilaterals: row i begins at (i, 0), column j at (0, j). Triangles: row i (from 1)
    // and the slanted line k = i (below n) begin at (i, 0), column j (below n) at (j, j).
    auto point = [&](int i, int j, MappedPoint a) {
        if (triangle) {
            if (j == 0 && i >= 1) first(a);
            if (j == 0 && i < n) first(a);
            if (j == i && i < n) first(a);
        } else {
            if (j == 0) first(a);
            if (i == 0) first(a);
        }
    };
    walkGrid(points, rowStarts, n, triangle, point, segmentTo);
}

// ---- Rectangles and pixels -------------------------------------------------------------------

template <bool Xor>
void rect(const Raster& r, int x, int y, int w, int h) {
    const long long x0 = std::max<long long>(x, r.xmin);
    const long long x1 = std::min<long long>(static_cast<long long>(x) + w - 1, r.xmax);
    const long long y0 = std::max<long long>(y, r.ymin);
    const long long y1 = std::min<long long>(static_cast<long long>(y) + h - 1, r.ymax);
    for (long long row = y0; row <= y1; ++row)
        span<Xor>(r.bits + row * r.stride, static_cast<int>(x0), static_cast<int>(x1), r.color);
}

template <bool Xor>
void pixels(const Raster& r, const QPoint* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        const int x = p[i].x(), y = p[i].y();
        if (x >= r.xmin && x <= r.xmax && y >= r.ymin && y <= r.ymax)
            put<Xor>(r.bits[y * r.stride + x], r.color);
    }
}

// The smallest box of pixels that holds n >= 1 points, inclusive.
struct Box {
    int x0, x1, y0, y1;
};
Box boxOf(const QPoint* p, std::size_t n) {
    Box b{p[0].x(), p[0].x(), p[0].y(), p[0].y()};
    for (std::size_t i = 1; i < n; ++i) {
        b.x0 = std::min(b.x0, p[i].x());
        b.x1 = std::max(b.x1, p[i].x());
        b.y0 = std::min(b.y0, p[i].y());
        b.y1 = std::max(b.y1, p[i].y());
    }
    return b;
}

// The image behind a screen or image canvas; null for other canvases.
QImage* imageOf(Canvas& c) {
    if (c.kind == CanvasKind::Image) return &c.image;
    if (c.kind == CanvasKind::Screen) return gui::canvasImage(c.element);
    return nullptr;
}

enum class Access { Open, Nothing, Painter };

// Opens direct access to the canvas's pixels unless it is open already: ends the painter and
// takes the image's pixels, which makes the image its own if it was shared.
Access openPixels(Canvas& c) {
    if (c.pixels.bits) return Access::Open;
    if (!supportsXor(c)) return Access::Painter;
    QImage* img = imageOf(c);
    if (!img || img->isNull()) return Access::Nothing;
    if (img->format() != QImage::Format_RGB32) return Access::Painter;
    endPainter(c);
    c.pixels.bits = reinterpret_cast<std::uint32_t*>(img->bits());
    c.pixels.stride = img->bytesPerLine() / 4;
    c.pixels.w = img->width();
    c.pixels.h = img->height();
    return Access::Open;
}

}  // namespace

bool beginRaster(Canvas& c, Raster* r) {
    const Access access = openPixels(c);
    *r = Raster{};
    if (access != Access::Open) return access == Access::Nothing;
    r->bits = c.pixels.bits;
    r->stride = c.pixels.stride;
    r->xmax = c.pixels.w - 1;
    r->ymax = c.pixels.h - 1;
    if (c.clipping) {
        const long long top = static_cast<long long>(c.h) - 1 - c.cymax;
        const long long bottom = static_cast<long long>(c.h) - 1 - c.cymin;
        r->xmin = std::max(r->xmin, c.cxmin);
        r->xmax = std::min(r->xmax, c.cxmax);
        r->ymin = static_cast<int>(std::max<long long>(r->ymin, top));
        r->ymax = static_cast<int>(std::min<long long>(r->ymax, bottom));
    }
    r->xorMode = c.mode == WriteMode::Xor;
    r->lineWidth = r->xorMode ? 1 : c.lineWidth;
    const std::uint32_t rgb = static_cast<std::uint32_t>(c.foreground) & 0xFFFFFFu;
    r->color = r->xorMode ? rgb : 0xFF000000u | rgb;
    return true;
}

// The image is filled through its own call, which may give it pixels of its own; direct
// access is opened again by the next figure.
bool clearRaster(Canvas& c) {
    const Access access = openPixels(c);
    if (access != Access::Open) return access == Access::Nothing;
    endPainter(c);
    imageOf(c)->fill(0xFF000000u | static_cast<QRgb>(c.background & 0xFFFFFF));
    clearUpperVectorState();
    return true;
}

void rasterFill(const Raster& r, const QPoint* pts, std::size_t n) {
    if (n < 3 || r.xmin > r.xmax || r.ymin > r.ymax) return;
    if (r.xorMode) fillAny<true>(r, pts, n);
    else fillAny<false>(r, pts, n);
}

void rasterCells(const Raster& r, const MappedPoint* points, const int* index, int m,
                 const Color* colors, std::size_t count) {
    if (r.xmin > r.xmax || r.ymin > r.ymax) return;
    if (m == 3) {
        if (r.xorMode) cells<true, 3>(r, points, index, colors, count);
        else cells<false, 3>(r, points, index, colors, count);
    } else if (m == 4) {
        if (r.xorMode) cells<true, 4>(r, points, index, colors, count);
        else cells<false, 4>(r, points, index, colors, count);
    } else {
        std::vector<QPoint> p(static_cast<std::size_t>(m));
        Raster cell = r;
        for (std::size_t k = 0; k < count; ++k, index += m) {
            const std::uint32_t rgb = static_cast<std::uint32_t>(colors[k]) & 0xFFFFFFu;
            cell.color = r.xorMode ? rgb : 0xFF000000u | rgb;
            for (int v = 0; v < m; ++v) p[v] = QPoint(points[index[v]].x, points[index[v]].y);
            rasterFill(cell, p.data(), p.size());
        }
    }
}

std::size_t rasterStrip(const Raster& r, const MappedPoint* top, const MappedPoint* bottom,
                        const std::uint8_t* topLabels, const std::uint8_t* bottomLabels,
                        std::size_t from, std::size_t count, const Color* colors, int* label) {
    // An empty drawable rectangle draws nothing but still tells which cells qualify.
    if (r.xorMode)
        return strip<true>(r, top, bottom, topLabels, bottomLabels, from, count, colors, label);
    return strip<false>(r, top, bottom, topLabels, bottomLabels, from, count, colors, label);
}

void rasterLines(const Raster& r, const QPoint* pts, std::size_t n, bool closed) {
    if (n == 0 || r.xmin > r.xmax || r.ymin > r.ymax) return;
    if (r.lineWidth > 1) {
        const Box b = boxOf(pts, n);
        widen(r, b.x0, b.x1, b.y0, b.y1,
              [&](const Raster& thin) { lines<false>(thin, pts, n, closed); });
        return;
    }
    if (r.xorMode) lines<true>(r, pts, n, closed);
    else lines<false>(r, pts, n, closed);
}

void rasterGridLines(const Raster& r, const MappedPoint* points, const int* rowStarts, int n,
                     bool triangle) {
    if (r.xmin > r.xmax || r.ymin > r.ymax) return;
    if (r.lineWidth > 1) {
        int x0 = INT_MAX, x1 = INT_MIN, y0 = INT_MAX, y1 = INT_MIN;
        for (int i = 0; i <= n; ++i) {
            const MappedPoint* row = points + rowStarts[i];
            for (int j = 0, count = triangle ? i + 1 : n + 1; j < count; ++j) {
                x0 = std::min(x0, row[j].x);
                x1 = std::max(x1, row[j].x);
                y0 = std::min(y0, row[j].y);
                y1 = std::max(y1, row[j].y);
            }
        }
        widen(r, x0, x1, y0, y1,
              [&](const Raster& thin) { gridLines(thin, points, rowStarts, n, triangle); });
        return;
    }
    if (r.xorMode) gridLinesXor(r, points, rowStarts, n, triangle);
    else gridLines(r, points, rowStarts, n, triangle);
}

void rasterRect(const Raster& r, int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return;
    if (r.xorMode) rect<true>(r, x, y, w, h);
    else rect<false>(r, x, y, w, h);
}

void rasterPixels(const Raster& r, const QPoint* pts, std::size_t n) {
    if (r.lineWidth > 1 && n > 0) {
        const Box b = boxOf(pts, n);
        widen(r, b.x0, b.x1, b.y0, b.y1, [&](const Raster& thin) { pixels<false>(thin, pts, n); });
        return;
    }
    if (r.xorMode) pixels<true>(r, pts, n);
    else pixels<false>(r, pts, n);
}

}  // namespace detail
}  // namespace draw
