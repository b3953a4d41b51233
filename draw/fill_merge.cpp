// Merging of filled polygons into the outlines of their union, and thinning of polylines.
// Device points are whole pixels, so every test here is exact integer arithmetic: a point
// shared by two pieces is the same point whichever piece it comes from.
#include "draw/fill_merge.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace draw {
namespace detail {
namespace {

using Key = std::int64_t;

Key keyOf(const QPoint& p) {
    return static_cast<Key>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.x())) << 32) |
                            static_cast<std::uint32_t>(p.y()));
}

QPoint pointOf(Key k) {
    const auto u = static_cast<std::uint64_t>(k);
    return QPoint(static_cast<std::int32_t>(static_cast<std::uint32_t>(u >> 32)),
                  static_cast<std::int32_t>(static_cast<std::uint32_t>(u)));
}

// Twice the area of the triangle a, b, c, positive when it turns counter-clockwise in
// mathematical axes.
std::int64_t cross(const QPoint& a, const QPoint& b, const QPoint& c) {
    return static_cast<std::int64_t>(b.x() - a.x()) * (c.y() - a.y()) -
           static_cast<std::int64_t>(b.y() - a.y()) * (c.x() - a.x());
}

int sign(std::int64_t v) { return (v > 0) - (v < 0); }

// A side between two points: lo < hi by key, and the number of times it is walked from lo
// to hi less the number of times from hi to lo.
struct Side {
    Key lo, hi;
    int net;
};

struct Edge {
    Key from, to;
};

std::vector<Side> sides;
std::vector<Edge> edges;
std::vector<QPoint> piece;
std::vector<QPoint> loop;

// The points of a polygon without repeats of the point before, the last one counted as the
// point before the first.
void withoutRepeats(const QPoint* p, std::size_t n) {
    piece.clear();
    for (std::size_t i = 0; i < n; ++i)
        if (piece.empty() || piece.back() != p[i]) piece.push_back(p[i]);
    while (piece.size() > 1 && piece.back() == piece.front()) piece.pop_back();
}

std::int64_t twiceArea(const std::vector<QPoint>& p) {
    std::int64_t a = 0;
    for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        a += static_cast<std::int64_t>(p[j].x()) * p[i].y() -
             static_cast<std::int64_t>(p[i].x()) * p[j].y();
    return a;
}

// Adds the polygon's sides, turned counter-clockwise, to `sides`.
void addSides() {
    if (piece.size() < 3) return;
    const std::int64_t area = twiceArea(piece);
    if (area == 0) return;
    if (area < 0) std::reverse(piece.begin(), piece.end());
    for (std::size_t i = 0; i < piece.size(); ++i) {
        const Key a = keyOf(piece[i]), b = keyOf(piece[(i + 1) % piece.size()]);
        sides.push_back(a < b ? Side{a, b, 1} : Side{b, a, -1});
    }
}

// The sides walked more often one way than the other, as edges in that way, sorted by their
// first point.
void netEdges() {
    std::sort(sides.begin(), sides.end(), [](const Side& s, const Side& t) {
        return s.lo != t.lo ? s.lo < t.lo : s.hi < t.hi;
    });
    edges.clear();
    for (std::size_t i = 0; i < sides.size();) {
        int net = 0;
        std::size_t j = i;
        for (; j < sides.size() && sides[j].lo == sides[i].lo && sides[j].hi == sides[i].hi; ++j)
            net += sides[j].net;
        for (; net > 0; --net) edges.push_back({sides[i].lo, sides[i].hi});
        for (; net < 0; ++net) edges.push_back({sides[i].hi, sides[i].lo});
        i = j;
    }
    std::sort(edges.begin(), edges.end(),
              [](const Edge& e, const Edge& f) { return e.from < f.from; });
}

// Removes the points in line with their two neighbours, around the closed loop.
void dropInLine(std::vector<QPoint>& p) {
    std::vector<QPoint> kept;
    kept.reserve(p.size());
    for (const QPoint& q : p) {
        while (kept.size() >= 2 && cross(kept[kept.size() - 2], kept.back(), q) == 0)
            kept.pop_back();
        kept.push_back(q);
    }
    std::size_t first = 0;
    for (bool changed = true; changed && kept.size() - first >= 3;) {
        changed = false;
        const std::size_t n = kept.size();
        if (cross(kept[n - 2], kept[n - 1], kept[first]) == 0) {
            kept.pop_back();
            changed = true;
        } else if (cross(kept[n - 1], kept[first], kept[first + 1]) == 0) {
            ++first;
            changed = true;
        }
    }
    p.assign(kept.begin() + static_cast<std::ptrdiff_t>(first), kept.end());
}

// Walks the edges into closed loops. Every point has as many edges in as out (each polygon is
// closed, and cancelling removes one of each), so a walk always goes on until it is back at
// its start; where several edges leave a point any of them will do.
void chainLoops(Polygons* loops) {
    std::vector<char> used(edges.size(), 0);
    std::vector<std::size_t> firstFree(edges.size());
    for (std::size_t i = 0; i < edges.size(); ++i)
        firstFree[i] = i > 0 && edges[i - 1].from == edges[i].from ? firstFree[i - 1] : i;
    auto leaving = [&](Key from) -> std::size_t {
        auto it = std::lower_bound(edges.begin(), edges.end(), from,
                                   [](const Edge& e, Key k) { return e.from < k; });
        std::size_t i = firstFree[static_cast<std::size_t>(it - edges.begin())];
        while (i < edges.size() && edges[i].from == from && used[i]) ++i;
        if (it != edges.end()) firstFree[static_cast<std::size_t>(it - edges.begin())] = i;
        return i < edges.size() && edges[i].from == from ? i : edges.size();
    };
    for (std::size_t start = 0; start < edges.size(); ++start) {
        if (used[start]) continue;
        loop.clear();
        std::size_t e = start;
        while (e < edges.size()) {
            used[e] = 1;
            loop.push_back(pointOf(edges[e].from));
            if (edges[e].to == edges[start].from) break;
            e = leaving(edges[e].to);
        }
        dropInLine(loop);
        if (loop.size() >= 3) loops->add(loop.data(), loop.size());
    }
}

// Distance of p from the segment a-b: a line that turns back on itself keeps its turn.
double distance(const QPoint& p, const QPoint& a, const QPoint& b) {
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double len2 = dx * dx + dy * dy;
    double t = len2 == 0 ? 0 : ((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / len2;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x() - (a.x() + t * dx), p.y() - (a.y() + t * dy));
}

// Segments a-b and c-d cross at a point inside both.
bool crossProperly(const QPoint& a, const QPoint& b, const QPoint& c, const QPoint& d) {
    return sign(cross(a, b, c)) * sign(cross(a, b, d)) < 0 &&
           sign(cross(c, d, a)) * sign(cross(c, d, b)) < 0;
}

}  // namespace

void Polygons::add(const QPoint* p, std::size_t n) {
    points.insert(points.end(), p, p + n);
    ends.push_back(points.size());
}

void Polygons::clear() {
    points.clear();
    ends.clear();
}

bool crossesItself(const QPoint* p, std::size_t n) {
    if (n < 4) return false;
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t k = i + 2; k < n; ++k) {
            if (i == 0 && k == n - 1) continue;   // the last side meets the first at p[0]
            if (crossProperly(p[i], p[i + 1], p[k], p[(k + 1) % n])) return true;
        }
    return false;
}

void mergePolygons(const Polygons& pieces, Polygons* loops) {
    sides.clear();
    std::size_t begin = 0;
    for (std::size_t end : pieces.ends) {
        withoutRepeats(pieces.points.data() + begin, end - begin);
        addSides();
        begin = end;
    }
    netEdges();
    chainLoops(loops);
}

// The farthest point from the chord of a stretch decides: within the tolerance the whole
// stretch goes, else the stretch is split there and both halves are looked at.
std::size_t simplifyPolyline(QPoint* p, std::size_t n, double tolerance) {
    if (n < 3) return n;
    std::vector<char> keep(n, 0);
    keep[0] = keep[n - 1] = 1;
    std::vector<std::pair<std::size_t, std::size_t>> stretches = {{0, n - 1}};
    while (!stretches.empty()) {
        const auto [a, b] = stretches.back();
        stretches.pop_back();
        double farthest = -1;
        std::size_t at = a;
        for (std::size_t i = a + 1; i < b; ++i) {
            const double d = distance(p[i], p[a], p[b]);
            if (d > farthest) {
                farthest = d;
                at = i;
            }
        }
        if (farthest <= tolerance) continue;
        keep[at] = 1;
        stretches.push_back({a, at});
        stretches.push_back({at, b});
    }
    std::size_t m = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (keep[i]) p[m++] = p[i];
    return m;
}

}  // namespace detail
}  // namespace draw
