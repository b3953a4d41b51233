// The samples of a whole grid, built fast: rows of points evaluated by the sample routines of
// the element type on the code path that suits the processor, and large grids shared between
// threads. Whatever the path and the split, the samples and the range are bit for bit those
// of evaluating shpPosition and shpDetJ point by point in grid order.
#pragma once

#include <cstddef>

struct ElementType;
struct Node;
struct Sample;

// Grids of at least this many samples are built by two threads or more, each with at least
// this many samples, up to kSmpMaxShares threads and the machine's cores; smaller ones by the
// calling thread alone, where a thread would cost more than it saves. Read by smpBuildGrid;
// written only by tests and benchmarks that try the split on small grids, which put
// kSmpSplitMin back.
extern std::size_t smpSplitMin;
// Its value at start-up: about where two threads begin to pay on this kind of machine.
constexpr std::size_t kSmpSplitMin = 40000;
// The most threads that build one grid, the calling one included.
constexpr int kSmpMaxShares = 4;

// The code path in use (ShpPath): the fastest this processor runs, unless one was forced.
int smpPath();
// Forces a code path, or with -1 goes back to the fastest. Returns 0 and changes nothing when
// this build or this processor cannot run it.
int smpUsePath(int path);

// Fills the n + 1 rows of a grid of the element with these nodes, and stores the smallest and
// largest determinant, found with strict comparisons starting from sample (0, 0).
// Triangles: row i holds i + 1 samples, sample (i, j) at r = (i - j) h, s = j h with h = 1/n.
// Quadrilaterals: every row n + 1 samples at r = -1 + i additions of h = 2/n, s = -1 + j
// additions of h (so the last row and column may fall short of +1 by a rounding error).
// Needs no memory of its own beyond three rows' coordinates, and throws std::bad_alloc when
// even that cannot be had; when no thread can be started the calling thread builds it all.
void smpBuildGrid(const ElementType& type, const Node* nodes, int n, Sample* const* rows,
                  double* lo, double* hi);
