// The valid region of the node picked last, drawn over the picture and named in the readout.
#include "display/noderegion.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "display/view.h"
#include "draw/draw.h"
#include "element/element.h"
#include "element/history.h"
#include "element/numtext.h"
#include "element/region/region.h"
#include "mesh/meshsession.h"

int nrgShown = 0;
int nrgNode = -1;

namespace {

// In screen pixels: the dashes of the edge and their gaps, and the spacing of the hatching.
constexpr double kDash = 6.0;
constexpr double kGap = 4.0;
constexpr double kHatch = 8.0;
// How far beyond the window, in screen pixels, the region is drawn before it is cut off.
constexpr double kMargin = 20.0;
// The hatching's colour: a light grey that no band, line or mark uses, lighter than every
// band, so that it reads as shade and never as the edge's halo.
constexpr draw::Color kShade = 0xC8C8C8;
// The dashes of the element's own region where the mesh's elements holding the node leave no
// common position: a mid grey, darker than the hatching.
constexpr draw::Color kAloneDashes = 0x707070;

// The region known, with the element it belongs to: node `node` of an element whose other
// nodes are those of `state`.
struct Known {
    bool valid = false;
    int node = -1;
    ElementState state{};
    std::int32_t meshElement = -1;   // the mesh's element shown, or -1
    int elements = 1;                // the elements the region is over
    NodeRegion region{};
    NodeRegion alone{};              // over a mesh with no common position: the element's own
                                     // region, when it has one (ok 0 otherwise)
};
Known known;

// The last best position: the node, the ratios, and the element it left.
struct BestNote {
    bool valid = false;
    int node = -1;
    double before = 0.0, after = 0.0;
    int limited = 0;   // the work budget ended the search for the position first
    ElementState state{};
};
BestNote note;

bool sameOtherNodes(const ElementState& a, const ElementState& b, int k) {
    if (a.numNodes != b.numNodes) return false;
    for (int i = 0; i < a.numNodes; ++i)
        if (i != k && (a.nodes[i].x != b.nodes[i].x || a.nodes[i].y != b.nodes[i].y)) return false;
    return true;
}

bool nodeInRange(int k) { return elmNumNodes != 0 && k >= 0 && k < elmNumNodes; }

// Brings `known` up to date for node k of the loaded element; false when it cannot be.
// *computed, when given, tells whether the region had to be computed anew.
bool update(int k, bool* computed = nullptr) {
    if (computed != nullptr) *computed = false;
    if (!nodeInRange(k)) return false;
    const ElementState now = hstSnapshot();
    const std::int32_t shown = mssShowing(hstFilePath()) ? mssElementAt(mssPosition) : -1;
    if (known.valid && known.node == k && known.meshElement == shown &&
        sameOtherNodes(known.state, now, k))
        return known.region.ok != 0;
    if (computed != nullptr) *computed = true;
    known.valid = true;
    known.node = k;
    known.state = now;
    known.meshElement = shown;
    // A node the mesh shares: the positions that keep every element holding it valid.
    MeshNodeSites sites;
    known.elements = shown >= 0 ? mssNodeSites(k, elmNodes, &sites) : 0;
    known.alone = NodeRegion{};
    if (known.elements > 1) {
        rgnComputeOver(sites.sites(), sites.count(), &known.region);
        if (known.region.ok && known.region.empty &&
            (!rgnCompute(shpTypeOf(elmNumNodes), elmNodes, k, &known.alone) || known.alone.empty))
            known.alone = NodeRegion{};
    } else {
        known.elements = 1;
        rgnCompute(shpTypeOf(elmNumNodes), elmNodes, k, &known.region);
    }
    return known.region.ok != 0;
}

struct Pt {
    double x, y;
};

// The polygon cut to the rectangle [x0, x1] x [y0, y1] (Sutherland and Hodgman: a convex
// polygon stays one polygon).
std::vector<Pt> clipToBox(const RgnPolygon& poly, double x0, double x1, double y0, double y1) {
    std::vector<Pt> pts;
    for (std::size_t i = 0; i < poly.x.size(); ++i) pts.push_back({poly.x[i], poly.y[i]});
    // Each side: the signed distance inside it of a point.
    auto side = [&](int s, const Pt& p) {
        switch (s) {
            case 0: return p.x - x0;
            case 1: return x1 - p.x;
            case 2: return p.y - y0;
            default: return y1 - p.y;
        }
    };
    for (int s = 0; s < 4 && !pts.empty(); ++s) {
        std::vector<Pt> out;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            const Pt& a = pts[i];
            const Pt& b = pts[(i + 1) % pts.size()];
            const double da = side(s, a), db = side(s, b);
            if (da >= 0) out.push_back(a);
            if ((da >= 0) != (db >= 0)) {
                const double t = da / (da - db);
                out.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
            }
        }
        pts.swap(out);
    }
    return pts;
}

void segment(double ax, double ay, double bx, double by) {
    draw::begin(draw::Figure::OpenLines);
    draw::vertex(ax, ay);
    draw::vertex(bx, by);
    draw::end();
}

// The edge of the region: every side of the cut polygon but those the cut added along the
// box, first in white one screen pixel to each side, then dashed in black over it.
void drawEdge(const std::vector<Pt>& pts, double ux, double uy, const double box[4],
              draw::Color dashes = draw::kBlack) {
    const auto onBox = [&](const Pt& a, const Pt& b) {
        return (a.x == box[0] && b.x == box[0]) || (a.x == box[1] && b.x == box[1]) ||
               (a.y == box[2] && b.y == box[2]) || (a.y == box[3] && b.y == box[3]);
    };
    const std::size_t m = pts.size();
    for (int pass = 0; pass < 2; ++pass) {
        draw::setForeground(pass == 0 ? draw::kWhite : dashes);
        double s0 = 0.0;   // screen pixels along the edge drawn so far: dash k covers
                           // [k (dash + gap), k (dash + gap) + dash)
        for (std::size_t i = 0; i < m; ++i) {
            const Pt& a = pts[i];
            const Pt& b = pts[(i + 1) % m];
            if (onBox(a, b)) continue;
            if (pass == 0) {
                for (const int d : {-1, 1}) {
                    segment(a.x + d * ux, a.y, b.x + d * ux, b.y);
                    segment(a.x, a.y + d * uy, b.x, b.y + d * uy);
                }
                continue;
            }
            const double len = std::hypot((b.x - a.x) / ux, (b.y - a.y) / uy);
            if (!(len > 0) || !std::isfinite(len)) continue;
            const double s1 = s0 + len;
            const double period = kDash + kGap;
            for (double k = std::floor(s0 / period); k * period < s1; k += 1) {
                const double from = std::max(s0, k * period) - s0;
                const double to = std::min(s1, k * period + kDash) - s0;
                if (to > from)
                    segment(a.x + (b.x - a.x) * from / len, a.y + (b.y - a.y) * from / len,
                            a.x + (b.x - a.x) * to / len, a.y + (b.y - a.y) * to / len);
            }
            s0 = s1;
        }
    }
}

// Hatches in light grey, at 45 degrees on the screen, every part of the window outside the convex
// polygon `poly` (all of it when poly is empty).
void hatchOutside(const RgnPolygon& poly, double ux, double uy, double xmin, double xmax,
                  double ymin, double ymax) {
    const double w = (xmax - xmin) / ux, h = (ymax - ymin) / uy;   // in screen pixels
    // The polygon in screen pixels from the window's corner, counter-clockwise there too
    // when the pixel sizes have the same sign.
    std::vector<Pt> p;
    for (std::size_t i = 0; i < poly.x.size(); ++i)
        p.push_back({(poly.x[i] - xmin) / ux, (poly.y[i] - ymin) / uy});
    const double orient = ux * uy > 0 ? 1.0 : -1.0;
    draw::setForeground(kShade);
    for (double c = -h; c <= w; c += kHatch) {
        // The line u = c + v across the window, v from max(0, -c) to min(h, w - c).
        const double v0 = std::max(0.0, -c), v1 = std::min(h, w - c);
        if (!(v1 > v0)) continue;
        // Where it runs inside the polygon (Cyrus and Beck): [t0, t1] of v.
        double t0 = v0, t1 = v1;
        bool inside = !p.empty();
        for (std::size_t i = 0; i < p.size() && inside; ++i) {
            const Pt& a = p[i];
            const Pt& b = p[(i + 1) % p.size()];
            // Inside is left of a -> b (counter-clockwise): cross(b - a, q - a) * orient > 0,
            // with q = (c + v, v): linear in v.
            const double ex = b.x - a.x, ey = b.y - a.y;
            const double k0 = (ex * (0 - a.y) - ey * (c - a.x)) * orient;   // at v = 0
            const double k1 = (ex - ey) * orient;                             // per unit of v
            if (k1 == 0) {
                if (k0 <= 0) inside = false;
            } else if (k1 > 0) {
                t0 = std::max(t0, -k0 / k1);
            } else {
                t1 = std::min(t1, -k0 / k1);
            }
        }
        if (!inside || !(t1 > t0)) t0 = t1 = v1;   // no part inside
        const auto world = [&](double v, double* x, double* y) {
            *x = xmin + (c + v) * ux;
            *y = ymin + v * uy;
        };
        double ax, ay, bx, by;
        if (t0 > v0) {
            world(v0, &ax, &ay);
            world(t0, &bx, &by);
            segment(ax, ay, bx, by);
        }
        if (t1 < v1) {
            world(t1, &ax, &ay);
            world(v1, &bx, &by);
            segment(ax, ay, bx, by);
        }
    }
}

}  // namespace

int nrgSetNode(int k) {
    const bool changed = k != nrgNode;
    nrgNode = k;
    if (!nrgShown) return 0;
    bool computed = false;
    update(k, &computed);
    return changed || computed;
}

const NodeRegion* nrgRegion() { return update(nrgNode) ? &known.region : nullptr; }

const NodeRegion* nrgAloneRegion() {
    return update(nrgNode) && known.alone.ok ? &known.alone : nullptr;
}

void nrgDraw() {
    if (!nrgShown) return;
    const NodeRegion* region = nrgRegion();
    double ux = 0.0, uy = 0.0;
    if (region == nullptr || !vwScreenPixel(&ux, &uy)) return;
    double xmin = 0.0, xmax = 0.0, ymin = 0.0, ymax = 0.0;
    draw::getWindow(&xmin, &xmax, &ymin, &ymax);
    const draw::WriteMode mode = draw::setWriteMode(draw::WriteMode::Replace);
    hatchOutside(region->outer, ux, uy, xmin, xmax, ymin, ymax);
    const double mx = kMargin * std::fabs(ux), my = kMargin * std::fabs(uy);
    const double box[4] = {std::min(xmin, xmax) - mx, std::max(xmin, xmax) + mx,
                           std::min(ymin, ymax) - my, std::max(ymin, ymax) + my};
    const std::vector<Pt> edge = clipToBox(region->inner, box[0], box[1], box[2], box[3]);
    if (edge.size() >= 2) drawEdge(edge, ux, uy, box);
    // Where the element alone could take the node, its neighbours forbidding all of it: its
    // own region's edge dashed in grey.
    if (const NodeRegion* alone = nrgAloneRegion()) {
        const std::vector<Pt> own = clipToBox(alone->inner, box[0], box[1], box[2], box[3]);
        if (own.size() >= 2) drawEdge(own, ux, uy, box, kAloneDashes);
    }
    draw::setWriteMode(mode);
}

std::string nrgReadoutText() {
    const std::string sep = " · ";
    if (note.valid && nodeInRange(note.node) && hstSame(note.state, hstSnapshot())) {
        const auto ratio = [](double r) {
            return std::isnan(r) ? std::string("—") : numFormat(r, 4);
        };
        return sep + "nó " + std::to_string(note.node + 1) + " na melhor posição" +
               (note.limited ? " aproximada (limite atingido)" : "") + ": mín/máx " +
               ratio(note.before) + " → " + ratio(note.after);
    }
    if (!nrgShown) return "";
    const NodeRegion* region = nrgRegion();
    if (region == nullptr) return "";
    // Over a mesh: the mesh's node number, and how many elements the region is over.
    const bool over = known.elements > 1;
    const std::string node = over ? std::to_string(mssNodeNumber(nrgNode)) : std::to_string(nrgNode + 1);
    const std::string elements = std::to_string(known.elements) + " elementos";
    if (region->empty)
        return sep + "nenhuma posição do nó " + node +
               (over ? " torna os " + elements + " válidos" +
                           (known.alone.ok ? " (a do elemento sozinho, tracejada em cinza)" : "")
                     : " torna o elemento válido");
    // A region whose work budget ended its refinement is shown as far as it was proven.
    const std::string approximate = region->limited ? sep + "região aproximada (limite atingido)" : "";
    const std::string of = over ? " (" + elements + ")" : "";
    switch (rgnContains(*region, elmNodes[nrgNode].x, elmNodes[nrgNode].y)) {
        case 1: return sep + "nó " + node + " dentro da região válida" + of + approximate;
        case 0: return sep + "nó " + node + " fora da região válida" + of + approximate;
        default: return sep + "nó " + node + " na borda da região válida" + of + approximate;
    }
}

void nrgNoteBest(int k, double before, double after, int limited) {
    note.valid = true;
    note.limited = limited;
    note.node = k;
    note.before = before;
    note.after = after;
    note.state = hstSnapshot();
}

void nrgReset() {
    nrgShown = 0;
    nrgNode = -1;
    known = Known{};
    note = BestNote{};
}
