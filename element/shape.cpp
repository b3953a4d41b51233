// Shape functions of the element types, their table, and the isoparametric map of the loaded
// element. Node order everywhere: corners first, then mid-side nodes (T6: 4 on 1-2, 5 on 2-3,
// 6 on 3-1; Q8: 5 on 1-2, 6 on 2-3, 7 on 3-4, 8 on 4-1). The order of the operations in each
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
void shpDerivT3(double r, double s) { derivT3(r, s, shpDN); }
void shpDerivQ4(double r, double s) { derivQ4(r, s, shpDN); }
void shpDerivT6(double r, double s) { derivT6(r, s, shpDN); }
void shpDerivQ8(double r, double s) { derivQ8(r, s, shpDN); }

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
