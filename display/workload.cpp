// The size of the work on a grid, and where it is no longer a moment.
#include "display/workload.h"

#include "base/memory.h"
#include "element/element.h"

namespace {

// Both the grid rebuild and the redraw cost about the same per cell: some 40 to 70 ns between
// them on a two-core machine of 2024 (n = 1000: a full redraw of a distorted Q8 into 800 x 600
// takes about 25 ms, the rebuild 15 to 50 ms). A million cells thus come to about 0.05 to
// 0.1 s, where a pause begins to show; triangles have as many cells as quadrilaterals.
constexpr long long kLongCells = 1000000;

// Peak bytes of a vector copy per cell of the grid: a copy of a distorted Q8 at n = 1000 held
// 1.38 GB at its peak on the clipboard and 1.55 GB as an SVG export (recording, document and
// their copies together), about 1,600 bytes per cell; the figure keeps some room above that.
constexpr double kPictureBytesPerCell = 2000.0;

double wklPictureBudget = 0.0;

// What the process may still take, or the budget a test set.
double budget() { return wklPictureBudget > 0.0 ? wklPictureBudget : memAvailable(); }

}  // namespace

const char* const kWklMsgPictureTooLarge =
    "\n Esta figura tem células demais para a memória disponível: nada foi feito.\n"
    " Diminua o número de subdivisões e tente de novo. \n";

int wklPictureFits(int n) {
    if (elmNumNodes == 0 || n <= 0) return 1;
    const double cells = static_cast<double>(n) * n;
    return cells * kPictureBytesPerCell <= budget() ? 1 : 0;
}

void wklSetPictureBudget(double bytes) { wklPictureBudget = bytes; }

int wklLongWork(int n) {
    if (elmNumNodes == 0 || n <= 0) return 0;
    return static_cast<long long>(n) * n >= kLongCells ? 1 : 0;
}
