// The shape of the subdivision grid, written once: how many samples a row holds, where each
// sample lies in the parent element, and how the grid is cut into cells. The grid, its fast
// build, the band fill, the zero level, the mapped points and the tests all go by it.
//
// Triangles: row i (0..n) holds i + 1 samples, sample (i, j) at r = (i - j) h, s = j h with
// h = 1/n. Quadrilaterals: every row n + 1 samples, sample (i, j) at r = along[i],
// s = along[j], where along[k] is -1 plus k additions of h = 2/n (so the last may fall short
// of +1 by a rounding error): the bits of the grid depend on that order of additions.
#pragma once

#include <cassert>

// The samples of row i (0..n).
inline int grdRowLength(int n, int triangular, int i) {
    assert(n >= 1 && i >= 0 && i <= n);
    return triangular ? i + 1 : n + 1;
}

// Where row i (0..n + 1) begins when the rows are laid one after the other: the number of
// samples in rows 0..i - 1.
inline long long grdRowStart(int n, int triangular, int i) {
    assert(n >= 1 && i >= 0 && i <= n + 1);
    const long long rows = i;
    return triangular ? rows * (rows + 1) / 2 : rows * (n + 1);
}

// The parameter of sample k (0..n) along a side, as the grid computes it: k h for triangles,
// -1 plus k additions of h for quadrilaterals; along holds n + 1 values.
inline void grdAlong(int n, int triangular, double* along) {
    assert(n >= 1);
    if (triangular) {
        const double h = 1.0 / n;
        for (int k = 0; k <= n; ++k) along[k] = k * h;
        return;
    }
    const double h = 2.0 / n;
    double s = -1.0;
    for (int k = 0; k <= n; ++k) {
        along[k] = s;
        s = s + h;
    }
}

// The parametric point of sample (i, j), bit for bit as the grid has it (along from grdAlong).
inline void grdSampleParam(int n, int triangular, const double* along, int i, int j, double* r,
                           double* s) {
    assert(j >= 0 && j < grdRowLength(n, triangular, i));
    *r = triangular ? (i - j) * (1.0 / n) : along[i];
    *s = along[j];
}

// One cell of the grid: its m corners (3 or 4) as (row i, sample j) pairs, counter-clockwise
// in the parent plane; last marks the grid's final cell.
struct GrdCell {
    int m;
    int i[4];
    int j[4];
    bool last;
};

// Calls visit(const GrdCell&) for every cell of strip k (0..n-1), the cells between rows k
// and k + 1, in the order grdForEachCell visits them: n quadrilaterals, or 2k + 1 triangles,
// two per step and one at the strip's end.
template <class Visit>
inline void grdForEachStripCell(int n, int triangular, int k, Visit&& visit) {
    assert(n >= 1 && k >= 0 && k < n);
    if (!triangular) {
        for (int j = 0; j < n; ++j)
            visit(GrdCell{4, {k, k + 1, k + 1, k}, {j, j, j + 1, j + 1}, k == n - 1 && j == n - 1});
        return;
    }
    const int i = k + 1;
    for (int t = 1; t <= i - 1; ++t) {
        visit(GrdCell{3, {i - 1, i, i, 0}, {t - 1, t - 1, t, 0}, false});
        visit(GrdCell{3, {i - 1, i, i - 1, 0}, {t - 1, t, t, 0}, false});
    }
    visit(GrdCell{3, {i - 1, i, i, 0}, {i - 1, i - 1, i, 0}, i == n});
}

// Calls visit(const GrdCell&) for every cell in the order the picture is drawn in: strip
// after strip (grdForEachStripCell), the n x n quadrilaterals row after row, for triangles
// strip i (between rows i and i + 1) holding 2i + 1 triangles.
template <class Visit>
inline void grdForEachCell(int n, int triangular, Visit&& visit) {
    assert(n >= 1);
    for (int k = 0; k < n; ++k) grdForEachStripCell(n, triangular, k, visit);
}
