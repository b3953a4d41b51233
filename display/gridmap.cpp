// The grid's samples mapped once onto the active canvas.
#include "display/gridmap.h"

#include <climits>
#include <cstddef>
#include <vector>

#include "element/element.h"
#include "element/grid/gridshape.h"
#include "element/grid/subdiv.h"

namespace {

std::vector<draw::MappedPoint> points;   // rows one after the other
std::vector<int> rowStart;               // where each row begins in points

static_assert(sizeof(Sample) == 3 * sizeof(double), "samples are three doubles apart");

}  // namespace

int gmpMap() {
    if (sdvGrid == nullptr || elmNumNodes == 0 || !draw::drawsMapped()) return 0;
    const int n = sdvNumDiv;
    const bool triangle = elmFamily() == 1;
    const long long rows = n + 1LL;
    if ((triangle ? rows * (rows + 1) / 2 : rows * rows) > INT_MAX) return 0;   // indices are ints
    rowStart.resize(static_cast<std::size_t>(rows));
    int total = 0;
    for (int i = 0; i <= n; ++i) {
        rowStart[static_cast<std::size_t>(i)] = total;
        total += grdRowLength(n, triangle, i);
    }
    points.resize(static_cast<std::size_t>(total));
    for (int i = 0; i <= n; ++i) {
        const auto count = static_cast<std::size_t>(grdRowLength(n, triangle, i));
        draw::mapPoints(&sdvGrid[i][0].x, &sdvGrid[i][0].y, 3, count,
                        &points[static_cast<std::size_t>(rowStart[static_cast<std::size_t>(i)])]);
    }
    return 1;
}

const draw::MappedPoint* gmpPoints() { return points.data(); }

int gmpRowStart(int i) { return rowStart[static_cast<std::size_t>(i)]; }
