// The certified bounds against the exact det J of the stored node doubles, computed in rational
// arithmetic, over one table of elements of every type: flat as typed with decimals, exactly
// flat, with coincident corners, far from the origin, tiny and huge, and within 5e-10 or 1e-10
// of max det J of turning over, either way. At some hundreds of dyadic points of each (corners
// and edges included) the exact det J lies within the bounds; the verdict is the one expected.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "element/certify/bezier.h"
#include "element/certify/bounds.h"
#include "element/certify/rounding.h"
#include "element/certify/search.h"
#include "element/region/region_search.h"
#include "element/element.h"
#include "element/shape.h"
#include "tests/model/elements.h"
#include "tests/model/exact_detj.h"

namespace {

using exact::Q;
using Map = std::function<Node(double r, double s)>;

std::vector<Node> place(const ElementType& t, const Map& map) {
    std::vector<Node> nodes;
    for (int i = 0; i < t.count; ++i) nodes.push_back(map(t.nodes[i][0], t.nodes[i][1]));
    return nodes;
}

// An integer k per node that orders the nodes along a line.
int step(const ElementType& t, int i) {
    return static_cast<int>(std::lround(6 * (t.nodes[i][0] + 1) + 3 * (t.nodes[i][1] + 1)));
}

// All nodes on the line through (0.1, 0.4) and (0.2, 0.7), at decimal coordinates as typed:
// the doubles are the decimals rounded, off the line by a few units of their last bit.
std::vector<Node> flatDecimals(const ElementType& t) {
    std::vector<Node> nodes;
    for (int i = 0; i < t.count; ++i) {
        const int k = step(t, i);
        nodes.push_back({(1 + k) / 10.0, (4 + 3 * k) / 10.0});
    }
    return nodes;
}

std::vector<Node> flatExact(const ElementType& t) {
    std::vector<Node> nodes;
    for (int i = 0; i < t.count; ++i) nodes.push_back({double(step(t, i)), 2.0 * step(t, i)});
    return nodes;
}

// Two corners at one point: a quadrilateral's side s = -1 shrunk, or a triangle's side r = 0
// (the linear triangle is then flat).
std::vector<Node> coincidentCorners(const ElementType& t) {
    if (t.family == 0) return place(t, [](double r, double s) {
        return Node{1.0 + r * (1.0 + s), 3.0 + 2.0 * s};
    });
    return place(t, [](double r, double s) { return Node{3.0 * r, 2.0 * r * s - 1.0}; });
}

// det J is eps at its smallest and max det J lies between 1 and 2: for T3 eps everywhere; for
// Q4 1 + (1 - eps) r, smallest along side r = -1; for Q8 and Q9 (r - r0)^2 + eps, smallest
// along the line r = r0; for T6 and T10 1 + 2 e s - 2 r s, e = 1 - sqrt(2 (1 - eps)), smallest
// on side 1-2 at s = sqrt((1 - eps) / 2), where no cut falls. With dyadic, every coordinate is
// dyadic for dyadic eps (but T10's, whose nodes lie at thirds): r0 = 1/4, and for T6 and T10
// 1 - 4 (1 - eps) r s, smallest at the middle of side 1-2.
std::vector<Node> nearlyFlat(const ElementType& t, double eps, bool dyadic = false) {
    if (t.count == 3) return place(t, [eps](double r, double s) { return Node{r, eps * s}; });
    if (t.count == 4)
        return place(t, [eps](double r, double s) { return Node{r, s + (1 - eps) * r * s}; });
    if (t.family == 0) {
        const double r0 = dyadic ? 0.25 : 0.3;
        return place(t, [eps, r0](double r, double s) {
            return Node{r, s * ((r - r0) * (r - r0) + eps)};
        });
    }
    if (dyadic)
        return place(t, [eps](double r, double s) {
            return Node{r + s * s, s + (1 - eps) * r * r};
        });
    const double e = 1 - std::sqrt(2 * (1 - eps));
    return place(t, [e](double r, double s) {
        return Node{r + s * s, s + 0.5 * r * r + e * s * s};
    });
}

std::vector<Node> mirrored(const ElementType& t) {
    std::vector<Node> nodes = distortedElement(t);
    for (Node& n : nodes) n.x = -n.x;
    return nodes;
}

// The nodes moved by (d, d), asserting that the doubles hold the sum exactly where asked.
std::vector<Node> moved(std::vector<Node> nodes, double d, bool exactly = false) {
    for (Node& n : nodes) {
        const Node before = n;
        n = {n.x + d, n.y + d};
        if (exactly) {
            EXPECT_TRUE(n.x - d == before.x && n.y - d == before.y);
        }
    }
    return nodes;
}

std::vector<Node> scaled(std::vector<Node> nodes, double f) {
    for (Node& n : nodes) n = {n.x * f, n.y * f};
    return nodes;
}

struct Case {
    std::string name;
    const ElementType* type;
    std::vector<Node> nodes;
    BdsVerdict verdict;
    int inRange;
};

std::vector<Case> table() {
    std::vector<Case> cases = {
        {"T3 flat, typed", shpTypeOf(3), {{0.1, 0.4}, {0.2, 0.7}, {0.3, 1.0}}, kBdsDegenerate, 1},
        {"T3 flat, typed, clockwise", shpTypeOf(3), {{0.2, 0.7}, {0.1, 0.4}, {0.3, 1.0}},
         kBdsDegenerate, 1},
        {"T6 flat, typed", shpTypeOf(6),
         {{0.1, 0.4}, {0.3, 1.0}, {0.6, 1.9}, {0.2, 0.7}, {0.45, 1.45}, {0.35, 1.15}},
         kBdsDegenerate, 1},
    };
    for (int k = 0; k < shpNumTypes; ++k) {
        const ElementType& t = shpTypes[k];
        auto add = [&](const char* what, std::vector<Node> nodes, BdsVerdict v, int inRange) {
            cases.push_back({std::string(t.name) + " " + what, &t, std::move(nodes), v, inRange});
        };
        add("flat, typed", flatDecimals(t), kBdsDegenerate, 1);
        add("collinear", flatExact(t), kBdsDegenerate, 1);
        add("one point", std::vector<Node>(t.count, Node{0.3, 0.7}), kBdsDegenerate, 1);
        add("coincident corners", coincidentCorners(t), kBdsDegenerate, 1);
        add("at 1e4", moved(distortedElement(t), 1e4), kBdsValid, 1);
        add("at 1e8", moved(distortedElement(t), 1e8), kBdsValid, 1);
        add("clockwise at 1e8", moved(mirrored(t), 1e8), kBdsClockwise, 1);
        add("times 1e-300", scaled(distortedElement(t), 1e-300), kBdsValid, 0);
        add("times 1e-162", scaled(distortedElement(t), 1e-162), kBdsValid, 0);
        add("times 1e153", scaled(distortedElement(t), 1e153), kBdsValid, 1);
        add("times 1e154", scaled(distortedElement(t), 1e154), kBdsValid, 0);
        add("clockwise times 1e154", scaled(mirrored(t), 1e154), kBdsClockwise, 0);
        // min / max about 5e-10 and 1e-10 (T3: det J itself): the search must go on past its
        // gap of 1e-9 of max |det J| until the sign is proven. The T3's det J is -eps
        // everywhere: clockwise, not folded.
        const BdsVerdict negative = t.count == 3 ? kBdsClockwise : kBdsInvalid;
        for (double eps : {0x1p-31, 0x1p-33}) {
            add("nearly flat +", nearlyFlat(t, eps), kBdsValid, 1);
            add("nearly flat -", nearlyFlat(t, -eps), negative, 1);
        }
        add("nearly flat - times 1e-300", scaled(nearlyFlat(t, -0x1p-31), 1e-300), negative, 0);
        if (t.count != 10) {   // dyadic nodes, held exactly at 1e8: det J within 1e-7 of 0
            const double eps = 0x1p-24;
            add("nearly flat + at 1e8", moved(nearlyFlat(t, eps, true), 1e8, true), kBdsValid, 1);
            add("nearly flat - at 1e8", moved(nearlyFlat(t, -eps, true), 1e8, true), negative, 1);
        }
    }
    return cases;
}

// Dyadic points of the parent element, its corners and edges among them.
std::vector<std::pair<Q, Q>> points(const ElementType& t) {
    std::vector<std::pair<Q, Q>> out;
    if (t.family == 0) {
        for (int i = 0; i <= 16; ++i)
            for (int j = 0; j <= 16; ++j) out.emplace_back(Q(i - 8, 8), Q(j - 8, 8));
        return out;
    }
    for (int i = 0; i <= 16; ++i)
        for (int j = 0; i + j <= 16; ++j) out.emplace_back(Q(i, 16), Q(j, 16));
    for (int i = 1; i < 32; i += 2)
        for (int j = 1; i + j < 32; j += 2) out.emplace_back(Q(i, 32), Q(j, 32));
    return out;
}

}  // namespace

TEST(BoundsExact, EncloseTheExactDeterminant) {
    for (const Case& c : table()) {
        SCOPED_TRACE(c.name);
        const ElementType& t = *c.type;
        DetBounds b;
        ASSERT_EQ(bdsCompute(&t, c.nodes.data(), &b), 1);
        EXPECT_EQ(bdsVerdict(b), c.verdict);
        EXPECT_EQ(b.inRange, c.inRange);
        EXPECT_EQ(b.converged, 1);
        const Q lower(b.scaledLower), upper(b.scaledUpper);
        std::vector<std::pair<Q, Q>> at = points(t);
        at.emplace_back(Q(b.minR), Q(b.minS));
        at.emplace_back(Q(b.maxR), Q(b.maxS));
        int outside = 0;
        for (const auto& [r, s] : at) {
            const Q det = exact::detJ(t, c.nodes.data(), r, s);
            const Q inScaled = exact::times2(det, -b.exponent);
            outside += inScaled < lower || inScaled > upper;
            if (b.inRange) outside += det < Q(b.lower) || det > Q(b.upper);
        }
        EXPECT_EQ(outside, 0);
        if (b.inRange) {
            // The values reported are values of det J at the points reported, within the
            // rounding bound.
            const Q atMin = exact::detJ(t, c.nodes.data(), Q(b.minR), Q(b.minS));
            const Q atMax = exact::detJ(t, c.nodes.data(), Q(b.maxR), Q(b.maxS));
            EXPECT_LE(abs(atMin - Q(b.minValue)), Q(b.errorBound));
            EXPECT_LE(abs(atMax - Q(b.maxValue)), Q(b.errorBound));
        }
        double ratio = 0.0;
        if (c.verdict == kBdsValid) {
            ASSERT_EQ(bdsRatio(b, &ratio), 1);
            EXPECT_GT(ratio, 0.0);
            EXPECT_LE(ratio, 1.0);
        } else if (c.verdict == kBdsInvalid && bdsRatio(b, &ratio)) {
            EXPECT_LT(ratio, 0.0);
        } else if (c.verdict == kBdsClockwise) {
            // det J < 0 everywhere: the exact det J at the largest value found is negative too.
            EXPECT_LT(b.scaledUpper, 0.0);
            EXPECT_EQ(bdsRatio(b, &ratio), 0);
        }
    }
}

// Every piece the one search makes, for each of its callers (the bounds, the region's search
// at one place, the region's cover), against the exact det J of the stored node doubles: each
// coefficient of every array lies within the rounding bound the piece carries of the exact
// Bernstein coefficient on that piece, and the piece's lower bound lies below the exact
// coefficients (so below det J over the piece) and below the computed smallest coefficient less
// its bound, taken exactly. The exact coefficients on a piece come from exact values of det J
// at the piece's lattice points through the inverse of the Bernstein collocation matrix.
namespace {

// A piece as the search showed it, copied.
struct Seen {
    const void* search;
    int arrays, family, d;
    double c[kSrchMaxArrays][kBezMaxCoefs];
    double err[kSrchMaxArrays];
    double v[3][2];
    double low, fuzz;
    bool cut;   // a half, with the piece it was cut from:
    double pc[kSrchMaxArrays][kBezMaxCoefs];
    double perr[kSrchMaxArrays];
    double pv[3][2];
};

void keep(const SrchWatchPiece& p, void* context) {
    auto* seen = static_cast<std::vector<Seen>*>(context);
    Seen s{};
    s.search = p.search, s.arrays = p.arrays, s.family = p.family, s.d = p.d;
    for (int a = 0; a < p.arrays; ++a) {
        std::copy(p.c[a], p.c[a] + kBezMaxCoefs, s.c[a]);
        s.err[a] = p.err[a];
    }
    for (int k = 0; k < 3; ++k) s.v[k][0] = p.v[k][0], s.v[k][1] = p.v[k][1];
    s.low = p.low, s.fuzz = p.fuzz;
    s.cut = p.parentC[0] != nullptr;
    if (s.cut) {
        for (int a = 0; a < p.arrays; ++a) {
            std::copy(p.parentC[a], p.parentC[a] + kBezMaxCoefs, s.pc[a]);
            s.perr[a] = p.parentErr[a];
        }
        for (int k = 0; k < 3; ++k) s.pv[k][0] = p.parentV[k][0], s.pv[k][1] = p.parentV[k][1];
    }
    seen->push_back(s);
}

// The pieces the searches of one call make.
struct Watch {
    std::vector<Seen> seen;
    Watch() { srchSetWatch(keep, &seen); }
    ~Watch() { srchSetWatch(nullptr, nullptr); }
};

// The indices i * (d + 1) + j a piece uses.
std::vector<int> used(int family, int d) {
    std::vector<int> out;
    for (int i = 0; i <= d; ++i)
        for (int j = 0; j <= (family == 1 ? d - i : d); ++j) out.push_back(i * (d + 1) + j);
    return out;
}

Q power(const Q& x, int n) {
    Q p = 1;
    for (int k = 0; k < n; ++k) p *= x;
    return p;
}

Q binomial(int n, int k) {
    Q c = 1;
    for (int i = 1; i <= k; ++i) c = c * (n - k + i) / i;
    return c;
}

// The inverse of the collocation matrix of the Bernstein basis of that family and degree at
// the lattice points of the piece: point (a, b), in the order of used(), is local (a/d, b/d)
// of the square, or (a V0 + b V1 + (d - a - b) V2) / d of the triangle.
const std::vector<std::vector<Q>>& collocationInverse(int family, int d) {
    static std::vector<std::vector<Q>> cache[2][kBezMaxDegree + 1];
    std::vector<std::vector<Q>>& inv = cache[family][d];
    if (!inv.empty()) return inv;
    const std::vector<int> idx = used(family, d);
    const int n = static_cast<int>(idx.size());
    std::vector<std::vector<Q>> m(n, std::vector<Q>(2 * n));
    for (int p = 0; p < n; ++p) {
        const int a = idx[p] / (d + 1), b = idx[p] % (d + 1);
        for (int q = 0; q < n; ++q) {
            const int i = idx[q] / (d + 1), j = idx[q] % (d + 1);
            if (d == 0) {
                m[p][q] = 1;
            } else if (family == 0) {
                const Q u(a, d), w(b, d);
                m[p][q] = binomial(d, i) * power(u, i) * power(1 - u, d - i) * binomial(d, j) *
                          power(w, j) * power(1 - w, d - j);
            } else {
                const Q l0(a, d), l1(b, d), l2(d - a - b, d);
                m[p][q] = binomial(d, i) * binomial(d - i, j) * power(l0, i) * power(l1, j) *
                          power(l2, d - i - j);
            }
        }
        m[p][n + p] = 1;
    }
    for (int col = 0; col < n; ++col) {   // Gauss-Jordan, exact
        int pivot = col;
        while (m[pivot][col] == 0) ++pivot;
        std::swap(m[pivot], m[col]);
        const Q f = m[col][col];
        for (Q& x : m[col]) x /= f;
        for (int row = 0; row < n; ++row) {
            if (row == col || m[row][col] == 0) continue;
            const Q g = m[row][col];
            for (int k = 0; k < 2 * n; ++k) m[row][k] -= g * m[col][k];
        }
    }
    inv.assign(n, std::vector<Q>(n));
    for (int p = 0; p < n; ++p)
        for (int q = 0; q < n; ++q) inv[p][q] = m[p][n + q];
    return inv;
}

using Exact = std::function<Q(const Q& r, const Q& s)>;

// The exact Bernstein coefficients of f on the piece, in the order of used().
std::vector<Q> exactCoefficients(const Seen& p, const Exact& f) {
    const int d = p.d;
    const std::vector<int> idx = used(p.family, d);
    const int n = static_cast<int>(idx.size());
    std::vector<Q> values(n);
    for (int k = 0; k < n; ++k) {
        const int a = idx[k] / (d + 1), b = idx[k] % (d + 1);
        Q r, s;
        if (p.family == 0) {
            const Q u = d == 0 ? Q(0) : Q(a, d), w = d == 0 ? Q(0) : Q(b, d);
            r = Q(p.v[0][0]) + u * (Q(p.v[1][0]) - Q(p.v[0][0]));
            s = Q(p.v[0][1]) + w * (Q(p.v[1][1]) - Q(p.v[0][1]));
        } else {
            const Q l0 = d == 0 ? Q(1) : Q(a, d), l1 = d == 0 ? Q(0) : Q(b, d);
            const Q l2 = 1 - l0 - l1;
            r = l0 * Q(p.v[0][0]) + l1 * Q(p.v[1][0]) + l2 * Q(p.v[2][0]);
            s = l0 * Q(p.v[0][1]) + l1 * Q(p.v[1][1]) + l2 * Q(p.v[2][1]);
        }
        values[k] = f(r, s);
    }
    const std::vector<std::vector<Q>>& inv = collocationInverse(p.family, d);
    std::vector<Q> c(n);
    for (int q = 0; q < n; ++q)
        for (int k = 0; k < n; ++k) c[q] += inv[q][k] * values[k];
    return c;
}

// The polynomial of the computed coefficients of array a of the piece p was cut from, taken
// exactly, at the parent point (r, s).
Q parentValue(const Seen& p, int a, const Q& r, const Q& s) {
    const int d = p.d;
    Q l0, l1, l2;   // the point's coordinates in the piece: local (l0, l1), or barycentric
    if (p.family == 0) {
        l0 = (r - Q(p.pv[0][0])) / (Q(p.pv[1][0]) - Q(p.pv[0][0]));
        l1 = (s - Q(p.pv[0][1])) / (Q(p.pv[1][1]) - Q(p.pv[0][1]));
    } else {
        const Q ax = Q(p.pv[0][0]) - Q(p.pv[2][0]), ay = Q(p.pv[0][1]) - Q(p.pv[2][1]);
        const Q bx = Q(p.pv[1][0]) - Q(p.pv[2][0]), by = Q(p.pv[1][1]) - Q(p.pv[2][1]);
        const Q px = r - Q(p.pv[2][0]), py = s - Q(p.pv[2][1]);
        const Q det = ax * by - ay * bx;
        l0 = (px * by - py * bx) / det;
        l1 = (ax * py - ay * px) / det;
        l2 = 1 - l0 - l1;
    }
    Q sum;
    for (int i = 0; i <= d; ++i)
        for (int j = 0; j <= (p.family == 1 ? d - i : d); ++j) {
            const Q c(p.pc[a][i * (d + 1) + j]);
            if (p.family == 0)
                sum += c * binomial(d, i) * power(l0, i) * power(1 - l0, d - i) * binomial(d, j) *
                       power(l1, j) * power(1 - l1, d - j);
            else
                sum += c * binomial(d, i) * binomial(d - i, j) * power(l0, i) * power(l1, j) *
                       power(l2, d - i - j);
        }
    return sum;
}

// A cut against its exact counterpart: each coefficient of each array of the half lies within
// what the half's bound adds to the piece's of the exact de Casteljau coefficient of the piece's
// computed coefficients (counted into *outside).
void checkCut(const Seen& p, int* outside) {
    for (int a = 0; a < p.arrays; ++a) {
        const std::vector<Q> exactC =
            exactCoefficients(p, [&](const Q& r, const Q& s) { return parentValue(p, a, r, s); });
        const std::vector<int> idx = used(p.family, p.d);
        const Q grown = Q(p.err[a]) - Q(p.perr[a]);
        for (std::size_t k = 0; k < idx.size(); ++k)
            *outside += abs(Q(p.c[a][idx[k]]) - exactC[k]) > grown;
    }
}

// Checks piece p's array a against the exact coefficients of sign * f: the errors beyond the
// piece's bound (counted), and with low the lower bounds.
struct Tally {
    int pieces = 0, outside = 0, lowAbove = 0, cuts = 0, cutOutside = 0;
};

void check(const Seen& p, int a, const std::vector<Q>& exactC, double sign, bool low,
           Tally* t) {
    const std::vector<int> idx = used(p.family, p.d);
    const Q err(p.err[a]);
    Q least = Q(p.c[a][idx[0]]), leastExact = sign * exactC[0];
    for (std::size_t k = 0; k < idx.size(); ++k) {
        const Q c(p.c[a][idx[k]]), e = sign * exactC[k];
        t->outside += abs(c - e) > err;
        if (c < least) least = c;
        if (e < leastExact) leastExact = e;
    }
    if (low) t->lowAbove += Q(p.low) > least - err || Q(p.low) > leastExact;
}

// The pieces of one search by the search that made them, with the sign of the function each
// searched: the root's coefficients are those of f or of -f.
double signOf(const Seen& root, const std::vector<Q>& exactC) {
    const std::vector<int> idx = used(root.family, root.d);
    Q plus = 0, minus = 0;
    for (std::size_t k = 0; k < idx.size(); ++k) {
        const Q c(root.c[0][idx[k]]);
        plus += abs(c - exactC[k]);
        minus += abs(c + exactC[k]);
    }
    return plus <= minus ? 1.0 : -1.0;
}

// The cases of the table, and quadratic elements with mid-side nodes at the quarter points next
// to node 1 (det J zero there).
std::vector<Case> pieceTable() {
    std::vector<Case> cases = table();
    for (int k = 0; k < shpNumTypes; ++k) {
        const ElementType& t = shpTypes[k];
        if (t.degree != 2) continue;
        std::vector<Node> nodes = place(t, [](double r, double s) {
            return Node{2.0 + 3.0 * r, 1.0 + 3.0 * s};
        });
        const int sides[2] = {t.family == 1 ? 3 : 4, t.family == 1 ? 5 : 7};
        const int corners[2][2] = {{0, 1}, {0, t.family == 1 ? 2 : 3}};
        for (int m = 0; m < 2; ++m) {
            const Node& a = nodes[corners[m][0]];
            const Node& b = nodes[corners[m][1]];
            nodes[sides[m]] = {0.75 * a.x + 0.25 * b.x, 0.75 * a.y + 0.25 * b.y};
        }
        cases.push_back({std::string(t.name) + " quarter point", &t, nodes, kBdsNone, 1});
    }
    return cases;
}

}  // namespace

TEST(SearchExact, EveryPieceOfTheBoundsHoldsTheExactCoefficients) {
    Tally all;
    for (const Case& c : pieceTable()) {
        SCOPED_TRACE(c.name);
        const ElementType& t = *c.type;
        Watch watch;
        DetBounds b;
        ASSERT_EQ(bdsCompute(&t, c.nodes.data(), &b), 1);
        ASSERT_FALSE(watch.seen.empty());
        const Exact f = [&](const Q& r, const Q& s) {
            return exact::times2(exact::detJ(t, c.nodes.data(), r, s), -b.exponent);
        };
        std::map<const void*, double> signs;
        Tally tally;
        for (std::size_t i = 0; i < watch.seen.size(); ++i) {
            const Seen& p = watch.seen[i];
            const bool first = !signs.count(p.search);
            const std::vector<Q> exactC = exactCoefficients(p, f);
            if (first) signs[p.search] = signOf(p, exactC);
            check(p, 0, exactC, signs[p.search], true, &tally);
            ++tally.pieces;
            if (p.cut) checkCut(p, &tally.cutOutside), ++tally.cuts;
        }
        EXPECT_EQ(tally.outside, 0);
        EXPECT_EQ(tally.lowAbove, 0);
        EXPECT_EQ(tally.cutOutside, 0);
        EXPECT_EQ(signs.size(), 2u);   // the least and the largest det J
        all.pieces += tally.pieces;
        all.cuts += tally.cuts;
    }
    EXPECT_GT(all.pieces, 1000);
    EXPECT_GT(all.cuts, 500);
}

// The region's search at one place of a node, for either sign, and the region's cover at
// places one after the other near the node's own: node k of each case at q, det J with the
// node at the centre and per unit of q exactly from the element with node k moved.
TEST(SearchExact, EveryPieceOfTheRegionHoldsTheExactCoefficients) {
    Tally one, cover;
    int n = 0;
    for (const Case& c : pieceTable()) {
        const ElementType& t = *c.type;
        // A corner node and the last node (a side's or the centre's), case by case.
        for (int k : {++n % 2 == 0 ? 0 : t.count - 1}) {
            SCOPED_TRACE(c.name + " node " + std::to_string(k + 1));
            BezNodeDetJ det;
            ASSERT_EQ(bezExpandNodeDetJ(&t, c.nodes.data(), k, &det), 1);
            // det J with node k at the exact position (x, y).
            auto withNodeAt = [&](const Q& x, const Q& y, const Q& r, const Q& s) -> Q {
                Q dn[kShpMaxNodes][2];
                exact::derivatives(t, r, s, dn);
                Q j11, j12, j21, j22;
                for (int i = 0; i < t.count; ++i) {
                    const Q nx = i == k ? x : Q(c.nodes[i].x), ny = i == k ? y : Q(c.nodes[i].y);
                    j11 += nx * dn[i][0];
                    j12 += ny * dn[i][0];
                    j21 += nx * dn[i][1];
                    j22 += ny * dn[i][1];
                }
                return j11 * j22 - j12 * j21;
            };
            // The node's own place, and near it.
            const double qx0 = std::ldexp(c.nodes[k].x - det.centreX, -det.shift);
            const double qy0 = std::ldexp(c.nodes[k].y - det.centreY, -det.shift);
            for (int step = 0; step < 2; ++step) {
                const double qx = qx0 + 0.01 * step, qy = qy0 - 0.007 * step;
                const Q x = Q(det.centreX) + exact::times2(Q(qx), det.shift);
                const Q y = Q(det.centreY) + exact::times2(Q(qy), det.shift);
                const Exact f = [&](const Q& r, const Q& s) {
                    return exact::times2(withNodeAt(x, y, r, s), -2 * det.shift);
                };
                for (double sign : {1.0, -1.0}) {
                    Watch watch;
                    RgnSearch out;
                    ASSERT_EQ(rgnSearch(det, qx, qy, sign, 0.0, kRgnSettle, &out), 1);
                    for (std::size_t i = 0; i < watch.seen.size() && i < 30; ++i) {
                        check(watch.seen[i], 0, exactCoefficients(watch.seen[i], f), sign, true,
                              &one);
                        ++one.pieces;
                        if (watch.seen[i].cut) checkCut(watch.seen[i], &one.cutOutside), ++one.cuts;
                    }
                }
                // The cover: base, and the change per unit of qx and of qy, each exact.
                if (step == 0) rgnCoverReset();
                Watch watch;
                RgnSearch out;
                rgnCertify(det, qx, qy, 0.0, 0.0, &out);
                const Exact base = [&](const Q& r, const Q& s) {
                    return exact::times2(withNodeAt(Q(det.centreX), Q(det.centreY), r, s),
                                         -2 * det.shift);
                };
                const Exact perX = [&](const Q& r, const Q& s) {
                    const Q b = withNodeAt(Q(det.centreX), Q(det.centreY), r, s);
                    return exact::times2(withNodeAt(Q(det.centreX) + 1, Q(det.centreY), r, s) - b,
                                         -det.shift);
                };
                const Exact perY = [&](const Q& r, const Q& s) {
                    const Q b = withNodeAt(Q(det.centreX), Q(det.centreY), r, s);
                    return exact::times2(withNodeAt(Q(det.centreX), Q(det.centreY) + 1, r, s) - b,
                                         -det.shift);
                };
                for (std::size_t i = 0; i < watch.seen.size() && i < 30; ++i) {
                    const Seen& p = watch.seen[i];
                    ASSERT_EQ(p.arrays, 3);
                    const std::vector<Q> eb = exactCoefficients(p, base);
                    const std::vector<Q> ex = exactCoefficients(p, perX);
                    const std::vector<Q> ey = exactCoefficients(p, perY);
                    check(p, 0, eb, 1.0, false, &cover);
                    check(p, 1, ex, 1.0, false, &cover);
                    check(p, 2, ey, 1.0, false, &cover);
                    // The bound at q lies below the exact coefficients at q.
                    std::vector<Q> atQ(eb.size());
                    for (std::size_t m = 0; m < eb.size(); ++m)
                        atQ[m] = eb[m] + Q(qx) * ex[m] + Q(qy) * ey[m];
                    cover.lowAbove += Q(p.low) > *std::min_element(atQ.begin(), atQ.end());
                    // Evaluated at q (a piece still clear from the last place is not), its bound
                    // lies below the least coefficient at q, as computed, less its rounding.
                    if (p.fuzz > 0.0) {
                        Q least;
                        bool any = false;
                        for (int m : used(p.family, p.d)) {
                            const Q v(p.c[0][m] + p.c[1][m] * qx + p.c[2][m] * qy);
                            if (!any || v < least) least = v, any = true;
                        }
                        cover.lowAbove += Q(p.low) > least - Q(p.fuzz);
                    }
                    ++cover.pieces;
                    if (p.cut) checkCut(p, &cover.cutOutside), ++cover.cuts;
                }
            }
        }
    }
    EXPECT_EQ(one.outside, 0);
    EXPECT_EQ(one.lowAbove, 0);
    EXPECT_EQ(cover.outside, 0);
    EXPECT_EQ(cover.lowAbove, 0);
    EXPECT_EQ(one.cutOutside, 0);
    EXPECT_EQ(cover.cutOutside, 0);
    EXPECT_GT(one.pieces, 1000);
    EXPECT_GT(one.cuts, 500);
    EXPECT_GT(cover.pieces, 300);
    EXPECT_GT(cover.cuts, 100);
}

// The rounding model's own figures, exactly: a bound not above a - b wherever the difference
// rounds up, down or not at all, near zero and in the subnormals; a cut's bound above the
// error it must cover.
TEST(SearchExact, RoundingModelHoldsExactly) {
    const double cases[][2] = {{1.0, 0x1p-60},    {1.0, 0x1p-53},       {1.0, 3 * 0x1p-54},
                               {0.1, 0.3},        {1e-300, 1e-310},     {0x1p-1070, 0x1p-1073},
                               {0.0, 1e-320},     {-0.5, 0x1.8p-54},    {3.0, 0x1.00001p-52},
                               {1e10, 1e-7},      {2.0, 2.0},           {-1e-300, 0x1p-1074}};
    int roundedUp = 0;
    for (const auto& c : cases) {
        const double a = c[0], b = c[1];
        SCOPED_TRACE(std::to_string(a) + " - " + std::to_string(b));
        EXPECT_LE(Q(rndBelow(a, b)), Q(a) - Q(b));
        roundedUp += Q(a - b) > Q(a) - Q(b);
    }
    EXPECT_GT(roundedUp, 2);   // the table holds differences that round up
    EXPECT_EQ(rndBelow(0.25, 0.0), 0.25);
    for (int d = 1; d <= kBezMaxDegree; ++d) {
        const double err = 1e-17, mag = 3.0;
        EXPECT_GE(Q(rndCutError(err, d, mag)), Q(err) + Q(d) * Q(rndUnit) * Q(mag));
    }
    EXPECT_EQ(rndCutError(1e-17, 4, 0.0), 1e-17);
}
