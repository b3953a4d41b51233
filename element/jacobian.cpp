// The Jacobian matrix at a point, from the shape functions' derivatives.
#include "element/jacobian.h"

#include <cmath>
#include <limits>

#include "element/element.h"
#include "element/shape.h"

int jacAt(const ElementType* type, const Node* nodes, double r, double s, JacMatrix* out) {
    if (type == nullptr || !std::isfinite(r) || !std::isfinite(s)) return 0;
    double dn[kShpMaxNodes][2];
    type->derivatives(r, s, dn);
    double jac[4];
    JacMatrix m{};
    m.det = shpJacobianDet(type->count, nodes, dn, jac);
    m.xr = jac[0];
    m.yr = jac[1];
    m.xs = jac[2];
    m.ys = jac[3];
    if (!std::isfinite(m.xr) || !std::isfinite(m.xs) || !std::isfinite(m.yr) ||
        !std::isfinite(m.ys) || !std::isfinite(m.det))
        return 0;
    // sigma_max^2 + sigma_min^2 = |J|_F^2 and sigma_max sigma_min = |det|: sigma_max / sigma_min
    // from the two, with the difference under the root taken as a product so that it does
    // not cancel for a J close to a scaled rotation.
    const double f2 = m.xr * m.xr + m.xs * m.xs + m.yr * m.yr + m.ys * m.ys;
    const double d = std::fabs(m.det);
    if (d > 0.0) {
        const double root = std::sqrt(std::fmax(0.0, (f2 - 2.0 * d) * (f2 + 2.0 * d)));
        m.cond = (f2 + root) / (2.0 * d);
        m.inv[0][0] = m.ys / m.det;
        m.inv[0][1] = -m.xs / m.det;
        m.inv[1][0] = -m.yr / m.det;
        m.inv[1][1] = m.xr / m.det;
        m.invertible = std::isfinite(m.inv[0][0]) && std::isfinite(m.inv[0][1]) &&
                       std::isfinite(m.inv[1][0]) && std::isfinite(m.inv[1][1]);
    }
    if (!m.invertible) {
        m.cond = std::numeric_limits<double>::infinity();
        m.inv[0][0] = m.inv[0][1] = m.inv[1][0] = m.inv[1][1] = 0.0;
    }
    *out = m;
    return 1;
}
