// Newton's method on x(r, s) = x, y(r, s) = y from the samples of the grid nearest to the point.
#include "element/invmap.h"

#include <algorithm>
#include <cmath>

#include "element/element.h"
#include "element/shape.h"
#include "element/subdiv.h"

namespace {

// Starts tried, nearest first; a grid of more than kScan samples a side is looked at through
// every k-th row and column only, so the search costs the same at any n.
constexpr int kStarts = 3;
constexpr int kScan = 32;
constexpr int kIterations = 40;

struct Start {
    double dist2;
    double r, s;
};

// Parametric point of grid sample (i, j), as the grid builds it.
void sampleParam(int triangular, int n, int i, int j, double* r, double* s) {
    if (triangular) {
        *r = static_cast<double>(i - j) / n;
        *s = static_cast<double>(j) / n;
    } else {
        *r = -1.0 + i * (2.0 / n);
        *s = -1.0 + j * (2.0 / n);
    }
}

// The kStarts samples nearest to (x, y), nearest first; returns how many there are.
int nearestSamples(double x, double y, int triangular, Start* best) {
    const int n = sdvNumDiv;
    const int step = std::max(1, n / kScan);
    int count = 0;
    auto consider = [&](int i, int j) {
        const Sample& p = sdvGrid[i][j];
        const double d2 = (p.x - x) * (p.x - x) + (p.y - y) * (p.y - y);
        if (!(d2 < (count < kStarts ? HUGE_VAL : best[kStarts - 1].dist2))) return;
        int at = std::min(count, kStarts - 1);
        while (at > 0 && best[at - 1].dist2 > d2) {
            best[at] = best[at - 1];
            --at;
        }
        best[at].dist2 = d2;
        sampleParam(triangular, n, i, j, &best[at].r, &best[at].s);
        count = std::min(count + 1, kStarts);
    };
    // Every step-th row and sample, and always the last of each.
    auto next = [step](int k, int last) { return k == last ? last + 1 : std::min(k + step, last); };
    for (int i = 0; i <= n; i = next(i, n)) {
        const int last = triangular ? i : n;
        for (int j = 0; j <= last; j = next(j, last)) consider(i, j);
    }
    return count;
}

bool inside(int triangular, double r, double s) {
    if (triangular) return r >= -kInvInside && s >= -kInvInside && r + s <= 1.0 + kInvInside;
    return std::fabs(r) <= 1.0 + kInvInside && std::fabs(s) <= 1.0 + kInvInside;
}

// The larger extent of the element's nodes: the scale of a residual that counts as none.
double sizeOf(const Node* nodes, int count) {
    double x0 = nodes[0].x, x1 = x0, y0 = nodes[0].y, y1 = y0;
    for (int i = 1; i < count; ++i) {
        x0 = std::min(x0, nodes[i].x), x1 = std::max(x1, nodes[i].x);
        y0 = std::min(y0, nodes[i].y), y1 = std::max(y1, nodes[i].y);
    }
    return std::max(x1 - x0, y1 - y0);
}

// Newton's method from (r, s); true with the root in r, s when the residual vanishes.
bool newton(const ElementType* type, double x, double y, double size, double* r, double* s) {
    double n[kShpMaxNodes], dn[kShpMaxNodes][2];
    double rr = *r, ss = *s;
    for (int it = 0; it < kIterations; ++it) {
        type->functions(rr, ss, n);
        type->derivatives(rr, ss, dn);
        double fx = -x, fy = -y, xr = 0, xs = 0, yr = 0, ys = 0;
        for (int i = 0; i < type->count; ++i) {
            const Node& p = elmNodes[i];
            fx += p.x * n[i];
            fy += p.y * n[i];
            xr += p.x * dn[i][0];
            xs += p.x * dn[i][1];
            yr += p.y * dn[i][0];
            ys += p.y * dn[i][1];
        }
        const double det = xr * ys - xs * yr;
        if (det == 0.0 || !std::isfinite(det)) return false;
        double dr = (ys * fx - xs * fy) / det;
        double ds = (xr * fy - yr * fx) / det;
        // A step longer than half the parent element is cut short: far from the root the
        // linear model is not to be trusted.
        const double len = std::hypot(dr, ds);
        if (len > 0.5) dr *= 0.5 / len, ds *= 0.5 / len;
        rr -= dr;
        ss -= ds;
        if (std::fabs(rr) > 4.0 || std::fabs(ss) > 4.0) return false;
        if (len < 1e-13) break;
    }
    double px, py;
    type->position(elmNodes, rr, ss, &px, &py);
    if (std::hypot(px - x, py - y) > 1e-9 * size) return false;
    *r = rr;
    *s = ss;
    return true;
}

}  // namespace

int invLocate(double x, double y, double* r, double* s, double* det) {
    const ElementType* type = shpTypeOf(elmNumNodes);
    if (type == nullptr || sdvGrid == nullptr) return 0;
    const int triangular = type->family == 1;
    Start starts[kStarts];
    const int count = nearestSamples(x, y, triangular, starts);
    const double size = sizeOf(elmNodes, type->count);
    for (int k = 0; k < count; ++k) {
        double rr = starts[k].r, ss = starts[k].s;
        if (newton(type, x, y, size, &rr, &ss) && inside(triangular, rr, ss)) {
            *r = rr;
            *s = ss;
            *det = type->detJ(elmNodes, rr, ss);
            return 1;
        }
    }
    return 0;
}
