// The fills of a vector file's recording, held back and written in groups of merged paths.
//
// Within a group no pixel centre is covered by fills of two colours, so the order of the
// group's fills does not matter and each colour can be written as the outlines of the union
// of its fills. Where the element folds over itself, a later cell covers an earlier one of
// another colour: the later one then starts a new group, written after the first, so the
// file shows what the fills in their order show. Whole-pixel device points make the test
// exact: pixel centres lie half a pixel off every point.
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdint>

#include "base/memory.h"
#include "draw/canvas_impl.h"
#include "draw/fill_merge.h"

namespace draw {
namespace detail {
namespace {

// Columns x0 .. x1 - 1 of a row of pixels.
struct Span {
    int row, x0, x1;
};

// A pixel's stamp: the last group with a fill over its centre (from 1) times 256, plus one
// more than that fill's colour's place in the group's colours; 0 for none.
constexpr std::uint32_t kColorsPerGroup = 255;
constexpr std::uint32_t kLastGroup = 0xFFFFFF;

struct Held {
    Canvas* canvas = nullptr;   // the canvas whose fills are held back, or none
    int w = 0, h = 0;
    std::vector<std::uint32_t> stamp;   // per pixel
    std::uint32_t current = 1;  // the group being collected
    std::vector<Color> colors;  // the colours of the group, in the order they came
    std::vector<Polygons> plain;   // per colour: the group's fills that do not cross themselves
    Polygons crossing;             // the group's fills that do, in order
    std::vector<Color> crossingColors;
};

Held held;
std::vector<Span> spans;
std::vector<double> crossings;
Polygons loops;

// The pixels whose centres the polygon covers by the even-odd rule, within w x h: on each
// row the sides crossing the centre line, sorted, bound spans in pairs, and a span holds the
// centres from its left end (included) to its right end (excluded), so two polygons that
// share a side never share a pixel through it.
void coveredSpans(const QPoint* p, std::size_t n, int w, int h) {
    spans.clear();
    int ymin = INT_MAX, ymax = INT_MIN;
    for (std::size_t i = 0; i < n; ++i) {
        ymin = std::min(ymin, p[i].y());
        ymax = std::max(ymax, p[i].y());
    }
    const int last = std::min(ymax - 1, h - 1);
    for (int row = std::max(ymin, 0); row <= last; ++row) {
        const double y = row + 0.5;
        crossings.clear();
        for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
            QPoint a = p[j], b = p[i];
            if (a.y() > b.y()) std::swap(a, b);   // one formula, whichever way the side runs
            if (a.y() < y && y < b.y())
                crossings.push_back(a.x() + (y - a.y()) * (b.x() - a.x()) / (b.y() - a.y()));
        }
        std::sort(crossings.begin(), crossings.end());
        for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
            const int x0 = std::max(static_cast<int>(std::ceil(crossings[k] - 0.5)), 0);
            const int x1 = std::min(static_cast<int>(std::ceil(crossings[k + 1] - 0.5)), w);
            if (x0 < x1) spans.push_back({row, x0, x1});
        }
    }
}

// Whether a pixel of `spans` is covered by a fill of the current group in another colour
// than the one of stamp `own`.
bool meetsOtherColor(std::uint32_t own) {
    for (const Span& s : spans) {
        const std::uint32_t* row = held.stamp.data() + static_cast<std::size_t>(s.row) * held.w;
        for (int x = s.x0; x < s.x1; ++x)
            if ((row[x] >> 8) == held.current && row[x] != own) return true;
    }
    return false;
}

void cover(std::uint32_t own) {
    for (const Span& s : spans) {
        const auto row = held.stamp.begin() + static_cast<std::ptrdiff_t>(s.row) * held.w;
        std::fill(row + s.x0, row + s.x1, own);
    }
}

// Holds the canvas's fills from now on. Throws std::bad_alloc, holding nothing, when the
// stamps of its pixels do not fit in the memory the process may still take.
void start(Canvas& c) {
    const int w = std::max(c.w, 0);
    const int h = std::max(c.h, 0);
    memNeed(static_cast<double>(sizeof(std::uint32_t)) * w * h);
    held.canvas = &c;
    held.w = w;
    held.h = h;
    held.stamp.assign(static_cast<std::size_t>(held.w) * held.h, 0);
    held.current = 1;
}

// Forgets the held fills and gives back the pixels' memory.
void stop() {
    held.canvas = nullptr;
    std::vector<std::uint32_t>().swap(held.stamp);
    held.colors.clear();
    for (Polygons& q : held.plain) q.clear();
    held.crossing.clear();
    held.crossingColors.clear();
}

// Writes the current group onto the canvas's painter: a path per colour, then the fills
// that cross themselves one by one; and empties it.
void writeGroup(Canvas& c) {
    QPainter* p = c.painter.get();
    if (p) {
        p->setPen(Qt::NoPen);
        p->setCompositionMode(QPainter::CompositionMode_SourceOver);
        for (std::size_t k = 0; k < held.colors.size(); ++k) {
            loops.clear();
            mergePolygons(held.plain[k], &loops);
            QPainterPath path;
            path.setFillRule(Qt::WindingFill);
            std::size_t begin = 0;
            for (std::size_t end : loops.ends) {
                path.moveTo(loops.points[begin]);
                for (std::size_t i = begin + 1; i < end; ++i) path.lineTo(loops.points[i]);
                path.closeSubpath();
                begin = end;
            }
            p->setBrush(qtColor(held.colors[k]));
            if (!path.isEmpty()) p->drawPath(path);   // a colour of crossing fills alone has none
        }
        std::size_t begin = 0;
        for (std::size_t k = 0; k < held.crossingColors.size(); ++k) {
            const std::size_t end = held.crossing.ends[k];
            p->setBrush(qtColor(held.crossingColors[k]));
            p->drawPolygon(held.crossing.points.data() + begin, static_cast<int>(end - begin),
                           Qt::OddEvenFill);
            begin = end;
        }
    }
    held.colors.clear();
    for (Polygons& q : held.plain) q.clear();
    held.crossing.clear();
    held.crossingColors.clear();
}

}  // namespace

void holdFill(Canvas& c, const QPoint* p, std::size_t n) {
    if (n < 3) return;
    if (held.canvas != &c) {
        if (held.canvas) writeHeldFills(*held.canvas);
        start(c);
    }
    const Color color = c.foreground & 0xFFFFFF;
    coveredSpans(p, n, held.w, held.h);
    auto at = std::find(held.colors.begin(), held.colors.end(), color);
    const bool full = at == held.colors.end() && held.colors.size() == kColorsPerGroup;
    auto own = [&] {
        return held.current << 8 | static_cast<std::uint32_t>(at - held.colors.begin() + 1);
    };
    if (full || meetsOtherColor(at == held.colors.end() ? 0 : own())) {
        writeGroup(c);
        if (held.current == kLastGroup) start(c);   // no stamp of an old group may match
        else ++held.current;
        at = held.colors.end();
    }
    if (at == held.colors.end()) at = held.colors.insert(at, color);
    const std::size_t k = static_cast<std::size_t>(at - held.colors.begin());
    cover(own());
    if (crossesItself(p, n)) {
        held.crossing.add(p, n);
        held.crossingColors.push_back(color);
        return;
    }
    if (held.plain.size() <= k) held.plain.resize(k + 1);
    held.plain[k].add(p, n);
}

void writeHeldFills(Canvas& c) {
    if (held.canvas != &c) return;
    writeGroup(c);
    stop();
}

void dropHeldFills(const Canvas& c) {
    if (held.canvas == &c) stop();
}

}  // namespace detail
}  // namespace draw
