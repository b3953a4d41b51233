// det J in Bernstein form. The map x(r, s), y(r, s) of degree p is taken from its values on the
// degree-p lattice of the parent element and turned into Bernstein control points; its
// derivatives are Bernstein polynomials of one degree less, and det J = x_r y_s - y_r x_s is
// formed with the product rule of Bernstein polynomials,
//   B^m_a B^n_b = C(m, a) C(n, b) / C(m + n, a + b) B^(m+n)_(a+b),
// per direction on the square and with multinomial coefficients on the triangle.
#include "element/bezier.h"

#include <cmath>
#include <utility>

#include "element/element.h"

namespace {

// The largest map degree whose determinant still fits kBezMaxDegree.
constexpr int kMaxMapDegree = (kBezMaxDegree + 1) / 2;
// Lattice points of a triangle of the largest map degree.
constexpr int kMaxLattice = (kMaxMapDegree + 1) * (kMaxMapDegree + 2) / 2;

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

double power(double x, int n) {
    double v = 1.0;
    for (int i = 0; i < n; ++i) v *= x;
    return v;
}

// Inverts the n x n matrix a (row-major) into inv by Gauss-Jordan elimination with partial
// pivoting. The matrices here (Bernstein values on a lattice) are small and well conditioned.
void invert(int n, double* a, double* inv) {
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) inv[i * n + j] = i == j ? 1.0 : 0.0;
    for (int col = 0; col < n; ++col) {
        int pivot = col;
        for (int row = col + 1; row < n; ++row)
            if (std::fabs(a[row * n + col]) > std::fabs(a[pivot * n + col])) pivot = row;
        for (int j = 0; j < n; ++j) {
            std::swap(a[col * n + j], a[pivot * n + j]);
            std::swap(inv[col * n + j], inv[pivot * n + j]);
        }
        const double scale = 1.0 / a[col * n + col];
        for (int j = 0; j < n; ++j) {
            a[col * n + j] *= scale;
            inv[col * n + j] *= scale;
        }
        for (int row = 0; row < n; ++row) {
            const double f = a[row * n + col];
            if (row == col || f == 0.0) continue;
            for (int j = 0; j < n; ++j) {
                a[row * n + j] -= f * a[col * n + j];
                inv[row * n + j] -= f * inv[col * n + j];
            }
        }
    }
}

// The lattice of a triangle of degree p: point q is (r, s) = (a / p, b / p), and Bernstein
// index q is (i, j) with the same enumeration.
int triangleLattice(int p, int (*ij)[2]) {
    int q = 0;
    for (int i = 0; i <= p; ++i)
        for (int j = 0; i + j <= p; ++j) {
            ij[q][0] = i;
            ij[q][1] = j;
            ++q;
        }
    return q;
}

// Lattice values to Bernstein coefficients, per degree: on the segment (the square works one
// direction at a time) and on the triangle. Built once per degree.
const double* segmentInverse(int p) {
    static double inverse[kMaxMapDegree + 1][(kMaxMapDegree + 1) * (kMaxMapDegree + 1)];
    static bool built[kMaxMapDegree + 1];
    if (!built[p]) {
        const int n = p + 1;
        double m[(kMaxMapDegree + 1) * (kMaxMapDegree + 1)];
        for (int a = 0; a < n; ++a)
            for (int k = 0; k < n; ++k) {
                const double u = static_cast<double>(a) / p;
                m[a * n + k] = binomial(p, k) * power(u, k) * power(1.0 - u, p - k);
            }
        invert(n, m, inverse[p]);
        built[p] = true;
    }
    return inverse[p];
}

const double* triangleInverse(int p) {
    static double inverse[kMaxMapDegree + 1][kMaxLattice * kMaxLattice];
    static bool built[kMaxMapDegree + 1];
    if (!built[p]) {
        int ij[kMaxLattice][2];
        const int n = triangleLattice(p, ij);
        double m[kMaxLattice * kMaxLattice];
        for (int q = 0; q < n; ++q) {
            const double r = static_cast<double>(ij[q][0]) / p;
            const double s = static_cast<double>(ij[q][1]) / p;
            for (int b = 0; b < n; ++b) {
                const int i = ij[b][0], j = ij[b][1];
                m[q * n + b] = multinomial(p, i, j) * power(r, i) * power(s, j) *
                               power(1.0 - r - s, p - i - j);
            }
        }
        invert(n, m, inverse[p]);
        built[p] = true;
    }
    return inverse[p];
}

// Control points of x and y on the square: x[a][b] for a, b = 0..p.
void squareControl(const ElementType* type, const Node* nodes, int p, double* x, double* y) {
    const int n = p + 1;
    double vx[(kMaxMapDegree + 1) * (kMaxMapDegree + 1)];
    double vy[(kMaxMapDegree + 1) * (kMaxMapDegree + 1)];
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b)
            type->position(nodes, -1.0 + 2.0 * a / p, -1.0 + 2.0 * b / p, &vx[a * n + b],
                           &vy[a * n + b]);
    const double* inv = segmentInverse(p);
    double tx[(kMaxMapDegree + 1) * (kMaxMapDegree + 1)];
    double ty[(kMaxMapDegree + 1) * (kMaxMapDegree + 1)];
    for (int k = 0; k < n; ++k)   // along r
        for (int b = 0; b < n; ++b) {
            double sx = 0.0, sy = 0.0;
            for (int a = 0; a < n; ++a) {
                sx += inv[k * n + a] * vx[a * n + b];
                sy += inv[k * n + a] * vy[a * n + b];
            }
            tx[k * n + b] = sx;
            ty[k * n + b] = sy;
        }
    for (int k = 0; k < n; ++k)   // along s
        for (int l = 0; l < n; ++l) {
            double sx = 0.0, sy = 0.0;
            for (int b = 0; b < n; ++b) {
                sx += inv[l * n + b] * tx[k * n + b];
                sy += inv[l * n + b] * ty[k * n + b];
            }
            x[k * n + l] = sx;
            y[k * n + l] = sy;
        }
}

// det J on the square, of degree d = 2p - 1 in each direction. Derivatives with respect to
// r = 2u - 1: x_r has control points p/2 (x[k+1][l] - x[k][l]), of degree (p - 1, p).
void squareDet(const ElementType* type, const Node* nodes, int p, double* coefs) {
    const int n = p + 1, d = 2 * p - 1;
    double x[(kMaxMapDegree + 1) * (kMaxMapDegree + 1)];
    double y[(kMaxMapDegree + 1) * (kMaxMapDegree + 1)];
    squareControl(type, nodes, p, x, y);
    double xr[kMaxMapDegree * (kMaxMapDegree + 1)], yr[kMaxMapDegree * (kMaxMapDegree + 1)];
    double xs[kMaxMapDegree * (kMaxMapDegree + 1)], ys[kMaxMapDegree * (kMaxMapDegree + 1)];
    const double f = 0.5 * p;
    for (int k = 0; k < p; ++k)       // x_r, y_r: (p - 1) x p, stored k * n + l
        for (int l = 0; l < n; ++l) {
            xr[k * n + l] = f * (x[(k + 1) * n + l] - x[k * n + l]);
            yr[k * n + l] = f * (y[(k + 1) * n + l] - y[k * n + l]);
        }
    for (int k = 0; k < n; ++k)       // x_s, y_s: p x (p - 1), stored k * p + l
        for (int l = 0; l < p; ++l) {
            xs[k * p + l] = f * (x[k * n + l + 1] - x[k * n + l]);
            ys[k * p + l] = f * (y[k * n + l + 1] - y[k * n + l]);
        }
    for (int i = 0; i < (d + 1) * (d + 1); ++i) coefs[i] = 0.0;
    for (int k1 = 0; k1 < p; ++k1)
        for (int l1 = 0; l1 < n; ++l1) {
            const double a = xr[k1 * n + l1], b = yr[k1 * n + l1];
            for (int k2 = 0; k2 < n; ++k2)
                for (int l2 = 0; l2 < p; ++l2) {
                    const double w = binomial(p - 1, k1) * binomial(p, k2) / binomial(d, k1 + k2) *
                                     (binomial(p, l1) * binomial(p - 1, l2) / binomial(d, l1 + l2));
                    coefs[(k1 + k2) * (d + 1) + l1 + l2] +=
                        w * (a * ys[k2 * p + l2] - b * xs[k2 * p + l2]);
                }
        }
}

// det J on the triangle, of total degree d = 2 (p - 1). With t = 1 - r - s, the derivative
// in r of the Bernstein form has control points p (c[i+1][j][k] - c[i][j][k+1]), in s
// p (c[i][j+1][k] - c[i][j][k+1]).
void triangleDet(const ElementType* type, const Node* nodes, int p, double* coefs) {
    int ij[kMaxLattice][2];
    const int n = triangleLattice(p, ij);
    const int w1 = p + 1;   // row length of the degree-p arrays
    double vx[kMaxLattice], vy[kMaxLattice];
    for (int q = 0; q < n; ++q)
        type->position(nodes, static_cast<double>(ij[q][0]) / p, static_cast<double>(ij[q][1]) / p,
                       &vx[q], &vy[q]);
    const double* inv = triangleInverse(p);
    double x[(kMaxMapDegree + 1) * (kMaxMapDegree + 1)];
    double y[(kMaxMapDegree + 1) * (kMaxMapDegree + 1)];
    for (int b = 0; b < n; ++b) {
        double sx = 0.0, sy = 0.0;
        for (int q = 0; q < n; ++q) {
            sx += inv[b * n + q] * vx[q];
            sy += inv[b * n + q] * vy[q];
        }
        x[ij[b][0] * w1 + ij[b][1]] = sx;
        y[ij[b][0] * w1 + ij[b][1]] = sy;
    }
    // Derivative control points of degree p - 1, stored i * p + j.
    double xr[kMaxMapDegree * kMaxMapDegree], yr[kMaxMapDegree * kMaxMapDegree];
    double xs[kMaxMapDegree * kMaxMapDegree], ys[kMaxMapDegree * kMaxMapDegree];
    const int e = p - 1;
    for (int i = 0; i <= e; ++i)
        for (int j = 0; i + j <= e; ++j) {
            const double x0 = x[i * w1 + j], y0 = y[i * w1 + j];   // c[i][j][k + 1]
            xr[i * p + j] = p * (x[(i + 1) * w1 + j] - x0);
            yr[i * p + j] = p * (y[(i + 1) * w1 + j] - y0);
            xs[i * p + j] = p * (x[i * w1 + j + 1] - x0);
            ys[i * p + j] = p * (y[i * w1 + j + 1] - y0);
        }
    const int d = 2 * e;
    for (int i = 0; i < (d + 1) * (d + 1); ++i) coefs[i] = 0.0;
    for (int i1 = 0; i1 <= e; ++i1)
        for (int j1 = 0; i1 + j1 <= e; ++j1) {
            const double a = xr[i1 * p + j1], b = yr[i1 * p + j1];
            for (int i2 = 0; i2 <= e; ++i2)
                for (int j2 = 0; i2 + j2 <= e; ++j2) {
                    const double w = multinomial(e, i1, j1) * multinomial(e, i2, j2) /
                                     multinomial(d, i1 + i2, j1 + j2);
                    coefs[(i1 + i2) * (d + 1) + j1 + j2] +=
                        w * (a * ys[i2 * p + j2] - b * xs[i2 * p + j2]);
                }
        }
}

}  // namespace

int bezDetDegree(const ElementType* type) {
    if (type == nullptr) return -1;
    return type->family == 1 ? 2 * (type->degree - 1) : 2 * type->degree - 1;
}

int bezExpandDetJ(const ElementType* type, const Node* nodes, double* coefs, int* degree) {
    if (type == nullptr || type->degree < 1 || type->degree > kMaxMapDegree) return 0;
    const int d = bezDetDegree(type);
    if (d > kBezMaxDegree) return 0;
    if (type->family == 1)
        triangleDet(type, nodes, type->degree, coefs);
    else
        squareDet(type, nodes, type->degree, coefs);
    *degree = d;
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
