// rgnLocalMin (see region_search.h): det J with the node at q is turned from Bernstein form
// into powers of r and s once, and Newton's method runs on its exact gradient and Hessian,
// damped and kept inside the parent element. Nothing here is certified: the point found only
// draws a tangent, whose value is taken again, with its rounding, by rgnAffineAt.
#include <algorithm>
#include <cmath>

#include "element/region/region_search.h"

namespace {

constexpr int kN = kBezMaxDegree + 1;

double binomial(int n, int k) {
    double c = 1.0;
    for (int i = 1; i <= k; ++i) c = c * (n - k + i) / i;
    return c;
}

// p[a][b] multiplies r^a s^b.
struct Powers {
    double p[kN][kN] = {};
};

// On the square, B_i(u) with u = (1 + r) / 2 is C(d, i) 2^-d (1 + r)^i (1 - r)^(d - i): its
// powers of r in m[i][.], the same in each direction.
Powers fromSquare(const double* c, int d) {
    double m[kN][kN] = {};
    for (int i = 0; i <= d; ++i) {
        double poly[kN] = {1.0};
        for (int f = 0; f < d; ++f) {   // times (1 + r) i times, then (1 - r)
            const double sign = f < i ? 1.0 : -1.0;
            for (int k = f + 1; k > 0; --k) poly[k] += sign * poly[k - 1];
        }
        for (int k = 0; k <= d; ++k) m[i][k] = std::ldexp(binomial(d, i), -d) * poly[k];
    }
    Powers out;
    for (int i = 0; i <= d; ++i)
        for (int j = 0; j <= d; ++j)
            for (int a = 0; a <= d; ++a)
                for (int b = 0; b <= d; ++b) out.p[a][b] += c[i * (d + 1) + j] * m[i][a] * m[j][b];
    return out;
}

// On the triangle, d! / (i! j! k!) r^i s^j t^k with t = 1 - r - s, and
// t^k = sum over a + b <= k of k! / (a! b! (k - a - b)!) (-r)^a (-s)^b.
Powers fromTriangle(const double* c, int d) {
    Powers out;
    for (int i = 0; i <= d; ++i)
        for (int j = 0; i + j <= d; ++j) {
            const int k = d - i - j;
            const double w = binomial(d, i) * binomial(d - i, j) * c[i * (d + 1) + j];
            for (int a = 0; a <= k; ++a)
                for (int b = 0; a + b <= k; ++b) {
                    const double sign = (a + b) % 2 == 0 ? 1.0 : -1.0;
                    out.p[i + a][j + b] += w * sign * binomial(k, a) * binomial(k - a, b);
                }
        }
    return out;
}

// The value, the gradient and the Hessian (rr, rs, ss) at (r, s).
double evaluate(const Powers& P, double r, double s, double* g, double* h) {
    double rp[kN + 1], sp[kN + 1];
    rp[0] = sp[0] = 1.0;
    for (int k = 1; k <= kN; ++k) rp[k] = rp[k - 1] * r, sp[k] = sp[k - 1] * s;
    double f = 0.0;
    g[0] = g[1] = h[0] = h[1] = h[2] = 0.0;
    for (int a = 0; a < kN; ++a)
        for (int b = 0; b < kN; ++b) {
            const double c = P.p[a][b];
            if (c == 0.0) continue;
            f += c * rp[a] * sp[b];
            if (a > 0) g[0] += a * c * rp[a - 1] * sp[b];
            if (b > 0) g[1] += b * c * rp[a] * sp[b - 1];
            if (a > 1) h[0] += a * (a - 1) * c * rp[a - 2] * sp[b];
            if (a > 0 && b > 0) h[1] += a * b * c * rp[a - 1] * sp[b - 1];
            if (b > 1) h[2] += b * (b - 1) * c * rp[a] * sp[b - 2];
        }
    return f;
}

// The nearest point of the parent element.
void keepInside(int family, double* r, double* s) {
    if (family == 0) {
        *r = std::min(1.0, std::max(-1.0, *r));
        *s = std::min(1.0, std::max(-1.0, *s));
        return;
    }
    *r = std::max(0.0, *r);
    *s = std::max(0.0, *s);
    if (*r + *s > 1.0) {
        const double over = 0.5 * (*r + *s - 1.0);
        *r = std::max(0.0, *r - over);
        *s = std::max(0.0, *s - over);
        const double sum = *r + *s;
        if (sum > 1.0) *r /= sum, *s /= sum;
    }
}

double dyadic(double x) { return std::ldexp(std::nearbyint(std::ldexp(x, 30)), -30); }

// A Newton step along direction (er, es) alone; downhill by the length of the element where
// det J does not bend up that way.
double along(double er, double es, const double* g, const double* h) {
    const double slope = g[0] * er + g[1] * es;
    const double bend = h[0] * er * er + 2 * h[1] * er * es + h[2] * es * es;
    if (bend > 0.0) return -slope / bend;
    return slope > 0.0 ? -1.0 : slope < 0.0 ? 1.0 : 0.0;
}

// The step from (u, v): Newton's where det J bends up every way, else steepest descent, in
// the directions the element's edges leave free (a coordinate against its bound with the
// gradient pushing it out stays). Returns 0 at a minimum on the edge.
bool step(int family, double u, double v, const double* g, const double* h, double* du,
          double* dv) {
    bool holdR, holdS, diagonal = false;
    if (family == 0) {
        holdR = (u >= 1.0 && g[0] < 0.0) || (u <= -1.0 && g[0] > 0.0);
        holdS = (v >= 1.0 && g[1] < 0.0) || (v <= -1.0 && g[1] > 0.0);
    } else {
        holdR = u <= 0.0 && g[0] > 0.0;
        holdS = v <= 0.0 && g[1] > 0.0;
        diagonal = u + v >= 1.0 && g[0] + g[1] < 0.0;
    }
    *du = *dv = 0.0;
    if ((holdR && holdS) || (diagonal && (holdR || holdS))) return false;
    if (diagonal) {
        *du = along(1.0, -1.0, g, h);
        *dv = -*du;
    } else if (holdR) {
        *dv = along(0.0, 1.0, g, h);
    } else if (holdS) {
        *du = along(1.0, 0.0, g, h);
    } else {
        const double d = h[0] * h[2] - h[1] * h[1];
        if (h[0] > 0.0 && d > 0.0) {
            *du = -(h[2] * g[0] - h[1] * g[1]) / d;
            *dv = -(h[0] * g[1] - h[1] * g[0]) / d;
        } else {
            const double norm = std::hypot(g[0], g[1]);
            if (!(norm > 0.0)) return false;
            *du = -g[0] / norm, *dv = -g[1] / norm;
        }
    }
    return *du != 0.0 || *dv != 0.0;
}

}  // namespace

void rgnLocalMin(const BezNodeDetJ& det, double qx, double qy, double r0, double s0, double* r,
                 double* s) {
    srchCharge(8);   // the conversion and eight steps, as much as some cuts
    double c[kBezMaxCoefs];
    for (int i = 0; i < kBezMaxCoefs; ++i)
        c[i] = det.base[i] + det.slopeX[i] * qx + det.slopeY[i] * qy;
    const Powers P = det.family == 1 ? fromTriangle(c, det.degree) : fromSquare(c, det.degree);
    double u = r0, v = s0, g[2], h[3], ng[2], nh[3];
    keepInside(det.family, &u, &v);
    double f = evaluate(P, u, v, g, h);
    for (int iteration = 0; iteration < 8; ++iteration) {
        double du, dv;
        if (!step(det.family, u, v, g, h, &du, &dv)) break;
        // The step kept inside the element, then shortened until it goes down. A step too
        // small to matter ends it: the tangent drawn from a point e away from the minimum is
        // off by e^2.
        double nu = u + du, nv = v + dv;
        keepInside(det.family, &nu, &nv);
        du = nu - u, dv = nv - v;
        bool moved = false;
        while (!moved && std::max(std::fabs(du), std::fabs(dv)) >= 0x1p-20) {
            const double nf = evaluate(P, u + du, v + dv, ng, nh);
            if (nf < f) {
                u += du, v += dv, f = nf, moved = true;
                g[0] = ng[0], g[1] = ng[1], h[0] = nh[0], h[1] = nh[1], h[2] = nh[2];
            } else {
                du *= 0.5, dv *= 0.5;
            }
        }
        if (!moved || std::max(std::fabs(du), std::fabs(dv)) < 0x1p-20) break;
    }
    *r = dyadic(u);
    *s = dyadic(v);
    if (det.family == 1) {   // rounding may leave the triangle by 2^-31 at most
        *r = std::max(0.0, *r), *s = std::max(0.0, *s);
        if (*r + *s > 1.0) *s = 1.0 - *r;
    }
}
