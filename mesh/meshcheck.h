// The certified check of every element of a mesh, on every core: the verdict and the
// certified range of det J of each (bdsCompute), the counts per verdict, the
// Jacobian ratio's distribution, and the elements ordered worst first.
#pragma once

#include <cstdint>
#include <vector>

#include "element/certify/bounds.h"

struct Mesh;

// One element's result: 32 bytes, so that a mesh of a million elements needs 32 MB for them.
struct MeshVerdict {
    double lower, upper;   // det J certified within [lower, upper] (true units, when inRange)
    double ratio;          // min det J / max det J (lower / upper), when hasRatio
    std::int8_t verdict;   // a BdsVerdict
    std::int8_t inRange;
    std::int8_t hasRatio;
    std::int8_t converged;
};

// Checks every element of mesh with threads workers (0: one per core), each element
// independently, into one result per element in the mesh's order. Bounded: each element's
// search is (bdsCompute).
std::vector<MeshVerdict> mckCheck(const Mesh& mesh, int threads = 0);

// The result of element k alone, as mckCheck makes it.
MeshVerdict mckCheckElement(const Mesh& mesh, std::size_t k);
// One element's certified quality (element/certify/quality.h), computed on request: the lower
// bounds and the values found of the scaled Jacobian and the inverse condition number.
struct MeshQuality {
    double sjLower, sjValue;
    double icnLower, icnValue;
    std::int8_t family;
    std::int8_t sjConverged, icnConverged;
};

// The quality of every element of mesh, as mckCheck does the verdicts (threads workers, 0: one
// per core), one result per element in the mesh's order. Bounded like qlyCompute.
std::vector<MeshQuality> mckQuality(const Mesh& mesh, int threads = 0);

// What the worst-first order goes by: the verdict and the Jacobian ratio, or the lower bound
// of the scaled Jacobian or of the inverse condition number alone.
enum MckOrder { kMckByRatio, kMckByScaledJacobian, kMckByInverseCondition };

// The first count element indices (all for count < 0) by the lower bound of that measure of
// quality (kMckByScaledJacobian or kMckByInverseCondition), lowest first, then by the file's
// order.
std::vector<std::int32_t> mckWorstByQuality(const std::vector<MeshQuality>& quality,
                                            MckOrder by, long long count = -1);

// Rank of a verdict in the worst-first order: invalid 0, clockwise (det J negative
// everywhere) 1, degenerate 2, undecided 3, valid 4.
int mckRank(int verdict);
// The first count element indices (all for count < 0), worst first: by verdict's rank, then by
// ratio (none before any), then by the file's order.
std::vector<std::int32_t> mckWorstFirst(const std::vector<MeshVerdict>& results, long long count = -1);

// The verdict's word as the program shows it ("válido", "inválido", "horário", "degenerado",
// "indeterminado"); "" for none.
const char* mckVerdictWord(int verdict);

// The bins of the ratio's distribution: no ratio (det J nowhere positive), below 0, then
// [0, 0.1), [0.1, 0.25), [0.25, 0.5), [0.5, 0.75), [0.75, 1].
constexpr int kMckBins = 7;
extern const char* const mckBinNames[kMckBins];
int mckBin(const MeshVerdict& v);
