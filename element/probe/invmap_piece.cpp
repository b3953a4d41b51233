// Pieces of the parent element: control points of the map on a piece, the box of the image
// and the certificate of near-linearity. On a piece the map is a polynomial of the type's
// degree p in the local coordinates (the piece is an affine image of the unit square or
// triangle), so its Bernstein control points follow from its values on the piece's degree-p
// lattice through one fixed matrix per family and degree, the same for every piece.
#include "element/probe/invmap_piece.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "element/element.h"

namespace {

constexpr int kMaxDegree = 3;
constexpr int kMaxLattice = (kMaxDegree + 1) * (kMaxDegree + 1);

// One family and degree: the lattice points (u, v), the Bernstein index (i, j) of each
// coefficient, and the matrix from lattice values to coefficients.
struct Lattice {
    int built = 0;
    int count = 0;
    double uv[kMaxLattice][2];
    int ij[kMaxLattice][2];
    double inverse[kMaxLattice][kMaxLattice];
};

double binomial(int n, int k) {
    double c = 1.0;
    for (int i = 1; i <= k; ++i) c = c * (n - k + i) / i;
    return c;
}

double power(double x, int n) {
    double v = 1.0;
    for (int i = 0; i < n; ++i) v *= x;
    return v;
}

// Bernstein basis (i, j) of degree p at (u, v): tensor form on the square, with the third
// coordinate w = 1 - u - v on the triangle.
double basis(int triangular, int p, int i, int j, double u, double v) {
    if (triangular)
        return binomial(p, i) * binomial(p - i, j) * power(u, i) * power(v, j) *
               power(1.0 - u - v, p - i - j);
    return binomial(p, i) * power(u, i) * power(1.0 - u, p - i) * binomial(p, j) * power(v, j) *
           power(1.0 - v, p - j);
}

// Inverts the n x n matrix a into inv by Gauss-Jordan elimination with partial pivoting; the
// Bernstein matrices of a lattice of degree 3 at most are small and well conditioned.
void invert(int n, double (*a)[kMaxLattice], double (*inv)[kMaxLattice]) {
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) inv[i][j] = i == j ? 1.0 : 0.0;
    for (int col = 0; col < n; ++col) {
        int pivot = col;
        for (int row = col + 1; row < n; ++row)
            if (std::fabs(a[row][col]) > std::fabs(a[pivot][col])) pivot = row;
        std::swap(a[col], a[pivot]);
        std::swap(inv[col], inv[pivot]);
        const double scale = 1.0 / a[col][col];
        for (int j = 0; j < n; ++j) a[col][j] *= scale, inv[col][j] *= scale;
        for (int row = 0; row < n; ++row) {
            const double f = a[row][col];
            if (row == col || f == 0.0) continue;
            for (int j = 0; j < n; ++j) a[row][j] -= f * a[col][j], inv[row][j] -= f * inv[col][j];
        }
    }
}

const Lattice& latticeOf(int triangular, int p) {
    static Lattice tables[2][kMaxDegree + 1];
    Lattice& t = tables[triangular][p];
    if (t.built) return t;
    t.count = 0;
    for (int i = 0; i <= p; ++i)
        for (int j = 0; j <= (triangular ? p - i : p); ++j) {
            t.ij[t.count][0] = i;
            t.ij[t.count][1] = j;
            t.uv[t.count][0] = static_cast<double>(i) / p;
            t.uv[t.count][1] = static_cast<double>(j) / p;
            ++t.count;
        }
    double m[kMaxLattice][kMaxLattice];
    for (int q = 0; q < t.count; ++q)
        for (int b = 0; b < t.count; ++b)
            m[q][b] = basis(triangular, p, t.ij[b][0], t.ij[b][1], t.uv[q][0], t.uv[q][1]);
    double inv[kMaxLattice][kMaxLattice];
    invert(t.count, m, inv);
    for (int b = 0; b < t.count; ++b)
        for (int q = 0; q < t.count; ++q) t.inverse[b][q] = inv[b][q];
    t.built = 1;
    return t;
}

// The map at the piece's local point (u, v) into f, and the Jacobian in the local
// coordinates, columns J e1 and J e2, into j.
void localJacobian(const InvMap& map, const InvPiece& p, double u, double v, double* f, double* j) {
    double r, s, jp[4];
    invPieceParent(p, u, v, &r, &s);
    invMapEval(map, r, s, &f[0], &f[1], jp);
    j[0] = jp[0] * p.e1[0] + jp[1] * p.e1[1];
    j[1] = jp[0] * p.e2[0] + jp[1] * p.e2[1];
    j[2] = jp[2] * p.e1[0] + jp[3] * p.e1[1];
    j[3] = jp[2] * p.e2[0] + jp[3] * p.e2[1];
}

// The parallelogram: the bounds of A (c - fc) over the control points c, each row widened by
// the map's margin times that row's norm (A e for |e| <= margin in both coordinates).
void frame(const InvMap& map, InvPiece* piece, const double* cx, const double* cy, int p) {
    const double* a = piece->a;
    double lo[2] = {HUGE_VAL, HUGE_VAL}, hi[2] = {-HUGE_VAL, -HUGE_VAL};
    for (int i = 0; i <= p; ++i)
        for (int k = 0; k <= (map.triangular ? p - i : p); ++k) {
            const double dx = cx[i * (p + 1) + k] - piece->fc[0];
            const double dy = cy[i * (p + 1) + k] - piece->fc[1];
            for (int row = 0; row < 2; ++row) {
                const double t = a[2 * row] * dx + a[2 * row + 1] * dy;
                lo[row] = std::min(lo[row], t), hi[row] = std::max(hi[row], t);
            }
        }
    for (int row = 0; row < 2; ++row) {
        const double m = (std::fabs(a[2 * row]) + std::fabs(a[2 * row + 1])) * map.margin;
        piece->frame[2 * row] = lo[row] - m;
        piece->frame[2 * row + 1] = hi[row] + m;
    }
}

// The weight t that makes max(a + b t, c / t + d) least, within 2^-40 .. 2^40: the norm of
// a matrix whose entries are bounded by a b / c d in the norm max(|u|, |v| / t).
double bestWeight(double a, double b, double c, double d) {
    const double lo = std::ldexp(1.0, -40), hi = std::ldexp(1.0, 40);
    auto left = [&](double t) { return a + b * t; };
    auto right = [&](double t) { return c / t + d; };
    if (left(lo) >= right(lo)) return lo;
    if (left(hi) <= right(hi)) return hi;
    // Where the rising and the falling branch cross: b t^2 + (a - d) t - c = 0.
    const double e = a - d, root = std::sqrt(e * e + 4.0 * b * c);
    const double t = e > 0.0 ? 2.0 * c / (e + root) : (root - e) / (2.0 * b);
    return std::min(std::max(t, lo), hi);
}

// The certificate from the control points of the local Jacobian's columns. The column
// (x_u, y_u) has control points p (c[i+1][j] - c[i][j]), the column (x_v, y_v) has
// p (c[i][j+1] - c[i][j]), on both families. I - A J is a convex combination of its values at
// the control points column by column, so each entry is bounded by its largest value there.
void certify(const InvMap& map, InvPiece* piece, const double* cx, const double* cy, int p) {
    const int w = p + 1;
    double u, v, j[4];
    invPieceCentre(map.triangular, &u, &v);
    localJacobian(map, *piece, u, v, piece->fc, j);
    const double det = j[0] * j[3] - j[1] * j[2];
    double* a = piece->a;
    a[0] = j[3] / det, a[1] = -j[1] / det, a[2] = -j[2] / det, a[3] = j[0] / det;
    piece->q = HUGE_VAL;
    piece->w = 1.0;
    piece->certified = 0;
    piece->frame[0] = piece->frame[2] = -HUGE_VAL;
    piece->frame[1] = piece->frame[3] = HUGE_VAL;
    if (det == 0.0 || !std::isfinite(a[0] + a[1] + a[2] + a[3])) return;
    frame(map, piece, cx, cy, p);
    double e[2][2] = {{0.0, 0.0}, {0.0, 0.0}};   // bounds of |I - A J| entry by entry
    for (int i = 0; i <= p; ++i)
        for (int k = 0; k <= (map.triangular ? p - i : p); ++k) {
            const int at = i * w + k;
            if (i < p && (!map.triangular || i + k < p)) {   // column 1 at (i, k)
                const double dx = p * (cx[at + w] - cx[at]), dy = p * (cy[at + w] - cy[at]);
                e[0][0] = std::max(e[0][0], std::fabs(1.0 - (a[0] * dx + a[1] * dy)));
                e[1][0] = std::max(e[1][0], std::fabs(a[2] * dx + a[3] * dy));
            }
            if (k < p && (!map.triangular || i + k < p)) {   // column 2 at (i, k)
                const double dx = p * (cx[at + 1] - cx[at]), dy = p * (cy[at + 1] - cy[at]);
                e[0][1] = std::max(e[0][1], std::fabs(a[0] * dx + a[1] * dy));
                e[1][1] = std::max(e[1][1], std::fabs(1.0 - (a[2] * dx + a[3] * dy)));
            }
        }
    const double t = bestWeight(e[0][0], e[0][1], e[1][0], e[1][1]);
    // A little above the computed bound, for the rounding of the control points.
    const double q = std::max(e[0][0] + e[0][1] * t, e[1][0] / t + e[1][1]) + 1e-9;
    if (!std::isfinite(q)) return;
    piece->w = t;
    piece->q = q;
    piece->anorm =
        std::max(std::fabs(a[0]) + std::fabs(a[1]), (std::fabs(a[2]) + std::fabs(a[3])) / t);
    piece->certified = q < kInvCertified;
}

// Box and certificate of a piece whose o, e1, e2 and depth are set.
int make(const InvMap& map, InvPiece* piece) {
    const int p = map.type->degree;
    const Lattice& t = latticeOf(map.triangular, p);
    double vx[kMaxLattice], vy[kMaxLattice];
    for (int q = 0; q < t.count; ++q) {
        double r, s;
        invPieceParent(*piece, t.uv[q][0], t.uv[q][1], &r, &s);
        invMapEval(map, r, s, &vx[q], &vy[q], nullptr);
    }
    // Control points at [i * (p + 1) + j].
    double cx[kMaxLattice], cy[kMaxLattice];
    double x0 = HUGE_VAL, x1 = -HUGE_VAL, y0 = HUGE_VAL, y1 = -HUGE_VAL;
    for (int b = 0; b < t.count; ++b) {
        double sx = 0.0, sy = 0.0;
        for (int q = 0; q < t.count; ++q) {
            sx += t.inverse[b][q] * vx[q];
            sy += t.inverse[b][q] * vy[q];
        }
        const int at = t.ij[b][0] * (p + 1) + t.ij[b][1];
        cx[at] = sx;
        cy[at] = sy;
        x0 = std::min(x0, sx), x1 = std::max(x1, sx);
        y0 = std::min(y0, sy), y1 = std::max(y1, sy);
    }
    const double m = map.margin;
    piece->box[0] = x0 - m, piece->box[1] = x1 + m;
    piece->box[2] = y0 - m, piece->box[3] = y1 + m;
    if (!std::isfinite(x1 - x0) || !std::isfinite(y1 - y0)) return 0;
    certify(map, piece, cx, cy, p);
    return 1;
}

}  // namespace

bool invPieceHolds(const InvPiece& p, double x, double y) {
    if (!(x >= p.box[0] && x <= p.box[1] && y >= p.box[2] && y <= p.box[3])) return false;
    const double dx = x - p.fc[0], dy = y - p.fc[1];
    const double tu = p.a[0] * dx + p.a[1] * dy, tv = p.a[2] * dx + p.a[3] * dy;
    // Where A does not exist the frame is unbounded and holds every point.
    return !(tu < p.frame[0] || tu > p.frame[1] || tv < p.frame[2] || tv > p.frame[3]);
}

int invMapLoad(const ElementType* type, const Node* nodes, double margin, InvMap* map) {
    map->type = type;
    map->triangular = type->family == 1;
    map->refX = nodes[0].x;
    map->refY = nodes[0].y;
    double x0 = 0.0, x1 = 0.0, y0 = 0.0, y1 = 0.0;
    for (int i = 0; i < type->count; ++i) {
        map->x[i] = nodes[i].x - map->refX;
        map->y[i] = nodes[i].y - map->refY;
        x0 = std::min(x0, map->x[i]), x1 = std::max(x1, map->x[i]);
        y0 = std::min(y0, map->y[i]), y1 = std::max(y1, map->y[i]);
    }
    const double size = std::max(x1 - x0, y1 - y0);
    if (!(std::isfinite(size) && std::isfinite(map->refX) && std::isfinite(map->refY))) return 0;
    // The extent's exponent sets the scale (0 for one point).
    int e = 0;
    std::frexp(size, &e);
    map->shift = size > 0.0 ? e : 0;
    for (int i = 0; i < type->count; ++i) {
        map->x[i] = std::ldexp(map->x[i], -map->shift);
        map->y[i] = std::ldexp(map->y[i], -map->shift);
    }
    map->size = std::ldexp(size, -map->shift);
    map->margin = margin * map->size;
    return 1;
}

void invMapEval(const InvMap& map, double r, double s, double* fx, double* fy, double* jac) {
    const ElementType& t = *map.type;
    double n[kShpMaxNodes];
    t.functions(r, s, n);
    double px = 0.0, py = 0.0;
    for (int i = 0; i < t.count; ++i) px += map.x[i] * n[i], py += map.y[i] * n[i];
    *fx = px;
    *fy = py;
    if (jac == nullptr) return;
    double dn[kShpMaxNodes][2];
    t.derivatives(r, s, dn);
    double xr = 0.0, xs = 0.0, yr = 0.0, ys = 0.0;
    for (int i = 0; i < t.count; ++i) {
        xr += map.x[i] * dn[i][0], xs += map.x[i] * dn[i][1];
        yr += map.y[i] * dn[i][0], ys += map.y[i] * dn[i][1];
    }
    jac[0] = xr, jac[1] = xs, jac[2] = yr, jac[3] = ys;
}

int invPieceRoot(const InvMap& map, InvPiece* piece) {
    // The parent square -1..1 or the parent triangle, local coordinates (r, s) itself.
    const double o = map.triangular ? 0.0 : -1.0, side = map.triangular ? 1.0 : 2.0;
    *piece = InvPiece{};
    piece->o[0] = o, piece->o[1] = o;
    piece->e1[0] = side, piece->e1[1] = 0.0;
    piece->e2[0] = 0.0, piece->e2[1] = side;
    piece->depth = 0;
    return make(map, piece);
}

// Children in local coordinates: the square's four quarters; the triangle's three corners
// and its middle, which is turned half a turn (origin at the middle of the long side, axes
// back along the halves of e2 and e1).
int invPieceSplit(const InvMap& map, const InvPiece& piece, InvPiece* children) {
    const double h1[2] = {0.5 * piece.e1[0], 0.5 * piece.e1[1]};
    const double h2[2] = {0.5 * piece.e2[0], 0.5 * piece.e2[1]};
    const double offsets[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    int ok = 1;
    for (int k = 0; k < 4; ++k) {
        InvPiece& c = children[k];
        c = InvPiece{};
        c.depth = piece.depth + 1;
        c.o[0] = piece.o[0] + offsets[k][0] * h1[0] + offsets[k][1] * h2[0];
        c.o[1] = piece.o[1] + offsets[k][0] * h1[1] + offsets[k][1] * h2[1];
        const bool turned = map.triangular && k == 3;
        for (int d = 0; d < 2; ++d) {
            c.e1[d] = turned ? -h2[d] : h1[d];
            c.e2[d] = turned ? -h1[d] : h2[d];
        }
        ok &= make(map, &c);
    }
    return ok;
}

void invPieceCentre(int triangular, double* u, double* v) {
    *u = triangular ? 1.0 / 3.0 : 0.5;
    *v = *u;
}
