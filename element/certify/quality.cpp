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
#include <limits>

#include "element/certify/bezier.h"
#include "element/certify/measure.h"
#include "element/element.h"

QualityBounds qlyBounds = {};

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kGap = 1e-6;

double up(double x) { return std::nextafter(x, kInf); }
double down(double x) { return std::nextafter(x, -kInf); }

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

QlyJudgement qlyJudge(const QlyMinimum& m, double acceptable) {
    if (m.lower >= acceptable) return kQlyAcceptable;
    if (m.value < acceptable) return kQlyOutside;
    return kQlyUndecided;
}
