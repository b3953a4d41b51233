// de Casteljau's cuts of the pieces of the region of a node (see region_cut.h).
#include "element/region/region_cut.h"

#include <algorithm>
#include <cmath>

#include "element/certify/bezier.h"

namespace {

// Row i, column j with stride d + 1 for both families; a triangle fills only the entries with i +
// j <= d, so the rest must not be read.
int at(int d, int i, int j) { return i * (d + 1) + j; }

}  // namespace

// Renumbers a triangle's coefficients to match rgnRotateVertices: both must get the same e, or
// values and corners no longer correspond. e = 1 brings edge V1-V2 into the place of V0-V1, e = 2
// brings V2-V0.
void rgnRotateArray(int d, int e, double* c) {
    if (e == 0) return;
    double old[kRgnMaxCoefs];
    for (int i = 0; i <= d; ++i)
        for (int j = 0; i + j <= d; ++j) old[at(d, i, j)] = c[at(d, i, j)];
    for (int i = 0; i <= d; ++i)
        for (int j = 0; i + j <= d; ++j) {
            const int k = d - i - j;
            // i, j, k are the powers of the new V0, V1, V2. With e = 1 these are the old V1, V2,
            // V0, so for d = 2 the new V0 corner (2, 0) takes old (0, 2).
            c[at(d, i, j)] = e == 1 ? old[at(d, k, i)] : old[at(d, j, k)];
        }
}

void rgnRotateVertices(int e, double (*v)[2]) {
    if (e == 0) return;
    double old[3][2];
    for (int i = 0; i < 3; ++i) old[i][0] = v[i][0], old[i][1] = v[i][1];
    for (int i = 0; i < 3; ++i) v[i][0] = old[(i + e) % 3][0], v[i][1] = old[(i + e) % 3][1];
}

// Each line is read in full before its halves are written, so from may be a or b, but a and b must
// differ. A triangle ignores dir.
void rgnHalveArray(int family, int d, int dir, const double* from, double* a, double* b) {
    double left[kRgnMaxDegree + 1], right[kRgnMaxDegree + 1];
    if (family == 0) {
        const int n = d + 1;
        for (int line = 0; line < n; ++line) {
            bezHalve(dir == 0 ? &from[line] : &from[line * n], dir == 0 ? n : 1, n, left, right);
            for (int q = 0; q < n; ++q) {
                const int k = dir == 0 ? at(d, q, line) : at(d, line, q);
                a[k] = left[q];
                b[k] = right[q];
            }
        }
        return;
    }
    // For each power k of V2 the coefficients along the edge V0-V1 are halved.
    double row[kRgnMaxDegree + 1];
    for (int k = 0; k <= d; ++k) {
        const int m = d - k + 1;
        // Gathered from V0 (q = 0) to V1, so left belongs to the half that keeps V0.
        for (int q = 0; q < m; ++q) row[q] = from[at(d, d - k - q, q)];
        bezHalve(row, 1, m, left, right);
        for (int q = 0; q < m; ++q) {
            a[at(d, d - k - q, q)] = left[q];
            b[at(d, d - k - q, q)] = right[q];
        }
    }
}

int rgnHalveVertices(int family, int d, int dir, const double (*v)[2], double (*a)[2],
                     double (*b)[2], double (*fresh)[2], int* index) {
    for (int i = 0; i < 3; ++i)
        for (int x = 0; x < 2; ++x) a[i][x] = b[i][x] = v[i][x];
    if (family == 0) {   // the new corners lie on the cut, on a's far side
        const double mid = 0.5 * (v[0][dir] + v[1][dir]);
        a[1][dir] = b[0][dir] = mid;
        fresh[0][0] = dir == 0 ? mid : v[0][0], fresh[0][1] = dir == 0 ? v[0][1] : mid;
        fresh[1][0] = dir == 0 ? mid : v[1][0], fresh[1][1] = dir == 0 ? v[1][1] : mid;
        // Positions in a's arrays, where the cut is the far end; in b's the same points have index
        // 0 along dir.
        index[0] = dir == 0 ? at(d, d, 0) : at(d, 0, d);
        index[1] = at(d, d, d);
        return 2;
    }
    // (V0, M, V2) and (M, V1, V2), M the middle of V0-V1.
    const double mr = 0.5 * (v[0][0] + v[1][0]), ms = 0.5 * (v[0][1] + v[1][1]);
    a[1][0] = b[0][0] = fresh[0][0] = mr;
    a[1][1] = b[0][1] = fresh[0][1] = ms;
    index[0] = at(d, 0, d);
    return 1;
}

void rgnRootVertices(int family, double (*v)[2]) {
    const double triangle[3][2] = {{1, 0}, {0, 1}, {0, 0}};   // nodes 1, 2, 3
    const double square[3][2] = {{-1, -1}, {1, 1}, {0, 0}};
    for (int i = 0; i < 3; ++i)
        for (int x = 0; x < 2; ++x) v[i][x] = family == 1 ? triangle[i][x] : square[i][x];
}

// At a corner the Bernstein coefficient is the polynomial's value itself, not just a bound. For d
// = 2 the square's indices are 0, 6, 8, 2.
int rgnCorners(int family, int d, const double (*v)[2], double (*point)[2], int* index) {
    if (family == 1) {
        const int idx[3] = {at(d, d, 0), at(d, 0, d), at(d, 0, 0)};
        for (int i = 0; i < 3; ++i) point[i][0] = v[i][0], point[i][1] = v[i][1], index[i] = idx[i];
        return 3;
    }
    const int idx[4] = {at(d, 0, 0), at(d, d, 0), at(d, d, d), at(d, 0, d)};
    for (int i = 0; i < 4; ++i) {
        point[i][0] = v[i == 1 || i == 2 ? 1 : 0][0];
        point[i][1] = v[i >= 2 ? 1 : 0][1];
        index[i] = idx[i];
    }
    return 4;
}
