// Inside the shape-function module: the formulas of every element type and the sums of the
// isoparametric map, written once as templates over the number type. V is either double or a
// GCC vector of doubles, each lane one point: every lane does exactly the operations of the
// double version, in the same order, so all instantiations give the same bits. Nothing here
// may be fused, reassociated or reordered (the model library is built with -ffp-contract=off;
// for clang the pragma below says the same wherever this is compiled).
#pragma once

#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#endif

#include "element/element.h"

#if defined(__GNUC__)
#define SHP_INLINE inline __attribute__((always_inline))
#else
#define SHP_INLINE inline
#endif

namespace shp {

// The lanes of V: 1 for double.
template <class V>
constexpr int kLanes = sizeof(V) / sizeof(double);

// A value in every lane.
template <class V>
SHP_INLINE V splat(double c) {
    V v;
#pragma GCC unroll 8
    for (int l = 0; l < kLanes<V>; ++l) v[l] = c;
    return v;
}
template <>
SHP_INLINE double splat<double>(double c) {
    return c;
}

// T3, linear triangle.
struct T3 {
    static constexpr int kCount = 3;
    template <class V>
    static SHP_INLINE void functions(V r, V s, V* n) {
        n[0] = r;
        n[1] = s;
        n[2] = (1.0 - r) - s;
    }
    template <class V>
    static SHP_INLINE void derivatives(V, V, V (*dn)[2]) {
        dn[0][0] = splat<V>(1.0);
        dn[0][1] = splat<V>(0.0);
        dn[1][0] = splat<V>(0.0);
        dn[1][1] = splat<V>(1.0);
        dn[2][0] = splat<V>(-1.0);
        dn[2][1] = splat<V>(-1.0);
    }
};

// Q4, bilinear quadrilateral.
struct Q4 {
    static constexpr int kCount = 4;
    template <class V>
    static SHP_INLINE void functions(V r, V s, V* n) {
        n[0] = 0.25 * (1.0 - r) * (1.0 - s);
        n[1] = 0.25 * (1.0 + r) * (1.0 - s);
        n[2] = 0.25 * (1.0 + r) * (1.0 + s);
        n[3] = 0.25 * (1.0 - r) * (1.0 + s);
    }
    template <class V>
    static SHP_INLINE void derivatives(V r, V s, V (*dn)[2]) {
        dn[0][0] = -0.25 * (1.0 - s);
        dn[0][1] = -0.25 * (1.0 - r);
        dn[1][0] = 0.25 * (1.0 - s);
        dn[1][1] = -0.25 * (1.0 + r);
        dn[2][0] = 0.25 * (1.0 + s);
        dn[2][1] = 0.25 * (1.0 + r);
        dn[3][0] = -0.25 * (1.0 + s);
        dn[3][1] = 0.25 * (1.0 - r);
    }
};

// T6, quadratic triangle, t = (1 - r) - s.
struct T6 {
    static constexpr int kCount = 6;
    template <class V>
    static SHP_INLINE void functions(V r, V s, V* n) {
        const V t = (1.0 - r) - s;
        n[0] = r * (2.0 * r - 1.0);
        n[1] = s * (2.0 * s - 1.0);
        n[2] = t * (2.0 * t - 1.0);
        n[3] = 4.0 * r * s;
        n[4] = 4.0 * s * t;
        n[5] = 4.0 * r * t;
    }
    template <class V>
    static SHP_INLINE void derivatives(V r, V s, V (*dn)[2]) {
        dn[0][0] = 4.0 * r - 1.0;
        dn[0][1] = splat<V>(0.0);
        dn[1][0] = splat<V>(0.0);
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
};

// Q8, serendipity quadrilateral: mid-side functions first; each corner is its bilinear term
// less half of the two mid-side functions of the sides meeting there. The derivatives follow
// the same pattern.
struct Q8 {
    static constexpr int kCount = 8;
    template <class V>
    static SHP_INLINE void functions(V r, V s, V* n) {
        n[4] = 0.5 * (1.0 - r * r) * (1.0 - s);
        n[5] = 0.5 * (1.0 + r) * (1.0 - s * s);
        n[6] = 0.5 * (1.0 - r * r) * (1.0 + s);
        n[7] = 0.5 * (1.0 - r) * (1.0 - s * s);
        n[0] = 0.25 * (1.0 - r) * (1.0 - s) - 0.5 * (n[4] + n[7]);
        n[1] = 0.25 * (1.0 + r) * (1.0 - s) - 0.5 * (n[4] + n[5]);
        n[2] = 0.25 * (1.0 + r) * (1.0 + s) - 0.5 * (n[5] + n[6]);
        n[3] = 0.25 * (1.0 - r) * (1.0 + s) - 0.5 * (n[6] + n[7]);
    }
    template <class V>
    static SHP_INLINE void derivatives(V r, V s, V (*dn)[2]) {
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
};

// Q9, Lagrangian quadrilateral: products of the one-dimensional quadratic Lagrange polynomials
// of the nodes at -1, 0 and +1. Node order as Q8, then the centre.
struct Q9 {
    static constexpr int kCount = 9;
    template <class V>
    static SHP_INLINE void functions(V r, V s, V* n) {
        const V rm = 0.5 * r * (r - 1.0), r0 = 1.0 - r * r, rp = 0.5 * r * (r + 1.0);
        const V sm = 0.5 * s * (s - 1.0), s0 = 1.0 - s * s, sp = 0.5 * s * (s + 1.0);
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
    template <class V>
    static SHP_INLINE void derivatives(V r, V s, V (*dn)[2]) {
        const V rm = 0.5 * r * (r - 1.0), r0 = 1.0 - r * r, rp = 0.5 * r * (r + 1.0);
        const V sm = 0.5 * s * (s - 1.0), s0 = 1.0 - s * s, sp = 0.5 * s * (s + 1.0);
        const V drm = r - 0.5, dr0 = -2.0 * r, drp = r + 0.5;
        const V dsm = s - 0.5, ds0 = -2.0 * s, dsp = s + 0.5;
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
};

// T10, cubic triangle in area coordinates r, s, t. Corners 1-3; two nodes on each side at its
// thirds (4, 5 on side 1-2, nearer node 1 first; 6, 7 on 2-3; 8, 9 on 3-1); node 10 at the
// centroid. t is formed as 1 - (r + s): at the third points, whose coordinates are not exact
// doubles, this makes the vanishing factors exactly 0 and every function exactly 0 or 1 at
// the nodes, so the map passes through the nodes to the last bit ((1 - r) - s would not).
//
// Corner: c(L) = 1/2 L (3L - 1)(3L - 2), c'(L) = (27/2 L - 9) L + 1.
// Side node nearer corner a of side a-b: e(La, Lb) = 9/2 La Lb (3La - 1), whose partial
// derivatives are 9/2 Lb (6La - 1) by La and 9/2 La (3La - 1) by Lb. dt/dr = dt/ds = -1.
struct T10 {
    static constexpr int kCount = 10;
    template <class V>
    static SHP_INLINE V corner(V u) { return 0.5 * u * (3.0 * u - 1.0) * (3.0 * u - 2.0); }
    template <class V>
    static SHP_INLINE V dCorner(V u) { return (13.5 * u - 9.0) * u + 1.0; }
    template <class V>
    static SHP_INLINE V side(V a, V b) { return 4.5 * a * b * (3.0 * a - 1.0); }
    template <class V>
    static SHP_INLINE V dSideNear(V a, V b) { return 4.5 * b * (6.0 * a - 1.0); }
    template <class V>
    static SHP_INLINE V dSideFar(V a) { return 4.5 * a * (3.0 * a - 1.0); }

    template <class V>
    static SHP_INLINE void functions(V r, V s, V* n) {
        const V t = 1.0 - (r + s);
        n[0] = corner(r);
        n[1] = corner(s);
        n[2] = corner(t);
        n[3] = side(r, s);
        n[4] = side(s, r);
        n[5] = side(s, t);
        n[6] = side(t, s);
        n[7] = side(t, r);
        n[8] = side(r, t);
        n[9] = 27.0 * r * s * t;
    }
    template <class V>
    static SHP_INLINE void derivatives(V r, V s, V (*dn)[2]) {
        const V t = 1.0 - (r + s);
        dn[0][0] = dCorner(r);
        dn[0][1] = splat<V>(0.0);
        dn[1][0] = splat<V>(0.0);
        dn[1][1] = dCorner(s);
        dn[2][0] = -dCorner(t);
        dn[2][1] = -dCorner(t);
        dn[3][0] = dSideNear(r, s);  // e(r, s)
        dn[3][1] = dSideFar(r);
        dn[4][0] = dSideFar(s);  // e(s, r)
        dn[4][1] = dSideNear(s, r);
        dn[5][0] = -dSideFar(s);  // e(s, t)
        dn[5][1] = dSideNear(s, t) - dSideFar(s);
        dn[6][0] = -dSideNear(t, s);  // e(t, s)
        dn[6][1] = dSideFar(t) - dSideNear(t, s);
        dn[7][0] = dSideFar(t) - dSideNear(t, r);  // e(t, r)
        dn[7][1] = -dSideNear(t, r);
        dn[8][0] = dSideNear(r, t) - dSideFar(r);  // e(r, t)
        dn[8][1] = -dSideFar(r);
        dn[9][0] = 27.0 * s * (t - r);
        dn[9][1] = 27.0 * r * (t - s);
    }
};

// The node coordinates as the sums read them, in every lane of V.
template <int kCount, class V>
struct Coords {
    V x[kCount], y[kCount];
    explicit SHP_INLINE Coords(const Node* nodes) {
        for (int i = 0; i < kCount; ++i) {
            x[i] = splat<V>(nodes[i].x);
            y[i] = splat<V>(nodes[i].y);
        }
    }
};

// The map's sums over the nodes in node order, each starting from 0: x, y, and the Jacobian
// J11 = dx/dr, J12 = dy/dr, J21 = dx/ds, J22 = dy/ds with det = J11 J22 - J12 J21. X is the
// type of the coordinates: double, or V with the same coordinate in every lane.
template <int kCount, class X, class V>
SHP_INLINE void position(const X* nx, const X* ny, const V* n, V& x, V& y) {
    V px = {}, py = {};
#pragma GCC unroll 16
    for (int i = 0; i < kCount; ++i) {
        px = px + nx[i] * n[i];
        py = py + ny[i] * n[i];
    }
    x = px;
    y = py;
}

template <class X, class V>
SHP_INLINE V jacobianDet(int count, const X* nx, const X* ny, const V (*dn)[2], V jac[4]) {
    V j11 = {}, j12 = {}, j21 = {}, j22 = {};
#pragma GCC unroll 16
    for (int i = 0; i < count; ++i) {
        j11 = j11 + nx[i] * dn[i][0];
        j12 = j12 + ny[i] * dn[i][0];
        j21 = j21 + nx[i] * dn[i][1];
        j22 = j22 + ny[i] * dn[i][1];
    }
    jac[0] = j11;
    jac[1] = j12;
    jac[2] = j21;
    jac[3] = j22;
    return j11 * j22 - j12 * j21;
}

// Position and determinant of one type at the points (r, s), one per lane.
template <class Type, class V>
SHP_INLINE void evaluate(const Coords<Type::kCount, V>& c, const V& r, const V& s, V& x, V& y,
                         V& det) {
    V n[Type::kCount];
    Type::functions(r, s, n);
    position<Type::kCount>(c.x, c.y, n, x, y);
    V dn[Type::kCount][2];
    Type::derivatives(r, s, dn);
    V jac[4];
    det = jacobianDet(Type::kCount, c.x, c.y, dn, jac);
}

// Samples of one type at the len points (r[k], s[k]), the lanes of V at a time, the last ones
// one by one. lo and hi are widened with strict comparisons in every lane and then lane after
// lane; the result is the scan's except that of a +0 and a -0 that are both the extreme either
// may be kept.
template <class Type, class V>
SHP_INLINE void samples(const Node* nodes, int len, const double* r, const double* s,
                        Sample* out, double* lo, double* hi) {
    constexpr int W = kLanes<V>;
    int k = 0;
    if constexpr (W > 1) {
        const Coords<Type::kCount, V> c(nodes);
        V vlo = splat<V>(*lo), vhi = splat<V>(*hi);
        for (; k + W <= len; k += W) {
            V vr, vs;
            __builtin_memcpy(&vr, r + k, sizeof vr);
            __builtin_memcpy(&vs, s + k, sizeof vs);
            V x, y, det;
            evaluate<Type>(c, vr, vs, x, y, det);
            vlo = det < vlo ? det : vlo;
            vhi = det > vhi ? det : vhi;
#pragma GCC unroll 8
            for (int l = 0; l < W; ++l) out[k + l] = {x[l], y[l], det[l]};
        }
#pragma GCC unroll 8
        for (int l = 0; l < W; ++l) {
            if (vlo[l] < *lo) *lo = vlo[l];
            if (vhi[l] > *hi) *hi = vhi[l];
        }
    }
    const Coords<Type::kCount, double> c(nodes);
    for (; k < len; ++k) {
        double x, y, det;
        evaluate<Type>(c, r[k], s[k], x, y, det);
        out[k] = {x, y, det};
        if (det < *lo) *lo = det;
        if (det > *hi) *hi = det;
    }
}

}  // namespace shp
