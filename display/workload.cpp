// The size of the work on a grid, and where it is no longer a moment.
#include "display/workload.h"

#include "element/element.h"

namespace {

// Both the grid rebuild and the redraw cost about the same per cell: some 40 to 70 ns between
// them on a two-core machine of 2024 (n = 1000: a full redraw of a distorted Q8 into 800 x 600
// takes about 25 ms, the rebuild 15 to 50 ms). A million cells thus come to about 0.05 to
// 0.1 s, where a pause begins to show; triangles have as many cells as quadrilaterals.
constexpr long long kLongCells = 1000000;

}  // namespace

int wklLongWork(int n) {
    if (elmNumNodes == 0 || n <= 0) return 0;
    return static_cast<long long>(n) * n >= kLongCells ? 1 : 0;
}
