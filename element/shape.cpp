// Shape functions of the element types, their table, and the isoparametric map of the loaded
// element. Node order everywhere: corners first, then side nodes (T6: 4 on 1-2, 5 on 2-3,
// 6 on 3-1; Q8: 5 on 1-2, 6 on 2-3, 7 on 3-4, 8 on 4-1; Q9 as Q8, then 9 at the centre; T10:
// two on each side, see funcT10). The order of the operations in each
// formula is part of the result: grids built from them must agree to the last bit.
#include "element/shape.h"

#include "element/element.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

double shpN[kShpMaxNodes];
double shpDN[kShpMaxNodes][2];

static_assert(sizeof(Node) == 2 * sizeof(double), "a node's x and y are loaded as one pair");

namespace {

// The formulas, written into the arrays they are given. The public per-type functions and the
// two evaluations share them; kept here so that the evaluations can be compiled as one piece.
inline void funcT3(double r, double s, double* n) {
    n[0] = r;
    n[1] = s;
    n[2] = (1.0 - r) - s;
}

inline void derivT3(double, double, double (*dn)[2]) {
    dn[0][0] = 1.0;
    dn[0][1] = 0.0;
    dn[1][0] = 0.0;
    dn[1][1] = 1.0;
    dn[2][0] = -1.0;
    dn[2][1] = -1.0;
}

inline void funcQ4(double r, double s, double* n) {
    n[0] = 0.25 * (1.0 - r) * (1.0 - s);
    n[1] = 0.25 * (1.0 + r) * (1.0 - s);
    n[2] = 0.25 * (1.0 + r) * (1.0 + s);
    n[3] = 0.25 * (1.0 - r) * (1.0 + s);
}

inline void derivQ4(double r, double s, double (*dn)[2]) {
    dn[0][0] = -0.25 * (1.0 - s);
    dn[0][1] = -0.25 * (1.0 - r);
    dn[1][0] = 0.25 * (1.0 - s);
    dn[1][1] = -0.25 * (1.0 + r);
    dn[2][0] = 0.25 * (1.0 + s);
    dn[2][1] = 0.25 * (1.0 + r);
    dn[3][0] = -0.25 * (1.0 + s);
    dn[3][1] = 0.25 * (1.0 - r);
}

inline void funcT6(double r, double s, double* n) {
    const double t = (1.0 - r) - s;
    n[0] = r * (2.0 * r - 1.0);
    n[1] = s * (2.0 * s - 1.0);
    n[2] = t * (2.0 * t - 1.0);
    n[3] = 4.0 * r * s;
    n[4] = 4.0 * s * t;
    n[5] = 4.0 * r * t;
}

inline void derivT6(double r, double s, double (*dn)[2]) {
    dn[0][0] = 4.0 * r - 1.0;
    dn[0][1] = 0.0;
    dn[1][0] = 0.0;
    dn[1][1] = 4.0 * s - 1.0;
    dn[2][0] = 4.0 * (r + s) - 3.0;
    dn[2][1] = 4.0 * (r + s) - 3.0;
    dn[3][0] = 4.0 * s;
    dn[3][1] = 4.0 * r;
    dn[4][0] = -4.0 * s;
    dn[4][1] = (4.0 - 4.0 * r) - 8.0 * s;
    dn[5][0] = (4.0 - 8.0 * r) - 4.0 * s;
    dn[5][1] = -4.0 * r;
}

// Mid-side functions first; each corner is its bilinear term less half of the two mid-side
// functions of the sides meeting there.
inline void funcQ8(double r, double s, double* n) {
    n[4] = 0.5 * (1.0 - r * r) * (1.0 - s);
    n[5] = 0.5 * (1.0 + r) * (1.0 - s * s);
    n[6] = 0.5 * (1.0 - r * r) * (1.0 + s);
    n[7] = 0.5 * (1.0 - r) * (1.0 - s * s);
    n[0] = 0.25 * (1.0 - r) * (1.0 - s) - 0.5 * (n[4] + n[7]);
    n[1] = 0.25 * (1.0 + r) * (1.0 - s) - 0.5 * (n[4] + n[5]);
    n[2] = 0.25 * (1.0 + r) * (1.0 + s) - 0.5 * (n[5] + n[6]);
    n[3] = 0.25 * (1.0 - r) * (1.0 + s) - 0.5 * (n[6] + n[7]);
}

inline void derivQ8(double r, double s, double (*dn)[2]) {
    dn[4][0] = r * s - r;
    dn[4][1] = 0.5 * (r * r - 1.0);
    dn[5][0] = 0.5 * (1.0 - s * s);
    dn[5][1] = -s - r * s;
    dn[6][0] = -r - r * s;
    dn[6][1] = 0.5 * (1.0 - r * r);
    dn[7][0] = 0.5 * (s * s - 1.0);
    dn[7][1] = r * s - s;
    dn[0][0] = -0.25 * (1.0 - s) - 0.5 * (dn[4][0] + dn[7][0]);
    dn[0][1] = -0.25 * (1.0 - r) - 0.5 * (dn[4][1] + dn[7][1]);
    dn[1][0] = 0.25 * (1.0 - s) - 0.5 * (dn[4][0] + dn[5][0]);
    dn[1][1] = -0.25 * (1.0 + r) - 0.5 * (dn[4][1] + dn[5][1]);
    dn[2][0] = 0.25 * (1.0 + s) - 0.5 * (dn[5][0] + dn[6][0]);
    dn[2][1] = 0.25 * (1.0 + r) - 0.5 * (dn[5][1] + dn[6][1]);
    dn[3][0] = -0.25 * (1.0 + s) - 0.5 * (dn[6][0] + dn[7][0]);
    dn[3][1] = 0.25 * (1.0 - r) - 0.5 * (dn[6][1] + dn[7][1]);
}

// Q9: products of the one-dimensional quadratic Lagrange polynomials of the nodes at -1, 0
// and +1. Node order as Q8 (corners, then the middles of sides 1-2, 2-3, 3-4, 4-1), then the
// centre.
inline double lagMinus(double u) { return 0.5 * u * (u - 1.0); }
inline double lagZero(double u) { return 1.0 - u * u; }
inline double lagPlus(double u) { return 0.5 * u * (u + 1.0); }
inline double dLagMinus(double u) { return u - 0.5; }
inline double dLagZero(double u) { return -2.0 * u; }
inline double dLagPlus(double u) { return u + 0.5; }

inline void funcQ9(double r, double s, double* n) {
    const double rm = lagMinus(r), r0 = lagZero(r), rp = lagPlus(r);
    const double sm = lagMinus(s), s0 = lagZero(s), sp = lagPlus(s);
    n[0] = rm * sm;
    n[1] = rp * sm;
    n[2] = rp * sp;
    n[3] = rm * sp;
    n[4] = r0 * sm;
    n[5] = rp * s0;
    n[6] = r0 * sp;
    n[7] = rm * s0;
    n[8] = r0 * s0;
}

inline void derivQ9(double r, double s, double (*dn)[2]) {
    const double rm = lagMinus(r), r0 = lagZero(r), rp = lagPlus(r);
    const double sm = lagMinus(s), s0 = lagZero(s), sp = lagPlus(s);
    const double drm = dLagMinus(r), dr0 = dLagZero(r), drp = dLagPlus(r);
    const double dsm = dLagMinus(s), ds0 = dLagZero(s), dsp = dLagPlus(s);
    dn[0][0] = drm * sm;
    dn[0][1] = rm * dsm;
    dn[1][0] = drp * sm;
    dn[1][1] = rp * dsm;
    dn[2][0] = drp * sp;
    dn[2][1] = rp * dsp;
    dn[3][0] = drm * sp;
    dn[3][1] = rm * dsp;
    dn[4][0] = dr0 * sm;
    dn[4][1] = r0 * dsm;
    dn[5][0] = drp * s0;
    dn[5][1] = rp * ds0;
    dn[6][0] = dr0 * sp;
    dn[6][1] = r0 * dsp;
    dn[7][0] = drm * s0;
    dn[7][1] = rm * ds0;
    dn[8][0] = dr0 * s0;
    dn[8][1] = r0 * ds0;
}

// T10: the cubic triangle in area coordinates r, s, t. Corners 1-3; two nodes on each side at
// its thirds (4, 5 on side 1-2, nearer node 1 first; 6, 7 on 2-3; 8, 9 on 3-1); node 10 at the
// centroid. t is formed as 1 - (r + s): at the third points, whose coordinates are not exact
// doubles, this makes the vanishing factors exactly 0 and every function exactly 0 or 1 at
// the nodes, so the map passes through the nodes to the last bit ((1 - r) - s would not).
//
// Corner: c(L) = 1/2 L (3L - 1)(3L - 2), c'(L) = (27/2 L - 9) L + 1.
// Side node nearer corner a of side a-b: e(La, Lb) = 9/2 La Lb (3La - 1), whose partial
// derivatives are 9/2 Lb (6La - 1) by La and 9/2 La (3La - 1) by Lb. dt/dr = dt/ds = -1.
inline double cubicCorner(double u) { return 0.5 * u * (3.0 * u - 1.0) * (3.0 * u - 2.0); }
inline double dCubicCorner(double u) { return (13.5 * u - 9.0) * u + 1.0; }
inline double cubicSide(double a, double b) { return 4.5 * a * b * (3.0 * a - 1.0); }
inline double dCubicSideNear(double a, double b) { return 4.5 * b * (6.0 * a - 1.0); }
inline double dCubicSideFar(double a) { return 4.5 * a * (3.0 * a - 1.0); }

inline void funcT10(double r, double s, double* n) {
    const double t = 1.0 - (r + s);
    n[0] = cubicCorner(r);
    n[1] = cubicCorner(s);
    n[2] = cubicCorner(t);
    n[3] = cubicSide(r, s);
    n[4] = cubicSide(s, r);
    n[5] = cubicSide(s, t);
    n[6] = cubicSide(t, s);
    n[7] = cubicSide(t, r);
    n[8] = cubicSide(r, t);
    n[9] = 27.0 * r * s * t;
}

inline void derivT10(double r, double s, double (*dn)[2]) {
    const double t = 1.0 - (r + s);
    dn[0][0] = dCubicCorner(r);
    dn[0][1] = 0.0;
    dn[1][0] = 0.0;
    dn[1][1] = dCubicCorner(s);
    dn[2][0] = -dCubicCorner(t);
    dn[2][1] = -dCubicCorner(t);
    dn[3][0] = dCubicSideNear(r, s);            // e(r, s)
    dn[3][1] = dCubicSideFar(r);
    dn[4][0] = dCubicSideFar(s);                // e(s, r)
    dn[4][1] = dCubicSideNear(s, r);
    dn[5][0] = -dCubicSideFar(s);               // e(s, t)
    dn[5][1] = dCubicSideNear(s, t) - dCubicSideFar(s);
    dn[6][0] = -dCubicSideNear(t, s);           // e(t, s)
    dn[6][1] = dCubicSideFar(t) - dCubicSideNear(t, s);
    dn[7][0] = dCubicSideFar(t) - dCubicSideNear(t, r);  // e(t, r)
    dn[7][1] = -dCubicSideNear(t, r);
    dn[8][0] = dCubicSideNear(r, t) - dCubicSideFar(r);  // e(r, t)
    dn[8][1] = -dCubicSideFar(r);
    dn[9][0] = 27.0 * s * (t - r);
    dn[9][1] = 27.0 * r * (t - s);
}

// Sums over a fixed node count, in node order, so that each type gets a loop of its own. The
// x and y sums (and the two columns of the Jacobian) run side by side in the two lanes of an
// SSE2 register: each lane does exactly the scalar multiply and add, nothing is fused.
template <int kCount>
inline void positionOf(const Node* nodes, const double* n, double* x, double* y) {
#ifdef __SSE2__
    __m128d p = _mm_setzero_pd();
    for (int i = 0; i < kCount; ++i)
        p = _mm_add_pd(p, _mm_mul_pd(_mm_loadu_pd(&nodes[i].x), _mm_set1_pd(n[i])));
    *x = _mm_cvtsd_f64(p);
    *y = _mm_cvtsd_f64(_mm_unpackhi_pd(p, p));
#else
    double px = 0.0;
    double py = 0.0;
    for (int i = 0; i < kCount; ++i) {
        px += nodes[i].x * n[i];
        py += nodes[i].y * n[i];
    }
    *x = px;
    *y = py;
#endif
}

inline double jacobianDet(int count, const Node* nodes, const double (*dn)[2], double jac[4]) {
#ifdef __SSE2__
    __m128d dr = _mm_setzero_pd();  // J11, J12
    __m128d ds = _mm_setzero_pd();  // J21, J22
    for (int i = 0; i < count; ++i) {
        const __m128d xy = _mm_loadu_pd(&nodes[i].x);
        dr = _mm_add_pd(dr, _mm_mul_pd(xy, _mm_set1_pd(dn[i][0])));
        ds = _mm_add_pd(ds, _mm_mul_pd(xy, _mm_set1_pd(dn[i][1])));
    }
    _mm_storeu_pd(jac, dr);
    _mm_storeu_pd(jac + 2, ds);
#else
    jac[0] = jac[1] = jac[2] = jac[3] = 0.0;
    for (int i = 0; i < count; ++i) {
        jac[0] += nodes[i].x * dn[i][0];
        jac[1] += nodes[i].y * dn[i][0];
        jac[2] += nodes[i].x * dn[i][1];
        jac[3] += nodes[i].y * dn[i][1];
    }
#endif
    return jac[0] * jac[3] - jac[1] * jac[2];
}

template <int kCount>
inline double detOf(const Node* nodes, const double (*dn)[2]) {
    double jac[4];
    return jacobianDet(kCount, nodes, dn, jac);
}

// The two evaluations of a type, compiled for its node count and formulas.
template <int kCount, void (*Functions)(double, double, double*),
          void (*Derivatives)(double, double, double (*)[2])>
struct Map {
    static void position(const Node* nodes, double r, double s, double* x, double* y) {
        Functions(r, s, shpN);
        positionOf<kCount>(nodes, shpN, x, y);
    }
    static double detJ(const Node* nodes, double r, double s) {
        Derivatives(r, s, shpDN);
        return detOf<kCount>(nodes, shpDN);
    }
};

}  // namespace

const ElementType shpTypes[] = {
    {"T3", 3, 1, 1, {{1, 0}, {0, 1}, {0, 0}}, funcT3, derivT3,
     Map<3, funcT3, derivT3>::position, Map<3, funcT3, derivT3>::detJ},
    {"Q4", 4, 0, 1, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, funcQ4, derivQ4,
     Map<4, funcQ4, derivQ4>::position, Map<4, funcQ4, derivQ4>::detJ},
    {"T6", 6, 1, 2, {{1, 0}, {0, 1}, {0, 0}, {0.5, 0.5}, {0, 0.5}, {0.5, 0}}, funcT6, derivT6,
     Map<6, funcT6, derivT6>::position, Map<6, funcT6, derivT6>::detJ},
    {"Q8", 8, 0, 2, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {0, -1}, {1, 0}, {0, 1}, {-1, 0}},
     funcQ8, derivQ8, Map<8, funcQ8, derivQ8>::position, Map<8, funcQ8, derivQ8>::detJ},
    {"Q9", 9, 0, 2,
     {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {0, -1}, {1, 0}, {0, 1}, {-1, 0}, {0, 0}},
     funcQ9, derivQ9, Map<9, funcQ9, derivQ9>::position, Map<9, funcQ9, derivQ9>::detJ},
    {"T10", 10, 1, 3,
     {{1, 0}, {0, 1}, {0, 0}, {2.0 / 3, 1.0 / 3}, {1.0 / 3, 2.0 / 3}, {0, 2.0 / 3}, {0, 1.0 / 3},
      {1.0 / 3, 0}, {2.0 / 3, 0}, {1.0 / 3, 1.0 / 3}},
     funcT10, derivT10, Map<10, funcT10, derivT10>::position, Map<10, funcT10, derivT10>::detJ},
};
const int shpNumTypes = sizeof shpTypes / sizeof shpTypes[0];

namespace {

// The type of every node count from 0 to kShpMaxNodes, null where there is none.
struct TypeIndex {
    const ElementType* byCount[kShpMaxNodes + 1] = {};
    TypeIndex() {
        for (const ElementType& t : shpTypes) byCount[t.count] = &t;
    }
};
const TypeIndex typeIndex;

}  // namespace

const ElementType* shpTypeOf(int count) {
    return count >= 0 && count <= kShpMaxNodes ? typeIndex.byCount[count] : nullptr;
}

void shpFuncT3(double r, double s) { funcT3(r, s, shpN); }
void shpFuncQ4(double r, double s) { funcQ4(r, s, shpN); }
void shpFuncT6(double r, double s) { funcT6(r, s, shpN); }
void shpFuncQ8(double r, double s) { funcQ8(r, s, shpN); }
void shpFuncQ9(double r, double s) { funcQ9(r, s, shpN); }
void shpFuncT10(double r, double s) { funcT10(r, s, shpN); }
void shpDerivT3(double r, double s) { derivT3(r, s, shpDN); }
void shpDerivQ4(double r, double s) { derivQ4(r, s, shpDN); }
void shpDerivT6(double r, double s) { derivT6(r, s, shpDN); }
void shpDerivQ8(double r, double s) { derivQ8(r, s, shpDN); }
void shpDerivQ9(double r, double s) { derivQ9(r, s, shpDN); }
void shpDerivT10(double r, double s) { derivT10(r, s, shpDN); }

double shpJacobianDet(int count, const Node* nodes, const double (*dn)[2], double jac[4]) {
    return jacobianDet(count, nodes, dn, jac);
}

int shpPosition(double r, double s, double* x, double* y) {
    const ElementType* type = shpTypeOf(elmNumNodes);
    if (type == nullptr) return 0;
    type->position(elmNodes, r, s, x, y);
    return 1;
}

int shpDetJ(double r, double s, double* det) {
    const ElementType* type = shpTypeOf(elmNumNodes);
    if (type == nullptr) return 0;
    *det = type->detJ(elmNodes, r, s);
    return 1;
}
