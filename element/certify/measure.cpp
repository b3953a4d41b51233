// The scaled Jacobian and the inverse condition number at a point (see measure.h).
#include "element/certify/measure.h"

#include <algorithm>
#include <cmath>

#include "element/element.h"
#include "element/shape.h"

namespace {

// N / sqrt(N^2 + P^2), 0 where both vanish.
double sine(double n, double p) {
    const double h = std::hypot(n, p);
    return h == 0.0 ? 0.0 : n / h;
}

// The tangents times a power of two that brings the largest into [0.5, 1): the measures do
// not change, and no product below overflows or underflows to nothing. Returns 0 when every
// tangent is 0.
bool normalise(double* t) {
    double top = 0.0;
    for (int k = 0; k < 4; ++k) top = std::max(top, std::fabs(t[k]));
    if (top == 0.0) return false;
    int e;
    std::frexp(top, &e);
    for (int k = 0; k < 4; ++k) t[k] = std::ldexp(t[k], -e);
    return true;
}

// The products of the tangents t_r = (xr, yr) and t_s = (xs, ys) after normalise: det J,
// |t_r|^2, |t_s|^2 and t_r . t_s. Returns 1 with them, 0 when every tangent is 0 (both measures
// are 0 there), -1 when a tangent is not a finite number.
struct Products {
    double det, rr, ss, rs;
};
int products(double xr, double yr, double xs, double ys, Products* p) {
    double t[4] = {xr, yr, xs, ys};
    for (double v : t)
        if (!std::isfinite(v)) return -1;
    if (!normalise(t)) return 0;
    p->det = t[0] * t[3] - t[1] * t[2];
    p->rr = t[0] * t[0] + t[1] * t[1];
    p->ss = t[2] * t[2] + t[3] * t[3];
    p->rs = t[0] * t[2] + t[1] * t[3];
    return 1;
}

}  // namespace

double msrScaledJacobian(int family, double xr, double yr, double xs, double ys) {
    Products m;
    const int got = products(xr, yr, xs, ys, &m);
    if (got <= 0) return got < 0 ? NAN : 0.0;
    if (family != 1) return m.rr == 0.0 || m.ss == 0.0 ? 0.0 : sine(m.det, m.rs);
    const double q[3] = {2.0 * m.rs - m.rr, m.rr - m.ss, m.ss - 2.0 * m.rs};
    double worst = 1.0;
    for (double qk : q) worst = std::min(worst, sine(2.0 * m.det, qk));
    return worst;
}

double msrInverseCondition(int family, double xr, double yr, double xs, double ys) {
    Products m;
    const int got = products(xr, yr, xs, ys, &m);
    if (got <= 0) return got < 0 ? NAN : 0.0;
    if (family != 1) return 2.0 * m.det / (m.rr + m.ss);
    return std::sqrt(3.0) * m.det / (m.rr + m.ss - m.rs);
}

int msrAt(const ElementType* type, const Node* nodes, double r, double s, double* sj,
          double* icn) {
    if (type == nullptr) return 0;
    double dn[kShpMaxNodes][2];
    type->derivatives(r, s, dn);
    double jac[4];
    shpJacobianDet(type->count, nodes, dn, jac);
    *sj = msrScaledJacobian(type->family, jac[0], jac[1], jac[2], jac[3]);
    *icn = msrInverseCondition(type->family, jac[0], jac[1], jac[2], jac[3]);
    return 1;
}

double msrScaledJacobianAcceptable(int family) { return family == 1 ? 0.5 : 0.3; }

double msrInverseConditionAcceptable(int family) { return family == 1 ? 1.0 / 1.3 : 0.25; }
