// det J in Bernstein form. The map x(r, s), y(r, s) of degree p is turned into Bernstein
// control points by exact rational weights from the node values, one set per degree, at the
// points of the lattice where the type's row of shpTypes places its nodes (see Lattice);
// its derivatives are Bernstein polynomials of one degree less, and det J = x_r y_s - y_r x_s
// is formed with the product rule of Bernstein polynomials,
//   B^m_a B^n_b = C(m, a) C(n, b) / C(m + n, a + b) B^(m+n)_(a+b),
// per direction on the square and with multinomial coefficients on the triangle.
//
// Rounding, as element/certify/rounding.h models it. Every coefficient comes from the node doubles
// by subtractions, additions, multiplications and divisions by constants; Tracked carries, beside
// each value, the same computation on absolute values (Tracked::a) and the roundings met along it
// (Tracked::n): one more than the larger count of a sum's operands, one more than the sum of a
// product's. The inputs are the coordinates relative to a point c scaled by a power of two,
// fl(x - c) 2^-shift: one rounding each from the exact (x - c) 2^-shift. The bound of a
// coefficient is rndBound(n, A); the largest of all is the expansion's error (BezDetJ::error).
#include "element/certify/bezier.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "element/certify/rounding.h"
#include "element/element.h"

namespace {

// The largest map degree of the types: the cubic triangle's.
constexpr int kMaxMapDegree = 3;
constexpr int kMaxControl = (kMaxMapDegree + 1) * (kMaxMapDegree + 1);

// A computed value and what bounds its rounding (see above).
// Left undefined by default, as every array of them is written before it is read; Tracked{}
// is zero.
struct Tracked {
    double v;   // the value
    double a;   // the same computation on absolute values
    int n;      // the roundings along it
};

// Whether c is plus or minus a power of two in the normal range: no mantissa bits.
bool powerOfTwo(double c) {
    std::uint64_t bits;
    std::memcpy(&bits, &c, sizeof bits);
    const std::uint64_t exponent = (bits >> 52) & 0x7ff;
    return (bits & ((std::uint64_t{1} << 52) - 1)) == 0 && exponent != 0 && exponent != 0x7ff;
}

Tracked operator+(Tracked x, Tracked y) { return {x.v + y.v, x.a + y.a, std::max(x.n, y.n) + 1}; }
Tracked operator-(Tracked x, Tracked y) { return {x.v - y.v, x.a + y.a, std::max(x.n, y.n) + 1}; }
Tracked operator*(Tracked x, Tracked y) { return {x.v * y.v, x.a * y.a, x.n + y.n + 1}; }
// A constant times x: exact when the constant is a power of two.
Tracked operator*(double c, Tracked x) {
    return {c * x.v, std::fabs(c) * x.a, x.n + (powerOfTwo(c) ? 0 : 1)};
}
Tracked operator/(Tracked x, double c) { return {x.v / c, x.a / std::fabs(c), x.n + 1}; }

// Binomial coefficients up to the largest degree of a determinant, as exact doubles.
struct Binomials {
    double c[2 * kBezMaxDegree + 1][2 * kBezMaxDegree + 1] = {};
    Binomials() {
        for (int n = 0; n <= 2 * kBezMaxDegree; ++n) {
            c[n][0] = 1.0;
            for (int k = 1; k <= n; ++k) c[n][k] = c[n - 1][k - 1] + (k < n ? c[n - 1][k] : 0.0);
        }
    }
};
const Binomials kBinomials;

double binomial(int n, int k) { return kBinomials.c[n][k]; }

// n! / (i! j! (n - i - j)!)
double multinomial(int n, int i, int j) { return binomial(n, i) * binomial(n - i, j); }

// a - ref as m 2^k: m = fl(a - ref), or where that overflows m = fl(a / 2 - ref / 2) and k = 1
// (an operand is then beyond 2^1022 in magnitude and the other one of the opposite sign beyond
// 2^970, so halving them is exact).
struct Difference {
    double m;
    int k;
};
Difference difference(double a, double ref) {
    const double m = a - ref;
    if (std::isfinite(m)) return {m, 0};
    return {0.5 * a - 0.5 * ref, 1};
}

// The node coordinates relative to the centre of their bounding box, times 2^-shift so that
// the largest magnitude lies in [0.5, 1) (shift 0 when all nodes coincide), into x and y; the
// squared diagonal of their bounding box into *diagonal2. Returns 0 when a coordinate is not
// finite. The centre is rounded, but it is the same point for every node, and det J does not
// change when the element moves: only the rounding of the differences counts.
// With skip a node index, the box, its centre and the power of two are those of the other
// nodes (of all of them when the others coincide), the skipped node being converted all the
// same; the centre goes to centre[0], centre[1] when centre is not null.
int relativeNodes(int count, const Node* nodes, Tracked* x, Tracked* y, int* shift,
                  double* diagonal2, int skip = -1, double* centre = nullptr) {
    double lo[2] = {nodes[0].x, nodes[0].y}, hi[2] = {nodes[0].x, nodes[0].y};
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(nodes[i].x) || !std::isfinite(nodes[i].y)) return 0;
        lo[0] = std::min(lo[0], nodes[i].x), hi[0] = std::max(hi[0], nodes[i].x);
        lo[1] = std::min(lo[1], nodes[i].y), hi[1] = std::max(hi[1], nodes[i].y);
    }
    if (skip >= 0) {
        const Node& o = nodes[skip == 0 ? 1 : 0];
        double olo[2] = {o.x, o.y}, ohi[2] = {o.x, o.y};
        for (int i = 0; i < count; ++i) {
            if (i == skip) continue;
            olo[0] = std::min(olo[0], nodes[i].x), ohi[0] = std::max(ohi[0], nodes[i].x);
            olo[1] = std::min(olo[1], nodes[i].y), ohi[1] = std::max(ohi[1], nodes[i].y);
        }
        if (olo[0] == ohi[0] && olo[1] == ohi[1]) {
            skip = -1;
        } else {
            lo[0] = olo[0], lo[1] = olo[1], hi[0] = ohi[0], hi[1] = ohi[1];
        }
    }
    const double cx = 0.5 * lo[0] + 0.5 * hi[0], cy = 0.5 * lo[1] + 0.5 * hi[1];
    if (centre != nullptr) centre[0] = cx, centre[1] = cy;
    Difference dx[kShpMaxNodes], dy[kShpMaxNodes];
    // The largest magnitude among the differences halved (k = 1) and among the others.
    double most = 0.0, mostHalved = 0.0;
    auto note = [&](const Difference& d) {
        if (d.k == 0)
            most = std::max(most, std::fabs(d.m));
        else
            mostHalved = std::max(mostHalved, std::fabs(d.m));
    };
    for (int i = 0; i < count; ++i) {
        const Difference ex = difference(nodes[i].x, cx), ey = difference(nodes[i].y, cy);
        dx[i] = ex;
        dy[i] = ey;
        if (i == skip) continue;
        note(ex);
        note(ey);
    }
    int top = INT_MIN;
    for (int k = 0; k < 2; ++k) {
        const double m = k == 0 ? most : mostHalved;
        int e;
        std::frexp(m, &e);
        if (m != 0.0) top = std::max(top, e + k);
    }
    *shift = top == INT_MIN ? 0 : top;
    // Scaling by a power of two is one rounding at most (below the normal range), by a product
    // with it where it is a normal double, else by ldexp.
    const bool product = *shift > -1000 && *shift < 1000;
    const double scale = product ? std::ldexp(1.0, -*shift) : 0.0;
    auto scaled = [&](const Difference& d) {
        return product && d.k == 0 ? d.m * scale : std::ldexp(d.m, d.k - *shift);
    };
    bool started = false;
    for (int i = 0; i < count; ++i) {
        const double u = scaled(dx[i]);
        const double v = scaled(dy[i]);
        x[i] = {u, std::fabs(u), 1};
        y[i] = {v, std::fabs(v), 1};
        if (i == skip) continue;
        lo[0] = std::min(started ? lo[0] : u, u), hi[0] = std::max(started ? hi[0] : u, u);
        lo[1] = std::min(started ? lo[1] : v, v), hi[1] = std::max(started ? hi[1] : v, v);
        started = true;
    }
    *diagonal2 = (hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]);
    return 1;
}

// The weights of the products of Bernstein polynomials in squareDet and triangleDet, for every
// map degree p: on the square, for x_r's (k1, l1) times y_s's (k2, l2),
//   C(p - 1, k1) C(p, k2) C(p, l1) C(p - 1, l2) / (C(d, k1 + k2) C(d, l1 + l2)), d = 2p - 1;
// on the triangle, with e = p - 1, for (i1, j1) times (i2, j2),
//   M(e, i1, j1) M(e, i2, j2) / M(2e, i1 + i2, j1 + j2), M the multinomial coefficient.
// Integer numerators and denominators, exact: one rounding in the quotient.
struct Weights {
    static constexpr int n = kMaxMapDegree + 1;
    double square[n][n][n][n][n] = {};
    double triangle[n][n][n][n][n] = {};
    Weights() {
        for (int p = 1; p <= kMaxMapDegree; ++p) {
            const int d = 2 * p - 1;
            for (int k1 = 0; k1 < p; ++k1)
                for (int l1 = 0; l1 <= p; ++l1)
                    for (int k2 = 0; k2 <= p; ++k2)
                        for (int l2 = 0; l2 < p; ++l2) {
                            const double num = binomial(p - 1, k1) * binomial(p, k2) *
                                               binomial(p, l1) * binomial(p - 1, l2);
                            square[p][k1][l1][k2][l2] =
                                num / (binomial(d, k1 + k2) * binomial(d, l1 + l2));
                        }
            const int e = p - 1;
            for (int i1 = 0; i1 <= e; ++i1)
                for (int j1 = 0; i1 + j1 <= e; ++j1)
                    for (int i2 = 0; i2 <= e; ++i2)
                        for (int j2 = 0; i2 + j2 <= e; ++j2)
                            triangle[e][i1][j1][i2][j2] = multinomial(e, i1, j1) *
                                                          multinomial(e, i2, j2) /
                                                          multinomial(2 * e, i1 + i2, j1 + j2);
        }
    }
};
const Weights kWeights;

// The middle control point of a quadratic from its values at the ends and at the middle.
Tracked middle(Tracked f0, Tracked half, Tracked f1) { return 2.0 * half - 0.5 * (f0 + f1); }

// The control point next to f0 of a cubic from its values at 0, 1/3, 2/3 and 1:
// (-5 f0 + 18 f1 - 9 f2 + 2 f3) / 6.
Tracked third(Tracked f0, Tracked f1, Tracked f2, Tracked f3) {
    return (3.0 * f1 - 1.5 * f2) + (2.0 * f3 - 5.0 * f0) / 6.0;
}

// The sum of f[at[0]] .. f[at[n - 1]] (n >= 1) in pairs, level by level:
// ((v0 + v1) + (v2 + v3)) + v4.
Tracked pairwiseSum(const Tracked* f, const int* at, int n) {
    switch (n) {
        case 1: return f[at[0]];
        case 2: return f[at[0]] + f[at[1]];
        case 3: return (f[at[0]] + f[at[1]]) + f[at[2]];
        case 4: return (f[at[0]] + f[at[1]]) + (f[at[2]] + f[at[3]]);
        default: break;
    }
    Tracked v[kShpMaxNodes];
    for (int i = 0; i < n; ++i) v[i] = f[at[i]];
    while (n > 1) {
        int m = 0;
        for (int i = 0; i + 1 < n; i += 2) v[m++] = v[i] + v[i + 1];
        if (n % 2 == 1) v[m++] = v[n - 1];
        n = m;
    }
    return v[0];
}

// The Bernstein lattice of an element type, read from its row of shpTypes. The control points
// of a map of degree p sit on the lattice of that degree, at c[a * (p + 1) + b]: on the square
// at (r, s) = (2a / p - 1, 2b / p - 1), on the triangle at (a / p, b / p), a and b the powers
// of r and s. Every node of the row lies on a point of the lattice, which its parametric
// position gives. A point without a node (the centre of the eight-node quadrilateral) takes
// the map's value there, sum_i N_i f_i, with N_i the row's shape functions at the point; these
// weights must come out exact, as dyadic fractions of at most kFillBits bits that sum to 1 (the
// quadrilateral's -1/4 and 1/2), or the type is refused: a rounded weight would escape the
// rounding model, and a weight that is a fraction of a small denominator other than a power of
// two lies far from every such dyadic fraction.
constexpr int kFillBits = 20;

struct Lattice {
    int p;                      // the map's degree
    int family;                 // as ElementType::family
    int count;                  // the type's nodes
    int node[kMaxControl];      // the node at each point, -1 at none (and outside the triangle)
    int point[kShpMaxNodes];    // the point of each node
    struct Fill {               // a point without a node
        int point;
        int groups;             // its nonzero weights grouped by value, the groups in the order
        int end[kShpMaxNodes];  // of their first nodes and each in node order: group g holds
        int members[kShpMaxNodes];   // members[end[g - 1] .. end[g]) (end[-1] = 0), whose
        double weight[kShpMaxNodes]; // weight is weight[g]
    };
    int fills;
    Fill fill[kMaxControl];
};

// Whether x lies within a hair of a whole number, which goes to *whole.
bool nearWhole(double x, int* whole) {
    const double w = std::nearbyint(x);
    if (!(std::fabs(x - w) <= 1e-9) || std::fabs(w) > kMaxMapDegree) return false;
    *whole = int(w);
    return true;
}

// The parametric point of the lattice point (a, b).
void latticePoint(int family, int p, int a, int b, double* r, double* s) {
    if (family == 1) {
        *r = double(a) / p, *s = double(b) / p;
    } else {
        *r = 2.0 * a / p - 1.0, *s = 2.0 * b / p - 1.0;
    }
}

// The weights of a point without a node, grouped as Lattice::Fill says. Returns 0 when they
// are not exact (see Lattice).
int fillOf(const ElementType* type, double r, double s, Lattice::Fill* fill) {
    double n[kShpMaxNodes];
    type->functions(r, s, n);
    double sum = 0.0;
    for (int i = 0; i < type->count; ++i) {
        const double scaled = std::ldexp(n[i], kFillBits);
        if (!std::isfinite(n[i]) || scaled != std::nearbyint(scaled) || std::fabs(n[i]) > 64.0)
            return 0;
        sum += n[i];
    }
    if (sum != 1.0) return 0;
    bool grouped[kShpMaxNodes] = {};
    int m = 0;
    fill->groups = 0;
    for (int i = 0; i < type->count; ++i) {
        if (grouped[i] || n[i] == 0.0) continue;
        for (int j = i; j < type->count; ++j)
            if (!grouped[j] && n[j] == n[i]) grouped[j] = true, fill->members[m++] = j;
        fill->weight[fill->groups] = n[i];
        fill->end[fill->groups++] = m;
    }
    return 1;
}

// The lattice of the type into *out. Returns 0 for a type the expansion does not hold: a
// family other than the two, a degree outside 1 .. kMaxMapDegree, a node off the lattice or
// on the point of another, a point without a node whose weights are not exact.
int latticeOfRow(const ElementType* type, Lattice* out) {
    const int p = type->degree;
    if ((type->family != 0 && type->family != 1) || p < 1 || p > kMaxMapDegree ||
        type->count < 1 || type->count > kShpMaxNodes || type->functions == nullptr)
        return 0;
    out->p = p;
    out->family = type->family;
    std::fill(out->node, out->node + kMaxControl, -1);
    for (int i = 0; i < type->count; ++i) {
        const double r = type->nodes[i][0], s = type->nodes[i][1];
        int a, b;
        const bool on = type->family == 1 ? nearWhole(r * p, &a) && nearWhole(s * p, &b)
                                          : nearWhole((r + 1.0) * p / 2.0, &a) &&
                                                nearWhole((s + 1.0) * p / 2.0, &b);
        if (!on || a < 0 || b < 0 || a > p || b > p || (type->family == 1 && a + b > p) ||
            out->node[a * (p + 1) + b] >= 0)
            return 0;
        out->node[a * (p + 1) + b] = i;
        out->point[i] = a * (p + 1) + b;
    }
    out->count = type->count;
    out->fills = 0;
    for (int a = 0; a <= p; ++a)
        for (int b = 0; b <= (type->family == 1 ? p - a : p); ++b) {
            if (out->node[a * (p + 1) + b] >= 0) continue;
            Lattice::Fill& fill = out->fill[out->fills++];
            fill.point = a * (p + 1) + b;
            double r, s;
            latticePoint(type->family, p, a, b, &r, &s);
            if (!fillOf(type, r, s, &fill)) return 0;
        }
    return 1;
}

// The lattices of the rows of shpTypes, read once (the table is constant data, there before
// any code runs).
struct Rows {
    std::vector<Lattice> lattice;
    std::vector<int> ok;
    Rows() : lattice(shpNumTypes), ok(shpNumTypes) {
        for (int k = 0; k < shpNumTypes; ++k) ok[k] = latticeOfRow(&shpTypes[k], &lattice[k]);
    }
};
const Rows kRows;

// The lattice of the type: of a row of shpTypes, as read at start; of anything else, read anew
// into storage of the thread's, which holds until the next call. Null when the type is one the
// expansion does not hold (latticeOfRow).
const Lattice* latticeOf(const ElementType* type) {
    if (type >= shpTypes && type < shpTypes + shpNumTypes) {
        const std::ptrdiff_t k = type - shpTypes;
        return kRows.ok[k] ? &kRows.lattice[k] : nullptr;
    }
    thread_local Lattice other;
    return latticeOfRow(type, &other) ? &other : nullptr;
}

// The values of one coordinate at the points of the lattice without a node, from its node
// values f, into v.
void fillValues(const Lattice& lattice, const Tracked* f, Tracked* v) {
    for (int k = 0; k < lattice.fills; ++k) {
        const Lattice::Fill& fill = lattice.fill[k];
        Tracked total{};
        for (int g = 0, begin = 0; g < fill.groups; begin = fill.end[g++]) {
            const Tracked term =
                fill.weight[g] * pairwiseSum(f, fill.members + begin, fill.end[g] - begin);
            total = g == 0 ? term : total + term;
        }
        v[fill.point] = total;
    }
}

// The control points of one polynomial of degree P in one variable from its values at
// 0, 1/P, ..., 1, held at c[first + i * stride]: the inner ones are overwritten, the ends are
// their own.
template <int P>
inline void lineControl(Tracked* c, int first, int stride) {
    if (P == 2) {
        c[first + stride] = middle(c[first], c[first + stride], c[first + 2 * stride]);
    } else if (P == 3) {
        const Tracked c0 = c[first], c1 = c[first + stride], c2 = c[first + 2 * stride],
                      c3 = c[first + 3 * stride];
        c[first + stride] = third(c0, c1, c2, c3);
        c[first + 2 * stride] = third(c3, c2, c1, c0);
    }
}

// The Bernstein control points of one coordinate's node values f into c, at the points of the
// lattice, for the family F and the degree P. On the square the tensor form converts each line
// of the lattice along s, then each along r; on the triangle the values on its sides are the
// sides' own polynomials, and the one inner point of the cubic is 27 f(1/3, 1/3) less the
// other control points with their weights, over 6: 9/2 of the value there, 1/3 of the
// corners' and -3/4 of the other values on the sides.
template <int F, int P>
void controlPointsOf(const Lattice& lattice, const Tracked* f, Tracked* c) {
    constexpr int n = P + 1;
    for (int i = 0; i < lattice.count; ++i) c[lattice.point[i]] = f[i];
    if (lattice.fills > 0) fillValues(lattice, f, c);
    if (F == 0) {
        for (int a = 0; a <= P; ++a) lineControl<P>(c, a * n, 1);
        for (int b = 0; b <= P; ++b) lineControl<P>(c, b, n);
        return;
    }
    Tracked inner{};
    if (P == 3) {
        // The corners of r, s and t, and the other points of the sides in the walk from the
        // corner of r to that of s, to that of t and back.
        inner = (4.5 * c[5] + ((c[12] + c[3]) + c[0]) / 3.0) -
                0.75 * (((c[9] + c[6]) + (c[2] + c[1])) + (c[4] + c[8]));
    }
    lineControl<P>(c, 0, n);   // the side s = 0
    lineControl<P>(c, 0, 1);   // the side r = 0
    lineControl<P>(c, P, P);   // the side r + s = 1
    if (P == 3) c[n + 1] = inner;
}

void controlPoints(const Lattice& lattice, const Tracked* f, Tracked* c) {
    static_assert(kMaxMapDegree == 3, "a control routine for every degree");
    switch (lattice.family * (kMaxMapDegree + 1) + lattice.p) {
        case 1: return controlPointsOf<0, 1>(lattice, f, c);
        case 2: return controlPointsOf<0, 2>(lattice, f, c);
        case 3: return controlPointsOf<0, 3>(lattice, f, c);
        case kMaxMapDegree + 2: return controlPointsOf<1, 1>(lattice, f, c);
        case kMaxMapDegree + 3: return controlPointsOf<1, 2>(lattice, f, c);
        default: return controlPointsOf<1, 3>(lattice, f, c);
    }
}

// det J on the square, of degree d = 2p - 1 in each direction. Derivatives with respect to
// r = 2u - 1: x_r has control points p/2 (x[k+1][l] - x[k][l]), of degree (p - 1, p).
void squareDet(const Tracked* x, const Tracked* y, int p, Tracked* coefs) {
    const int n = p + 1, d = 2 * p - 1;
    Tracked xr[kMaxControl], yr[kMaxControl], xs[kMaxControl], ys[kMaxControl];
    const double f = 0.5 * p;
    for (int k = 0; k < p; ++k)   // x_r, y_r: (p - 1) x p, stored k * n + l
        for (int l = 0; l < n; ++l) {
            xr[k * n + l] = f * (x[(k + 1) * n + l] - x[k * n + l]);
            yr[k * n + l] = f * (y[(k + 1) * n + l] - y[k * n + l]);
        }
    for (int k = 0; k < n; ++k)   // x_s, y_s: p x (p - 1), stored k * p + l
        for (int l = 0; l < p; ++l) {
            xs[k * p + l] = f * (x[k * n + l + 1] - x[k * n + l]);
            ys[k * p + l] = f * (y[k * n + l + 1] - y[k * n + l]);
        }
    for (int k1 = 0; k1 < p; ++k1)
        for (int l1 = 0; l1 < n; ++l1) {
            const Tracked a = xr[k1 * n + l1], b = yr[k1 * n + l1];
            for (int k2 = 0; k2 < n; ++k2)
                for (int l2 = 0; l2 < p; ++l2) {
                    const double w = kWeights.square[p][k1][l1][k2][l2];
                    Tracked& c = coefs[(k1 + k2) * (d + 1) + l1 + l2];
                    c = c + Tracked{w, w, 1} * (a * ys[k2 * p + l2] - b * xs[k2 * p + l2]);
                }
        }
}

// det J on the triangle, of total degree d = 2 (p - 1). With t = 1 - r - s, the derivative
// in r of the Bernstein form has control points p (c[i+1][j][k] - c[i][j][k+1]), in s
// p (c[i][j+1][k] - c[i][j][k+1]).
void triangleDet(const Tracked* x, const Tracked* y, int p, Tracked* coefs) {
    const int w1 = p + 1;   // row length of the degree-p arrays
    // Derivative control points of degree p - 1, stored i * p + j.
    Tracked xr[kMaxControl], yr[kMaxControl], xs[kMaxControl], ys[kMaxControl];
    const int e = p - 1;
    const double f = p;
    for (int i = 0; i <= e; ++i)
        for (int j = 0; i + j <= e; ++j) {
            const Tracked x0 = x[i * w1 + j], y0 = y[i * w1 + j];   // c[i][j][k + 1]
            xr[i * p + j] = f * (x[(i + 1) * w1 + j] - x0);
            yr[i * p + j] = f * (y[(i + 1) * w1 + j] - y0);
            xs[i * p + j] = f * (x[i * w1 + j + 1] - x0);
            ys[i * p + j] = f * (y[i * w1 + j + 1] - y0);
        }
    const int d = 2 * e;
    for (int i1 = 0; i1 <= e; ++i1)
        for (int j1 = 0; i1 + j1 <= e; ++j1) {
            const Tracked a = xr[i1 * p + j1], b = yr[i1 * p + j1];
            for (int i2 = 0; i2 <= e; ++i2)
                for (int j2 = 0; i2 + j2 <= e; ++j2) {
                    const double w = kWeights.triangle[e][i1][j1][i2][j2];
                    Tracked& c = coefs[(i1 + i2) * (d + 1) + j1 + j2];
                    c = c + Tracked{w, w, 1} * (a * ys[i2 * p + j2] - b * xs[i2 * p + j2]);
                }
        }
}

// The coefficients of the bilinear form B(x, y) = x_r y_s - y_r x_s of the node values x, y:
// det J when x, y are the node coordinates, into coefs (which start at zero).
void expandForm(const Lattice& lattice, const Tracked* x, const Tracked* y, Tracked* coefs) {
    Tracked cx[kMaxControl], cy[kMaxControl];
    controlPoints(lattice, x, cx);
    controlPoints(lattice, y, cy);
    if (lattice.family == 1)
        triangleDet(cx, cy, lattice.p, coefs);
    else
        squareDet(cx, cy, lattice.p, coefs);
}

// The computed coefficients into values, and the bound on their rounding (see above).
// Only the first count coefficients are read; the others are set to 0.
double settle(const Tracked* coefs, double* values, int count = kBezMaxCoefs) {
    double worst = 0.0;
    for (int i = 0; i < count; ++i) {
        values[i] = coefs[i].v;
        worst = std::max(worst, rndBound(coefs[i].n, coefs[i].a));
    }
    std::fill(values + count, values + kBezMaxCoefs, 0.0);
    return worst;
}

}  // namespace

int bezDetDegree(const ElementType* type) {
    if (type == nullptr) return -1;
    return type->family == 1 ? 2 * (type->degree - 1) : 2 * type->degree - 1;
}

int bezExpandDetJ(const ElementType* type, const Node* nodes, BezDetJ* out) {
    const Lattice* lattice = type == nullptr ? nullptr : latticeOf(type);
    if (lattice == nullptr) return 0;
    Tracked x[kShpMaxNodes], y[kShpMaxNodes];
    if (!relativeNodes(type->count, nodes, x, y, &out->shift, &out->diagonal2)) return 0;
    // The sums start at zero, as far as the layout of the degree reaches.
    const int used = (bezDetDegree(type) + 1) * (bezDetDegree(type) + 1);
    Tracked coefs[kBezMaxCoefs];
    std::fill(coefs, coefs + used, Tracked{});
    expandForm(*lattice, x, y, coefs);
    out->family = type->family;
    out->degree = bezDetDegree(type);
    bool moved = false;   // nodes apart: else every input is 0 and every figure exactly 0
    for (int i = 0; i < type->count; ++i) moved = moved || x[i].v != 0.0 || y[i].v != 0.0;
    const double error = settle(coefs, out->coefs, used);
    out->error = moved ? error : 0.0;
    return 1;
}

// With X0, Y0 the coordinates with node k at the centre and E the values that are 1 at node k
// and 0 elsewhere, det J with node k at q is B(X0 + qx E, Y0 + qy E) = B(X0, Y0) +
// qx B(E, Y0) + qy B(X0, E): B is bilinear and B(E, E) = 0. Each of the three is expanded with
// its own rounding bound; E is exact.
int bezExpandNodeDetJ(const ElementType* type, const Node* nodes, int k, BezNodeDetJ* out) {
    const Lattice* lattice = type == nullptr ? nullptr : latticeOf(type);
    if (lattice == nullptr || k < 0 || k >= type->count) return 0;
    Tracked x[kShpMaxNodes], y[kShpMaxNodes], e[kShpMaxNodes]{};
    double centre[2];
    if (!relativeNodes(type->count, nodes, x, y, &out->shift, &out->diagonal2, k, centre))
        return 0;
    x[k] = y[k] = Tracked{};
    e[k] = {1.0, 1.0, 0};
    Tracked base[kBezMaxCoefs]{}, slopeX[kBezMaxCoefs]{}, slopeY[kBezMaxCoefs]{};
    expandForm(*lattice, x, y, base);
    expandForm(*lattice, e, y, slopeX);
    expandForm(*lattice, x, e, slopeY);
    out->family = type->family;
    out->degree = bezDetDegree(type);
    out->centreX = centre[0];
    out->centreY = centre[1];
    out->baseError = settle(base, out->base);
    out->slopeXError = settle(slopeX, out->slopeX);
    out->slopeYError = settle(slopeY, out->slopeY);
    return 1;
}

namespace {

// The control points of the tangents of a map with control points cx, cy of degree p: on the
// square t_r of degree (p - 1, p) at k * (p + 1) + l and t_s of degree (p, p - 1) at k * p + l;
// on the triangle both of degree p - 1 at i * p + j (see squareDet and triangleDet).
void tangents(int family, const Tracked* cx, const Tracked* cy, int p, Tracked* xr, Tracked* yr,
              Tracked* xs, Tracked* ys) {
    const int n = p + 1;
    if (family == 1) {
        for (int i = 0; i < p; ++i)
            for (int j = 0; i + j < p; ++j) {
                const Tracked x0 = cx[i * n + j], y0 = cy[i * n + j];
                xr[i * p + j] = double(p) * (cx[(i + 1) * n + j] - x0);
                yr[i * p + j] = double(p) * (cy[(i + 1) * n + j] - y0);
                xs[i * p + j] = double(p) * (cx[i * n + j + 1] - x0);
                ys[i * p + j] = double(p) * (cy[i * n + j + 1] - y0);
            }
        return;
    }
    const double f = 0.5 * p;
    for (int k = 0; k < p; ++k)
        for (int l = 0; l < n; ++l) {
            xr[k * n + l] = f * (cx[(k + 1) * n + l] - cx[k * n + l]);
            yr[k * n + l] = f * (cy[(k + 1) * n + l] - cy[k * n + l]);
        }
    for (int k = 0; k < n; ++k)
        for (int l = 0; l < p; ++l) {
            xs[k * p + l] = f * (cx[k * n + l + 1] - cx[k * n + l]);
            ys[k * p + l] = f * (cy[k * n + l + 1] - cy[k * n + l]);
        }
}

// A polynomial in Bernstein form on the square, of degree (dr, ds), coefficients at
// i * (ds + 1) + j; on the triangle of total degree dr (ds unused), at i * (dr + 1) + j.
struct Poly {
    const Tracked* c;
    int dr, ds;
};

// Adds sign * f * g to out: of degree (f.dr + g.dr, f.ds + g.ds) on the square, coefficients
// at i * (f.ds + g.ds + 1) + j; of degree f.dr + g.dr on the triangle, layout as BezDetJ. The
// product rule B^m_a B^n_c = C(m, a) C(n, c) / C(m + n, a + c) B^(m+n)_(a+c) holds per direction
// on the square and with multinomial coefficients on the triangle; the coefficients make one
// integer quotient per term, rounded once.
void addProduct(int family, Poly f, Poly g, double sign, Tracked* out) {
    if (family == 1) {
        const int e = f.dr, d = 2 * e, n = d + 1;
        for (int i1 = 0; i1 <= e; ++i1)
            for (int j1 = 0; i1 + j1 <= e; ++j1)
                for (int i2 = 0; i2 <= e; ++i2)
                    for (int j2 = 0; i2 + j2 <= e; ++j2) {
                        const double w = sign * multinomial(e, i1, j1) * multinomial(e, i2, j2) /
                                         multinomial(d, i1 + i2, j1 + j2);
                        Tracked& c = out[(i1 + i2) * n + j1 + j2];
                        c = c + Tracked{w, std::fabs(w), 1} *
                                    (f.c[i1 * (e + 1) + j1] * g.c[i2 * (e + 1) + j2]);
                    }
        return;
    }
    const int mr = f.dr + g.dr, ms = f.ds + g.ds;
    for (int a = 0; a <= f.dr; ++a)
        for (int b = 0; b <= f.ds; ++b)
            for (int c1 = 0; c1 <= g.dr; ++c1)
                for (int c2 = 0; c2 <= g.ds; ++c2) {
                    const double num = binomial(f.dr, a) * binomial(g.dr, c1) * binomial(f.ds, b) *
                                       binomial(g.ds, c2);
                    const double w =
                        sign * num / (binomial(mr, a + c1) * binomial(ms, b + c2));
                    Tracked& c = out[(a + c1) * (ms + 1) + b + c2];
                    c = c + Tracked{w, std::fabs(w), 1} *
                                (f.c[a * (f.ds + 1) + b] * g.c[c1 * (g.ds + 1) + c2]);
                }
}

// p, of degree (mr, ms) on the square (coefficients at i * (ms + 1) + j), raised to degree d in
// each direction into out (layout as BezDetJ): per direction B^q_b = sum_k C(q, b) C(e, k) /
// C(q + e, b + k) B^(q+e)_(b+k), e = d - q, one integer quotient per term.
void raise(const Tracked* p, int mr, int ms, int d, Tracked* out) {
    const int er = d - mr, es = d - ms, n = d + 1;
    for (int i = 0; i <= mr; ++i)
        for (int j = 0; j <= ms; ++j) {
            const Tracked v = p[i * (ms + 1) + j];
            for (int kr = 0; kr <= er; ++kr)
                for (int ks = 0; ks <= es; ++ks) {
                    const double num =
                        binomial(mr, i) * binomial(er, kr) * binomial(ms, j) * binomial(es, ks);
                    const double w = num / (binomial(d, i + kr) * binomial(d, j + ks));
                    Tracked& c = out[(i + kr) * n + j + ks];
                    c = c + Tracked{w, w, 1} * v;
                }
        }
}

}  // namespace

int bezFormDegree(const ElementType* type) {
    if (type == nullptr) return -1;
    return type->family == 1 ? 2 * (type->degree - 1) : 2 * type->degree;
}

int bezExpandForms(const ElementType* type, const Node* nodes, int count,
                   const double (*weights)[4], BezForms* out) {
    const Lattice* lattice = type == nullptr ? nullptr : latticeOf(type);
    if (lattice == nullptr || count < 1 || count > kBezMaxForms) return 0;
    Tracked x[kShpMaxNodes], y[kShpMaxNodes];
    double diagonal2;
    if (!relativeNodes(type->count, nodes, x, y, &out->shift, &diagonal2)) return 0;
    const int p = type->degree, fam = type->family, d = bezFormDegree(type);
    Tracked cx[kMaxControl], cy[kMaxControl];
    controlPoints(*lattice, x, cx);
    controlPoints(*lattice, y, cy);
    Tracked xr[kMaxControl], yr[kMaxControl], xs[kMaxControl], ys[kMaxControl];
    tangents(fam, cx, cy, p, xr, yr, xs, ys);
    // The degrees of t_r and t_s: (p - 1, p) and (p, p - 1) on the square, p - 1 in total on
    // the triangle.
    const int sr = fam == 1 ? p - 1 : p, ss = fam == 1 ? 0 : p - 1;
    const Poly Xr{xr, p - 1, p}, Yr{yr, p - 1, p}, Xs{xs, sr, ss}, Ys{ys, sr, ss};
    // The four sums of products: det J, |t_r|^2, t_r . t_s, |t_s|^2, each of its own degree
    // on the square and raised to d there.
    const Poly pairs[4][2][2] = {{{Xr, Ys}, {Yr, Xs}}, {{Xr, Xr}, {Yr, Yr}},
                                 {{Xr, Xs}, {Yr, Ys}}, {{Xs, Xs}, {Ys, Ys}}};
    const double signs[4] = {-1.0, 1.0, 1.0, 1.0};   // of the second product
    Tracked basic[4][kBezMaxCoefs]{};
    for (int q = 0; q < 4; ++q) {
        if (fam == 1) {
            addProduct(fam, pairs[q][0][0], pairs[q][0][1], 1.0, basic[q]);
            addProduct(fam, pairs[q][1][0], pairs[q][1][1], signs[q], basic[q]);
            continue;
        }
        Tracked native[kBezMaxCoefs]{};
        addProduct(fam, pairs[q][0][0], pairs[q][0][1], 1.0, native);
        addProduct(fam, pairs[q][1][0], pairs[q][1][1], signs[q], native);
        raise(native, pairs[q][0][0].dr + pairs[q][0][1].dr,
              pairs[q][0][0].ds + pairs[q][0][1].ds, d, basic[q]);
    }
    bool moved = false;   // nodes apart: else every input is 0 and every figure exactly 0
    for (int i = 0; i < type->count; ++i) moved = moved || x[i].v != 0.0 || y[i].v != 0.0;
    out->family = fam;
    out->degree = d;
    out->count = count;
    const int used = (d + 1) * (d + 1);
    for (int k = 0; k < count; ++k) {
        Tracked form[kBezMaxCoefs]{};
        for (int q = 0; q < 4; ++q) {
            if (weights[k][q] == 0.0) continue;
            for (int i = 0; i < used; ++i) form[i] = form[i] + weights[k][q] * basic[q][i];
        }
        const double error = settle(form, out->coefs[k], used);
        out->error[k] = moved ? error : 0.0;
    }
    for (int k = count; k < kBezMaxForms; ++k) {
        std::fill(out->coefs[k], out->coefs[k] + kBezMaxCoefs, 0.0);
        out->error[k] = 0.0;
    }
    return 1;
}

double bezEvaluate(int family, int degree, const double* coefs, double r, double s) {
    const int d = degree, n = d + 1;
    double c[kBezMaxCoefs];
    for (int i = 0; i < n * n; ++i) c[i] = coefs[i];
    if (family == 1) {
        const double t = 1.0 - r - s;
        for (int level = d; level > 0; --level)
            for (int i = 0; i < level; ++i)
                for (int j = 0; i + j < level; ++j)
                    c[i * n + j] = r * c[(i + 1) * n + j] + s * c[i * n + j + 1] + t * c[i * n + j];
        return c[0];
    }
    const double u = 0.5 * (r + 1.0), v = 0.5 * (s + 1.0);
    double row[kBezMaxDegree + 1];
    for (int i = 0; i < n; ++i) {
        for (int level = d; level > 0; --level)
            for (int j = 0; j < level; ++j)
                c[i * n + j] = (1.0 - v) * c[i * n + j] + v * c[i * n + j + 1];
        row[i] = c[i * n];
    }
    for (int level = d; level > 0; --level)
        for (int i = 0; i < level; ++i) row[i] = (1.0 - u) * row[i] + u * row[i + 1];
    return row[0];
}
