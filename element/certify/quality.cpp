// Certified minima of the scaled Jacobian and the inverse condition number (see quality.h).
//
// The forms, in the scaled units of the expansion (their ratios do not depend on the units):
// - quadrilaterals: F0 = det J, F1 = t_r . t_s, F2 = |t_r|^2 + |t_s|^2;
//   SJ = g(F0, F1), ICN = 2 F0 / F2;
// - triangles: F0 = 2 det J and the three side forms F1 = 2 t_r . t_s - |t_r|^2,
//   F2 = |t_r|^2 - |t_s|^2, F3 = |t_s|^2 - 2 t_r . t_s, and F4 = |t_r|^2 + |t_s|^2 - t_r . t_s;
//   SJ = min_k g(F0, Fk), ICN = (sqrt(3) / 2) F0 / F4;
// with g(N, P) = N / sqrt(N^2 + P^2) (element/certify/measure.h).
//
// Bounds on a piece, from its coefficients N_i, P_i, D_i and their errors eN, eP, eD (each
// exact coefficient lies within its error of the computed one):
// - where every N_i - eN > 0, N = sum N_i B_i > 0 and P / N = sum (N_i B_i / N) (P_i / N_i) is a
//   mean of the coefficient ratios with weights >= 0 that sum to 1, so |P / N| <= q, the largest
//   |ratio| of the exact coefficients, and g = 1 / sqrt(1 + (P / N)^2) >= 1 / sqrt(1 + q^2);
// - where every N_i + eN < 0 the same mean holds (numerator and denominator both negative) and
//   g = -1 / sqrt(1 + (P / N)^2) >= -1 / sqrt(1 + m^2), m the smallest |P / N| the ratios allow
//   (0 when they straddle 0);
// - elsewhere g is increasing in N and, where N < 0, increasing in |P|: over N >= Nlo, the
//   smallest coefficient less eN, and |P| >= Pmin, the smallest |P| the coefficients allow,
//   g >= Nlo / sqrt(Nlo^2 + Pmin^2) (-1 when Pmin is 0);
// - where every D_i - eD > 0, N / D is a mean of the ratios N_i / D_i in the same way, so the
//   smallest ratio of the exact coefficients bounds it; elsewhere only ICN >= -1 is known.
// Both measures lie in [-1, 1], so no bound goes below -1. Every quotient, product and square
// root is rounded outwards (one step of nextafter beyond the rounded result, which is within
// half a step of the exact one).
#include "element/certify/quality.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "element/certify/bezier.h"
#include "element/certify/measure.h"
#include "element/certify/search.h"
#include "element/element.h"

QualityBounds qlyBounds = {};

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kGap = 1e-6;

// The neighbours of a finite double, one step up or down (nextafter, without the library call
// that would cost a quarter of the time here); infinities and NaN stay as they are.
double step(double x, bool upward) {
    if (!std::isfinite(x)) return x;
    if (x == 0.0) return upward ? std::numeric_limits<double>::denorm_min()
                                : -std::numeric_limits<double>::denorm_min();
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    bits += (x > 0.0) == upward ? 1 : -1;   // the magnitude grows or shrinks by one step
    std::memcpy(&x, &bits, sizeof bits);
    return x;
}
double up(double x) { return step(x, true); }
double down(double x) { return step(x, false); }

// The weights of the forms (w[0] det J + w[1] |t_r|^2 + w[2] t_r . t_s + w[3] |t_s|^2).
const double kSquareForms[3][4] = {{1, 0, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, 1}};
const double kTriangleForms[5][4] = {
    {2, 0, 0, 0}, {0, -1, 2, 0}, {0, 1, 0, -1}, {0, 0, -2, 1}, {0, 1, -1, 1}};

// The coefficients a piece of degree d uses: all (d + 1)^2 on the square, i + j <= d on the
// triangle.
template <typename F>
void eachCoef(int family, int d, F f) {
    for (int i = 0; i <= d; ++i)
        for (int j = 0; j <= (family == 1 ? d - i : d); ++j) f(i * (d + 1) + j);
}

// The interval of p / a for p in [pl, ph] and a in [al, ah], 0 < al, rounded outwards.
void quotient(double pl, double ph, double al, double ah, double* lo, double* hi) {
    *lo = down(pl >= 0.0 ? pl / ah : pl / al);
    *hi = up(ph >= 0.0 ? ph / al : ph / ah);
}

// 1 / sqrt(1 + q^2), rounded down (dir -1) or up (dir 1).
double inverseHypot(double q, int dir) {
    if (dir < 0) return down(1.0 / up(std::sqrt(up(1.0 + up(q * q)))));
    return up(1.0 / down(std::sqrt(down(1.0 + down(q * q)))));
}

// A lower bound of g(N, P) over a piece of degree d (see above).
double sineLower(int family, int d, const double* n, double en, const double* p, double ep) {
    double nlo = kInf, nhi = -kInf, plo = kInf, phi = -kInf;
    eachCoef(family, d, [&](int i) {
        nlo = std::min(nlo, n[i]), nhi = std::max(nhi, n[i]);
        plo = std::min(plo, p[i]), phi = std::max(phi, p[i]);
    });
    nlo = down(nlo - en), nhi = up(nhi + en), plo = down(plo - ep), phi = up(phi + ep);
    if (nlo > 0.0 || nhi < 0.0) {
        double lo = kInf, hi = -kInf;   // the ratios P / |N|
        eachCoef(family, d, [&](int i) {
            const double a = std::fabs(n[i]);
            double l, h;
            quotient(down(p[i] - ep), up(p[i] + ep), down(a - en), up(a + en), &l, &h);
            lo = std::min(lo, l), hi = std::max(hi, h);
        });
        if (nlo > 0.0) return inverseHypot(std::max(std::fabs(lo), std::fabs(hi)), -1);
        const double m = lo <= 0.0 && hi >= 0.0 ? 0.0 : std::min(std::fabs(lo), std::fabs(hi));
        return -inverseHypot(m, 1);
    }
    const double pmin = plo > 0.0 ? plo : phi < 0.0 ? -phi : 0.0;
    if (pmin == 0.0) return -1.0;
    return std::max(-1.0, -up(-nlo / down(std::hypot(nlo, pmin))));
}

// An upper bound of g(N, P) at a point where the forms are n and p within en and ep.
double sineUpperAt(double n, double en, double p, double ep) {
    const double nh = up(n + en);
    if (nh > 0.0) {
        const double pl = std::max(0.0, down(std::fabs(p) - ep));
        return pl == 0.0 ? 1.0 : inverseHypot(down(pl / nh), 1);
    }
    if (nh == 0.0) return 0.0;
    const double ph = up(std::fabs(p) + ep);
    return -down(-nh / up(std::hypot(nh, ph)));
}

// A lower bound of c N / D over a piece, c within [clo, chi], 0 < clo (see above).
double ratioLower(int family, int d, const double* n, double en, const double* den, double ed,
                     double clo, double chi) {
    double lo = kInf;
    bool positive = true;
    eachCoef(family, d, [&](int i) {
        const double dl = down(den[i] - ed);
        if (!(dl > 0.0)) {
            positive = false;
            return;
        }
        double l, h;
        quotient(down(n[i] - en), up(n[i] + en), dl, up(den[i] + ed), &l, &h);
        lo = std::min(lo, l);
    });
    if (!positive) return -1.0;
    return std::max(-1.0, down(lo * (lo >= 0.0 ? clo : chi)));
}

// An upper bound of c N / D at a point where the forms are n and den within en and ed.
double ratioUpperAt(double n, double en, double den, double ed, double clo, double chi) {
    const double dl = down(den - ed);
    if (!(dl > 0.0)) return 1.0;
    double l, h;
    quotient(down(n - en), up(n + en), dl, up(den + ed), &l, &h);
    return std::min(1.0, up(h * (h >= 0.0 ? chi : clo)));
}

}  // namespace

namespace {

// Limits of one search (on the cuts, and the cuts that lead to one piece) and the budget of
// one qlyCompute in the search's units (a cut costs one unit per array). A smooth minimum is
// settled in some tens of cuts; the limits end the searches near a point where both tangents
// vanish (a corner of a quarter-point element), where no bound above -1 is known.
constexpr int kMaxCuts = 1500;
constexpr int kMaxDepth = 60;
constexpr long kBudget = 12000;
// A cut never makes a piece thinner than this across its longest extent.
constexpr double kSliver = 0.125;

// The least value of one measure over the element. Arrays: the numerator N first, then the
// forms of its other side (P_k for SJ, D for ICN).
template <int N>
struct MinimumSearch : SrchCaller<N> {
    bool ratio = false;          // ICN: c N / D; else SJ: the least of g(N, P_k)
    double clo = 1.0, chi = 1.0; // ICN's constant c lies in [clo, chi]
    double lower = -1.0;         // the best certified lower bound met
    SrchSearch<N> s;

    double pieceLower(const SrchPiece<N>& p, int family, int d) const {
        if (ratio) return ratioLower(family, d, p.c[0], p.err[0], p.c[1], p.err[1], clo, chi);
        double low = kInf;
        for (int k = 1; k < N; ++k)
            low = std::min(low, sineLower(family, d, p.c[0], p.err[0], p.c[k], p.err[k]));
        return low;
    }

    double upperAt(const SrchPiece<N>& p, int i) const {
        if (ratio) return ratioUpperAt(p.c[0][i], p.err[0], p.c[1][i], p.err[1], clo, chi);
        double value = kInf;
        for (int k = 1; k < N; ++k)
            value = std::min(value, sineUpperAt(p.c[0][i], p.err[0], p.c[k][i], p.err[k]));
        return value;
    }

    bool measure(SrchSearch<N>& search, int i) override {
        SrchPiece<N>& p = search.pieces[i];
        p.low = std::max(-1.0, pieceLower(p, search.family, search.d));
        p.fuzz = 0.0;
        double point[4][2];
        int index[4];
        const int n = srchCorners(search.family, search.d, p.v, point, index);
        // The upper bounds at the corners are values the measure takes, rounding included.
        for (int k = 0; k < n; ++k)
            srchNote(&search, upperAt(p, index[k]), 0.0, point[k][0], point[k][1]);
        return p.low < search.best;
    }

    // Where the numerator bends most, unless that would make a sliver of the piece: a piece
    // cut always one way (where det J changes sign along a side, say) would never separate
    // the signs across it.
    int cutChoice(const SrchSearch<N>& search, int i) override {
        const SrchPiece<N>& p = search.pieces[i];
        const int choice = SrchCaller<N>::cutChoice(search, i);
        if (search.family == 0) {
            const double w[2] = {p.v[1][0] - p.v[0][0], p.v[1][1] - p.v[0][1]};
            return w[choice] < kSliver * w[1 - choice] ? 1 - choice : choice;
        }
        double len[3];
        int longest = 0;
        for (int e = 0; e < 3; ++e) {
            const double* a = p.v[e];
            const double* b = p.v[(e + 1) % 3];
            len[e] = std::hypot(b[0] - a[0], b[1] - a[1]);
            if (len[e] > len[longest]) longest = e;
        }
        return len[choice] < kSliver * len[longest] ? longest : choice;
    }

    bool done(const SrchSearch<N>& search, const SrchPiece<N>& top) override {
        lower = std::max(lower, srchLower(search));
        return search.best - top.low <= kGap;
    }

    // The search over the whole element on the forms picked of f, then its minimum.
    QlyMinimum run(const BezForms& f, const int* pick) {
        srchStart(&s, f.family, f.degree, kMaxCuts, kMaxDepth);
        lower = -1.0;
        SrchPiece<N> root;
        for (int a = 0; a < N; ++a) {
            std::copy(f.coefs[pick[a]], f.coefs[pick[a]] + kBezMaxCoefs, root.c[a]);
            root.err[a] = f.error[pick[a]];
        }
        root.depth = 0;
        srchRootCorners(f.family, root.v);
        srchAdd(&s, this, root);
        srchRun(&s, this);
        lower = std::max(lower, srchLower(s));
        QlyMinimum m;
        m.value = s.best;
        m.lower = std::min(std::max(-1.0, lower), s.best);
        m.r = s.bestR;
        m.s = s.bestS;
        m.converged = s.limited || m.value - m.lower > kGap ? 0 : 1;
        m.cuts = s.cuts;
        return m;
    }
};

// The searches of qlyCompute, per thread: their vectors keep their storage from one call to the
// next (the quality is rebuilt on every motion of a drag).
thread_local MinimumSearch<2> pairSearch;
thread_local MinimumSearch<4> sideSearch;

}  // namespace

int qlyCompute(const ElementType* type, const Node* nodes, QualityBounds* out) {
    *out = QualityBounds{};
    if (type == nullptr) return 0;
    BezForms f;
    const bool triangle = type->family == 1;
    if (!bezExpandForms(type, nodes, triangle ? 5 : 3, triangle ? kTriangleForms : kSquareForms,
                        &f))
        return 0;
    SrchBudget budget(kBudget);
    out->ok = 1;
    out->family = type->family;
    pairSearch.ratio = false;
    if (triangle) {
        const int sides[4] = {0, 1, 2, 3};
        sideSearch.ratio = false;
        out->sj = sideSearch.run(f, sides);
        const double c = std::sqrt(0.75);
        pairSearch.clo = down(c), pairSearch.chi = up(c);
    } else {
        const int angle[2] = {0, 1};
        out->sj = pairSearch.run(f, angle);
        pairSearch.clo = pairSearch.chi = 2.0;
    }
    pairSearch.ratio = true;
    const int condition[2] = {0, triangle ? 4 : 2};
    out->icn = pairSearch.run(f, condition);
    return 1;
}

int qlyRebuild() {
    if (elmNumNodes == 0) {
        qlyBounds = QualityBounds{};
        return 0;
    }
    return qlyCompute(shpTypeOf(elmNumNodes), elmNodes, &qlyBounds);
}

QlyJudgement qlyJudge(const QlyMinimum& m, double acceptable) {
    if (m.lower >= acceptable) return kQlyAcceptable;
    if (m.value < acceptable) return kQlyOutside;
    return kQlyUndecided;
}
