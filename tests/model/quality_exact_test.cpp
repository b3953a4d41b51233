// The quadratic forms of the tangents in Bernstein form, and the certified minima of the
// scaled Jacobian and the inverse condition number built on them, against the exact forms of
// the stored node doubles in rational arithmetic, on a table of elements of every type: random
// and distorted, far from the origin, tiny and huge, turned over.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "element/certify/bezier.h"
#include "element/certify/bounds.h"
#include "element/certify/measure.h"
#include "element/certify/quality.h"
#include "element/certify/search.h"
#include "element/element.h"
#include "element/shape.h"
#include "tests/model/elements.h"
#include "tests/model/exact_detj.h"

namespace {

using exact::Q;

// The exact tangents x_r, y_r, x_s, y_s at (r, s).
void exactTangents(const ElementType& t, const Node* nodes, const Q& r, const Q& s, Q* out) {
    Q dn[kShpMaxNodes][2];
    exact::derivatives(t, r, s, dn);
    for (int k = 0; k < 4; ++k) out[k] = 0;
    for (int i = 0; i < t.count; ++i) {
        const Q x(nodes[i].x), y(nodes[i].y);
        out[0] += x * dn[i][0];
        out[1] += y * dn[i][0];
        out[2] += x * dn[i][1];
        out[3] += y * dn[i][1];
    }
}

// det J, |t_r|^2, t_r . t_s, |t_s|^2 from the tangents.
void exactProducts(const Q* t, Q* out) {
    out[0] = t[0] * t[3] - t[1] * t[2];
    out[1] = t[0] * t[0] + t[1] * t[1];
    out[2] = t[0] * t[2] + t[1] * t[3];
    out[3] = t[2] * t[2] + t[3] * t[3];
}

// The Bernstein polynomial of that layout (bezier.h) at (r, s), exactly.
Q bernsteinAt(int family, int d, const double* coefs, const Q& r, const Q& s) {
    const int n = d + 1;
    std::vector<Q> c(coefs, coefs + n * n);
    if (family == 1) {
        const Q t = 1 - r - s;
        for (int level = d; level > 0; --level)
            for (int i = 0; i < level; ++i)
                for (int j = 0; i + j < level; ++j)
                    c[i * n + j] = r * c[(i + 1) * n + j] + s * c[i * n + j + 1] + t * c[i * n + j];
        return c[0];
    }
    const Q u = (r + 1) / 2, v = (s + 1) / 2;
    std::vector<Q> row(n);
    for (int i = 0; i < n; ++i) {
        for (int level = d; level > 0; --level)
            for (int j = 0; j < level; ++j) c[i * n + j] = (1 - v) * c[i * n + j] + v * c[i * n + j + 1];
        row[i] = c[i * n];
    }
    for (int level = d; level > 0; --level)
        for (int i = 0; i < level; ++i) row[i] = (1 - u) * row[i] + u * row[i + 1];
    return row[0];
}

std::vector<std::pair<Q, Q>> lattice(const ElementType& t, int n) {
    std::vector<std::pair<Q, Q>> out;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            if (t.family == 1) {
                if (i + j <= n) out.emplace_back(Q(i, n), Q(j, n));
            } else {
                out.emplace_back(Q(2 * i - n, n), Q(2 * j - n, n));
            }
        }
    return out;
}

struct Case {
    std::string name;
    const ElementType* type;
    std::vector<Node> nodes;
};

std::vector<Node> transformed(std::vector<Node> nodes, double f, double d) {
    for (Node& n : nodes) n = {n.x * f + d, n.y * f + d};
    return nodes;
}

// Random elements: each node of the type's affine image moved by up to a third of the
// element's size, some of them turned over.
std::vector<Case> table(int perType) {
    std::vector<Case> cases;
    std::mt19937 random(35);
    std::uniform_real_distribution<double> jitter(-0.35, 0.35);
    for (int k = 0; k < shpNumTypes; ++k) {
        const ElementType& t = shpTypes[k];
        const std::vector<Node> base = distortedElement(t);
        cases.push_back({std::string(t.name) + " distorted", &t, base});
        cases.push_back({std::string(t.name) + " at 1e8", &t, transformed(base, 1.0, 1e8)});
        cases.push_back({std::string(t.name) + " times 1e-300", &t, transformed(base, 1e-300, 0)});
        cases.push_back({std::string(t.name) + " times 1e154", &t, transformed(base, 1e154, 0)});
        for (int m = 0; m < perType; ++m) {
            std::vector<Node> nodes = distortedElement(t, 0.0);
            for (Node& n : nodes) n = {n.x + jitter(random), n.y + jitter(random)};
            cases.push_back({std::string(t.name) + " random " + std::to_string(m), &t, nodes});
        }
    }
    return cases;
}

// Every form, in every weighting the measures use, lies within its error of the exact one at
// every point of a lattice: the Bernstein basis sums to 1, so a bound on the coefficients is
// a bound on the values.
TEST(QualityExact, FormsWithinTheirErrorOfTheExactOnes) {
    const double kWeights[5][4] = {
        {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}, {2, -1, 2, 0}};
    for (const Case& c : table(8)) {
        SCOPED_TRACE(c.name);
        const ElementType& t = *c.type;
        BezForms f;
        ASSERT_EQ(bezExpandForms(&t, c.nodes.data(), 5, kWeights, &f), 1);
        EXPECT_EQ(f.degree, bezFormDegree(&t));
        int outside = 0;
        for (const auto& [r, s] : lattice(t, 12)) {
            Q tan[4], prod[4];
            exactTangents(t, c.nodes.data(), r, s, tan);
            exactProducts(tan, prod);
            for (int k = 0; k < 5; ++k) {
                Q want = 0;
                for (int q = 0; q < 4; ++q) want += Q(kWeights[k][q]) * prod[q];
                const Q got = exact::times2(bernsteinAt(t.family, f.degree, f.coefs[k], r, s),
                                            2 * f.shift);
                const Q gap = exact::times2(abs(got - want), -2 * f.shift);
                outside += gap > Q(f.error[k]);
            }
        }
        EXPECT_EQ(outside, 0);
        // The bound is a bound on rounding, not a blanket: far below the forms' size.
        for (int k = 0; k < 5; ++k) EXPECT_LT(f.error[k], 1e-10);
    }
}

TEST(QualityExact, FormsRefuseWhatTheyCannotExpand) {
    const double w[1][4] = {{1, 0, 0, 0}};
    const std::vector<Node> nodes = distortedElement(shpTypes[0]);
    BezForms f;
    EXPECT_EQ(bezExpandForms(nullptr, nodes.data(), 1, w, &f), 0);
    EXPECT_EQ(bezExpandForms(&shpTypes[0], nodes.data(), 0, w, &f), 0);
    EXPECT_EQ(bezExpandForms(&shpTypes[0], nodes.data(), kBezMaxForms + 1, w, &f), 0);
    std::vector<Node> bad = nodes;
    bad[1].x = NAN;
    EXPECT_EQ(bezExpandForms(&shpTypes[0], bad.data(), 1, w, &f), 0);
}

// The measures' comparisons at a point, exactly, from the exact tangents. g(N, P) =
// N / sqrt(N^2 + P^2) against a rational b: at least b, or at most b.
bool sineAtLeast(const Q& n, const Q& p, const Q& b) {
    if (n >= 0) return b <= 0 || (n > 0 && n * n * (1 - b * b) >= b * b * p * p);
    return b < 0 && n * n * (1 - b * b) <= b * b * p * p;
}
bool sineAtMost(const Q& n, const Q& p, const Q& b) {
    if (n >= 0) return b >= 0 && n * n * (1 - b * b) <= b * b * p * p;
    return b >= 0 || n * n * (1 - b * b) >= b * b * p * p;
}
// c N / D against b, with c^2 = c2 rational, c > 0 and D > 0.
bool ratioAtLeast(const Q& c2, const Q& n, const Q& d, const Q& b) {
    if (n >= 0) return b <= 0 || c2 * n * n >= b * b * d * d;
    return b < 0 && c2 * n * n <= b * b * d * d;
}
bool ratioAtMost(const Q& c2, const Q& n, const Q& d, const Q& b) {
    if (n >= 0) return b >= 0 && c2 * n * n <= b * b * d * d;
    return b >= 0 || c2 * n * n >= b * b * d * d;
}

// SJ and ICN at (r, s) against b, exactly: at least b (sense 1) or at most b (sense -1).
bool sjCompare(const ElementType& t, const Node* nodes, const Q& r, const Q& s, const Q& b,
               int sense) {
    Q tan[4], f[4];
    exactTangents(t, nodes, r, s, tan);
    exactProducts(tan, f);   // det J, |t_r|^2, t_r . t_s, |t_s|^2
    if (t.family == 0)
        return sense > 0 ? sineAtLeast(f[0], f[2], b) : sineAtMost(f[0], f[2], b);
    const Q q[3] = {2 * f[2] - f[1], f[1] - f[3], f[3] - 2 * f[2]};
    bool all = true, any = false;
    for (const Q& qk : q) {
        all = all && sineAtLeast(2 * f[0], qk, b);
        any = any || sineAtMost(2 * f[0], qk, b);
    }
    return sense > 0 ? all : any;
}
bool icnCompare(const ElementType& t, const Node* nodes, const Q& r, const Q& s, const Q& b,
                int sense) {
    Q tan[4], f[4];
    exactTangents(t, nodes, r, s, tan);
    exactProducts(tan, f);
    const Q c2 = t.family == 0 ? Q(4) : Q(3);
    const Q d = t.family == 0 ? Q(f[1] + f[3]) : Q(f[1] + f[3] - f[2]);
    return sense > 0 ? ratioAtLeast(c2, f[0], d, b) : ratioAtMost(c2, f[0], d, b);
}

using Compare = bool (*)(const ElementType&, const Node*, const Q&, const Q&, const Q&, int);

// One certified minimum against the exact measure: at least the lower bound at every point
// of the lattice and at its own point, at most the value at its own point, and the two within
// 1e-6 unless the search says it ended at its budget. Returns the count of failures.
int checkMinimum(const ElementType& t, const Node* nodes, const QlyMinimum& m, Compare compare,
                 int n) {
    int failures = 0;
    const Q lower(m.lower);
    for (const auto& [r, s] : lattice(t, n)) failures += !compare(t, nodes, r, s, lower, 1);
    failures += !compare(t, nodes, Q(m.r), Q(m.s), lower, 1);
    failures += !compare(t, nodes, Q(m.r), Q(m.s), Q(m.value), -1);
    failures += !(m.lower <= m.value && (m.converged == 0 || m.value - m.lower <= 1e-6));
    return failures;
}

std::vector<Node> fromText(std::vector<double> xy) {
    std::vector<Node> nodes;
    for (std::size_t i = 0; i + 1 < xy.size(); i += 2) nodes.push_back({xy[i], xy[i + 1]});
    return nodes;
}

}  // namespace

// On random and distorted elements of every type, far away, tiny and huge, each minimum's
// lower bound lies below the exact measure at every point of a dense lattice, and its value is
// a value the measure takes, within 1e-6 of the bound. The searches of every valid element
// converge (an inverted one may end at its budget near a cusp of its fold, and says so).
TEST(QualityExact, MinimaEncloseTheExactMeasures) {
    for (const Case& c : table(12)) {
        SCOPED_TRACE(c.name);
        const ElementType& t = *c.type;
        QualityBounds q;
        ASSERT_EQ(qlyCompute(&t, c.nodes.data(), &q), 1);
        EXPECT_EQ(q.family, t.family);
        DetBounds b;
        bdsCompute(&t, c.nodes.data(), &b);
        if (bdsVerdict(b) == kBdsValid) {
            EXPECT_EQ(q.sj.converged, 1);
            EXPECT_EQ(q.icn.converged, 1);
            EXPECT_GT(q.sj.lower, 0.0);
            EXPECT_GT(q.icn.lower, 0.0);
        }
        EXPECT_EQ(checkMinimum(t, c.nodes.data(), q.sj, sjCompare, 24), 0)
            << "SJ " << q.sj.lower << " to " << q.sj.value << ", " << q.sj.cuts << " cuts";
        EXPECT_EQ(checkMinimum(t, c.nodes.data(), q.icn, icnCompare, 24), 0)
            << "ICN " << q.icn.lower << " to " << q.icn.value << ", " << q.icn.cuts << " cuts";
        // Where the element is not turned over the condition number never betters the angle:
        // 0 <= ICN <= SJ at every point.
        if (q.sj.lower >= 0.0) {
            EXPECT_LE(q.icn.lower, q.sj.value);
        }
    }
}

// Elements whose det J changes sign have negative minima, proven at their points; the 10:1
// rectangle is perfect by angle and poor by condition.
TEST(QualityExact, KnownElements) {
    struct Known {
        const char* what;
        std::vector<Node> nodes;
        double sj, icn;   // the minima
        double within;    // how near the minima are known here
    };
    const Known kKnown[] = {
        // The top side node below the bottom side: at the middle of the bottom side t_s points
        // down, square to t_r: t_r = (4, 0) and t_s = (0, -1/2) there.
        {"q8-distorted", fromText({1, 1, 9, 1, 9, 9, 1, 9, 5, 1, 9, 5, 5, 0, 1, 5}), -1.0,
         -8.0 / 32.5, 1e-6},
        {"T6 with a side node pulled out",
         fromText({0, 0, 8, 0, 4, 7, 1.71, -1.49, 6.72, 4.31, 1.2, -0.54}), -1.0, -0.8204, 1e-4},
        {"Q4 10:1", fromText({0, 0, 10, 0, 10, 1, 0, 1}), 1.0, 20.0 / 101, 1e-6},
    };
    for (const Known& k : kKnown) {
        SCOPED_TRACE(k.what);
        const ElementType& t = *shpTypeOf(static_cast<int>(k.nodes.size()));
        QualityBounds q;
        ASSERT_EQ(qlyCompute(&t, k.nodes.data(), &q), 1);
        EXPECT_EQ(q.sj.converged, 1);
        EXPECT_EQ(q.icn.converged, 1);
        EXPECT_NEAR(q.sj.value, k.sj, k.within);
        EXPECT_NEAR(q.icn.value, k.icn, k.within);
        if (k.sj < 0) {
            EXPECT_LT(q.sj.value, 0.0);
            EXPECT_LT(q.icn.value, 0.0);
        }
        EXPECT_EQ(checkMinimum(t, k.nodes.data(), q.sj, sjCompare, 16), 0);
        EXPECT_EQ(checkMinimum(t, k.nodes.data(), q.icn, icnCompare, 16), 0);
    }
}

// A T6 whose side node next to corner 3 on side 3-1 sits at the quarter point: t_r vanishes
// at corner 3, where det J is 0, though the corners make a fair right triangle. A measure taken
// from the corners alone (the straight-sided triangle: SJ 2 / sqrt(5), ICN sqrt(3) / 2) misses
// it; the certified ICN finds 0 there, and SJ a value as low, at that corner.
TEST(QualityExact, QuarterPointCornerIsFound) {
    const std::vector<Node> quarter = {{4, 0}, {0, 4}, {0, 0}, {2, 2}, {0, 2}, {1, 0}};
    const ElementType& t6 = *shpTypeOf(6);
    QualityBounds q;
    ASSERT_EQ(qlyCompute(&t6, quarter.data(), &q), 1);
    double sj, icn;
    msrAt(shpTypeOf(3), quarter.data(), 0.3, 0.3, &sj, &icn);   // the corners' triangle
    EXPECT_NEAR(sj, 2 / std::sqrt(5.0), 1e-12);
    EXPECT_NEAR(icn, std::sqrt(3.0) / 2, 1e-12);
    EXPECT_LT(q.sj.value, 1e-9);
    EXPECT_LT(q.icn.value, 1e-9);
    EXPECT_EQ(q.icn.converged, 1);
    EXPECT_GT(q.icn.lower, -1e-9);
    EXPECT_EQ(q.icn.r, 0.0);
    EXPECT_EQ(q.icn.s, 0.0);
    EXPECT_EQ(checkMinimum(t6, quarter.data(), q.sj, sjCompare, 16), 0);
    EXPECT_EQ(checkMinimum(t6, quarter.data(), q.icn, icnCompare, 16), 0);
}

TEST(QualityExact, RefusesWhatItCannotMeasure) {
    QualityBounds q;
    q.ok = 1;
    EXPECT_EQ(qlyCompute(nullptr, nullptr, &q), 0);
    EXPECT_EQ(q.ok, 0);
    std::vector<Node> bad = distortedElement(shpTypes[1]);
    bad[2].y = INFINITY;
    q.ok = 1;
    EXPECT_EQ(qlyCompute(&shpTypes[1], bad.data(), &q), 0);
    EXPECT_EQ(q.ok, 0);
}

// Every piece the searches of qlyCompute make, against its own coefficients and their errors
// taken exactly: the piece's lower bound lies below the bound the argument of quality.cpp gives
// from them in exact arithmetic, and every least value the search has noted lies above the
// exact measure at its point and above the largest the measure could be there with the forms
// anywhere within their errors of the piece's coefficients. A rounding turned inwards, a margin of error left out or the
// two bounds of a constant swapped lifts some piece's bound above its exact one, or some value
// below the measure, on these elements: inexact coefficients (decimals, far away, deep cuts),
// and ones where a bound is attained at a corner of a piece.
namespace {

struct QlyPiece {
    int arrays, family, d, run;   // run: 0 the scaled Jacobian's search, 1 the ICN's
    double c[kSrchMaxArrays][kBezMaxCoefs];
    double err[kSrchMaxArrays];
    double v[3][2];
    double low;
    double best, bestR, bestS;    // the search's least value noted so far, at its point
};

struct QlyWatch {
    std::vector<QlyPiece> seen;
    int roots = 0;
    QlyWatch() { srchSetWatch(keep, this); }
    ~QlyWatch() { srchSetWatch(nullptr, nullptr); }
    static void keep(const SrchWatchPiece& p, void* context) {
        auto* w = static_cast<QlyWatch*>(context);
        if (p.depth == 0 && p.parentC[0] == nullptr) ++w->roots;
        QlyPiece q{};
        q.arrays = p.arrays, q.family = p.family, q.d = p.d, q.run = w->roots - 1;
        for (int a = 0; a < p.arrays; ++a) {
            std::copy(p.c[a], p.c[a] + kBezMaxCoefs, q.c[a]);
            q.err[a] = p.err[a];
        }
        for (int k = 0; k < 3; ++k) q.v[k][0] = p.v[k][0], q.v[k][1] = p.v[k][1];
        q.low = p.low;
        // The search that made the piece, as the hook names it.
        if (p.arrays == 2) {
            const auto* s = static_cast<const SrchSearch<2>*>(p.search);
            q.best = s->best, q.bestR = s->bestR, q.bestS = s->bestS;
        } else {
            const auto* s = static_cast<const SrchSearch<4>*>(p.search);
            q.best = s->best, q.bestR = s->bestR, q.bestS = s->bestS;
        }
        w->seen.push_back(q);
    }
};

std::vector<int> usedCoefs(int family, int d) {
    std::vector<int> out;
    for (int i = 0; i <= d; ++i)
        for (int j = 0; j <= (family == 1 ? d - i : d); ++j) out.push_back(i * (d + 1) + j);
    return out;
}

// The interval of p / a for p in [pl, ph] and a in [al, ah], 0 < al, exactly.
void exactQuotient(const Q& pl, const Q& ph, const Q& al, const Q& ah, Q* lo, Q* hi) {
    *lo = pl >= 0 ? Q(pl / ah) : Q(pl / al);
    *hi = ph >= 0 ? Q(ph / al) : Q(ph / ah);
}

// Whether low <= g(N, P) over every piece whose coefficients are within their errors of
// n and p: low lies below one of the bounds the argument allows for the signs the exact
// margins prove.
bool sineLowOk(const QlyPiece& piece, int k, const Q& low) {
    const Q en(piece.err[0]), ep(piece.err[k]);
    Q nlo, nhi, plo, phi, qmax, rlo, rhi;
    bool first = true, nonzero = true;
    for (int i : usedCoefs(piece.family, piece.d)) {
        const Q n(piece.c[0][i]), p(piece.c[k][i]);
        const Q a = abs(n);
        if (first) nlo = nhi = n, plo = phi = p;
        nlo = std::min(nlo, n), nhi = std::max(nhi, n);
        plo = std::min(plo, p), phi = std::max(phi, p);
        if (a - en > 0) {
            Q l, h;
            exactQuotient(p - ep, p + ep, a - en, a + en, &l, &h);
            const Q m = std::max(abs(l), abs(h));
            if (first || l < rlo) rlo = l;
            if (first || h > rhi) rhi = h;
            if (first || m > qmax) qmax = m;
        } else {
            nonzero = false;
        }
        first = false;
    }
    nlo -= en, nhi += en, plo -= ep, phi += ep;
    if (low <= -1) return true;
    if (nonzero && nlo > 0 && sineAtLeast(1, qmax, low)) return true;
    if (nonzero && nhi < 0) {
        const Q m = rlo <= 0 && rhi >= 0 ? Q(0) : std::min(abs(rlo), abs(rhi));
        if (sineAtLeast(-1, m, low)) return true;
    }
    const Q pmin = plo > 0 ? plo : phi < 0 ? Q(-phi) : Q(0);
    if (nlo >= 0) return low <= 0;
    return pmin != 0 && sineAtLeast(nlo, pmin, low);
}

// Whether low <= c N / D over the piece (c^2 = c2): only -1 unless every D_i - eD > 0.
bool ratioLowOk(const QlyPiece& piece, const Q& c2, const Q& low) {
    if (low <= -1) return true;
    const Q en(piece.err[0]), ed(piece.err[1]);
    Q lo;
    bool first = true;
    for (int i : usedCoefs(piece.family, piece.d)) {
        const Q n(piece.c[0][i]), den(piece.c[1][i]);
        if (!(den - ed > 0)) return false;
        Q l, h;
        exactQuotient(n - en, n + en, den - ed, den + ed, &l, &h);
        if (first || l < lo) lo = l;
        first = false;
    }
    return ratioAtLeast(c2, lo, 1, low);
}

// Whether a value noted at the corner of the piece with coefficient index i lies above the
// measure for every exact form within its error of the piece's coefficients there: for SJ the
// least over k of the largest g(N, P_k), N at n + eN and |P_k| as small as its error allows
// where N > 0, as large where N <= 0; for ICN the largest c N / D (D > 0 beyond its error).
bool valueAboveMargins(const QlyPiece& piece, int i, const Q& c2, const Q& value) {
    const Q nh = Q(piece.c[0][i]) + Q(piece.err[0]);
    if (piece.run == 1) {
        const Q dl = Q(piece.c[1][i]) - Q(piece.err[1]);
        if (!(dl > 0)) return true;   // nothing is known but ICN <= 1
        const Q dh = Q(piece.c[1][i]) + Q(piece.err[1]);
        return ratioAtMost(c2, nh, nh >= 0 ? dl : dh, value);
    }
    for (int k = 1; k < piece.arrays; ++k) {
        const Q p = abs(Q(piece.c[k][i])), ep(piece.err[k]);
        const Q pk = nh > 0 ? (p > ep ? Q(p - ep) : Q(0)) : Q(p + ep);
        if (sineAtMost(nh, pk, value)) return true;
    }
    return false;
}

struct PieceTally {
    int pieces = 0, lowAbove = 0, bestBelow = 0, bests = 0, belowMargins = 0;
};

void checkPieces(const ElementType& t, const Node* nodes, const QlyWatch& w, PieceTally* tally) {
    double last[2] = {INFINITY, INFINITY};
    for (const QlyPiece& p : w.seen) {
        ASSERT_TRUE(p.run == 0 || p.run == 1);
        ++tally->pieces;
        const Q low(p.low);
        bool ok = true;
        if (p.run == 0) {
            for (int k = 1; k < p.arrays; ++k) ok = ok && sineLowOk(p, k, low);
        } else {
            ok = ratioLowOk(p, t.family == 0 ? Q(4) : Q(3, 4), low);
        }
        tally->lowAbove += !ok;
        if (std::isfinite(p.best) && p.best != last[p.run]) {
            last[p.run] = p.best;
            ++tally->bests;
            const Compare compare = p.run == 0 ? sjCompare : icnCompare;
            tally->bestBelow += !compare(t, nodes, Q(p.bestR), Q(p.bestS), Q(p.best), -1);
            // The new least value was noted at a corner of this piece.
            double point[4][2];
            int index[4];
            const int n = srchCorners(p.family, p.d, p.v, point, index);
            int at = -1;
            for (int m = 0; m < n; ++m)
                if (point[m][0] == p.bestR && point[m][1] == p.bestS) at = index[m];
            const Q c2 = t.family == 0 ? Q(4) : Q(3, 4);
            tally->belowMargins += at < 0 || !valueAboveMargins(p, at, c2, Q(p.best));
        }
    }
}

}  // namespace

TEST(QualityExact, EveryPieceBoundLiesBelowItsExactBound) {
    std::vector<Case> cases = table(60);
    for (int k = 0; k < shpNumTypes; ++k) {
        const ElementType& t = shpTypes[k];
        // Decimals as typed, far away: every coefficient inexact.
        std::vector<Node> typed;
        for (const Node& n : distortedElement(t, 0.0))
            typed.push_back({std::round(n.x * 10) / 10 + 0.1, std::round(n.y * 10) / 10 + 0.3});
        cases.push_back({std::string(t.name) + " decimals at 1e3", &t, transformed(typed, 1, 1e3)});
    }
    cases.push_back({"q8-distorted", shpTypeOf(8),
                     fromText({1, 1, 9, 1, 9, 9, 1, 9, 5, 1, 9, 5, 5, 0, 1, 5})});
    cases.push_back({"T6 quarter point", shpTypeOf(6),
                     fromText({4, 0, 0, 4, 0, 0, 2, 2, 0, 2, 1, 0})});
    PieceTally all;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ElementType& t = *c.type;
        QlyWatch watch;
        QualityBounds q;
        ASSERT_EQ(qlyCompute(&t, c.nodes.data(), &q), 1);
        ASSERT_EQ(watch.roots, 2);
        PieceTally tally;
        checkPieces(t, c.nodes.data(), watch, &tally);
        EXPECT_EQ(tally.lowAbove, 0);
        EXPECT_EQ(tally.bestBelow, 0);
        EXPECT_EQ(tally.belowMargins, 0);
        all.pieces += tally.pieces, all.bests += tally.bests;
    }
    EXPECT_GT(all.pieces, 10000);
    EXPECT_GT(all.bests, 200);
}
