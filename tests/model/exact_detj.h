// det J of an element in exact rational arithmetic, for checking the certified bounds: the
// stored doubles of the nodes are exact rationals, and so is every dyadic point (r, s); the
// shape functions' derivatives are written out here per type, independently of the program's.
#pragma once

#include <gmpxx.h>

#include "element/element.h"
#include "element/shape.h"

namespace exact {

using Q = mpq_class;

// Triangles in area coordinates L = (r, s, t): dN/dL of every node into dl[i][0..2].
inline void triangleByArea(int count, const Q* l, Q (*dl)[3]) {
    for (int i = 0; i < count; ++i) dl[i][0] = dl[i][1] = dl[i][2] = 0;
    if (count == 3) {
        for (int k = 0; k < 3; ++k) dl[k][k] = 1;   // N = L
        return;
    }
    if (count == 6) {
        for (int k = 0; k < 3; ++k) dl[k][k] = 4 * l[k] - 1;   // N = L (2L - 1)
        const int side[3][2] = {{0, 1}, {1, 2}, {2, 0}};      // N = 4 La Lb
        for (int m = 0; m < 3; ++m) {
            dl[3 + m][side[m][0]] = 4 * l[side[m][1]];
            dl[3 + m][side[m][1]] = 4 * l[side[m][0]];
        }
        return;
    }
    // T10: corners N = L (3L - 1)(3L - 2) / 2; side nodes nearer a on side a-b
    // N = 9/2 La Lb (3La - 1); the centre N = 27 L1 L2 L3.
    for (int k = 0; k < 3; ++k) dl[k][k] = (27 * l[k] * l[k] - 18 * l[k] + 2) / 2;
    const int near[6][2] = {{0, 1}, {1, 0}, {1, 2}, {2, 1}, {2, 0}, {0, 2}};
    for (int m = 0; m < 6; ++m) {
        const Q& a = l[near[m][0]];
        const Q& b = l[near[m][1]];
        dl[3 + m][near[m][0]] = Q(9, 2) * b * (6 * a - 1);
        dl[3 + m][near[m][1]] = Q(9, 2) * a * (3 * a - 1);
    }
    dl[9][0] = 27 * l[1] * l[2];
    dl[9][1] = 27 * l[0] * l[2];
    dl[9][2] = 27 * l[0] * l[1];
}

// One-dimensional quadratic Lagrange polynomial of the node at c in {-1, 0, 1}, and its
// derivative.
inline Q lagrange(int c, const Q& x) {
    if (c == 0) return 1 - x * x;
    return x * (x + c) / 2;
}
inline Q lagrangeSlope(int c, const Q& x) {
    if (c == 0) return -2 * x;
    return x + Q(c, 2);
}

// dN/dr, dN/ds of the type's nodes at (r, s) into dn.
inline void derivatives(const ElementType& t, const Q& r, const Q& s, Q (*dn)[2]) {
    if (t.family == 1) {
        const Q l[3] = {r, s, 1 - r - s};
        Q dl[kShpMaxNodes][3];
        triangleByArea(t.count, l, dl);
        for (int i = 0; i < t.count; ++i) {   // dt/dr = dt/ds = -1
            dn[i][0] = dl[i][0] - dl[i][2];
            dn[i][1] = dl[i][1] - dl[i][2];
        }
        return;
    }
    for (int i = 0; i < t.count; ++i) {
        const int ri = static_cast<int>(t.nodes[i][0]), si = static_cast<int>(t.nodes[i][1]);
        if (t.count == 4) {   // N = (1 + r ri)(1 + s si) / 4
            dn[i][0] = Q(ri, 4) * (1 + s * si);
            dn[i][1] = Q(si, 4) * (1 + r * ri);
        } else if (t.count == 9) {
            dn[i][0] = lagrangeSlope(ri, r) * lagrange(si, s);
            dn[i][1] = lagrange(ri, r) * lagrangeSlope(si, s);
        } else if (ri != 0 && si != 0) {   // Q8 corner: (1 + r ri)(1 + s si)(r ri + s si - 1) / 4
            dn[i][0] = Q(ri, 4) * (1 + s * si) * (2 * r * ri + s * si);
            dn[i][1] = Q(si, 4) * (1 + r * ri) * (r * ri + 2 * s * si);
        } else if (ri == 0) {   // Q8 side node: (1 - r^2)(1 + s si) / 2
            dn[i][0] = -r * (1 + s * si);
            dn[i][1] = Q(si, 2) * (1 - r * r);
        } else {   // (1 + r ri)(1 - s^2) / 2
            dn[i][0] = Q(ri, 2) * (1 - s * s);
            dn[i][1] = -s * (1 + r * ri);
        }
    }
}

// det J at (r, s) of the element of type t with those nodes, exactly.
inline Q detJ(const ElementType& t, const Node* nodes, const Q& r, const Q& s) {
    Q dn[kShpMaxNodes][2];
    derivatives(t, r, s, dn);
    Q j11, j12, j21, j22;
    for (int i = 0; i < t.count; ++i) {
        const Q x(nodes[i].x), y(nodes[i].y);
        j11 += x * dn[i][0];
        j12 += y * dn[i][0];
        j21 += x * dn[i][1];
        j22 += y * dn[i][1];
    }
    return j11 * j22 - j12 * j21;
}

// q 2^e, exactly.
inline Q times2(const Q& q, int e) {
    Q out;
    if (e >= 0)
        mpq_mul_2exp(out.get_mpq_t(), q.get_mpq_t(), e);
    else
        mpq_div_2exp(out.get_mpq_t(), q.get_mpq_t(), -e);
    return out;
}

}  // namespace exact
