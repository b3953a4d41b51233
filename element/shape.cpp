// Shape functions of the element types, their table, and the isoparametric map of the loaded
// element. Node order everywhere: corners first, then side nodes (T6: 4 on 1-2, 5 on 2-3,
// 6 on 3-1; Q8: 5 on 1-2, 6 on 2-3, 7 on 3-4, 8 on 4-1; Q9 as Q8, then 9 at the centre; T10:
// two on each side, see shape_impl.h). The order of the operations in each formula is part of
// the result: grids built from them must agree to the last bit.
#include "element/shape.h"

#include "element/element.h"
// The vector routines are always inlined into the routine compiled for their instruction set,
// so no vector crosses a call: the warnings on the calling convention for vector arguments do
// not apply (the build adds -Wno-psabi for GCC's notes of the same kind).
#pragma GCC diagnostic ignored "-Wpsabi"
#include "element/shape_impl.h"

double shpN[kShpMaxNodes];
double shpDN[kShpMaxNodes][2];

namespace {

#if defined(__x86_64__) && defined(__GNUC__)
#define SHP_X86 1
typedef double V2 __attribute__((vector_size(16)));
typedef double V4 __attribute__((vector_size(32)));
typedef double V8 __attribute__((vector_size(64)));
#endif

// The routines of one type: one point into the scratch arrays, and the sample routines of
// every code path, each compiled for its instruction set. The vector paths earn their place:
// a Q8 grid at n = 1000 by one thread (bench/model/sampling_bench, medians) took 19.9 ns a
// sample one point at a time, 10.7 ns two at a time in SSE2, 5.5 ns four at a time in AVX2 and
// 3.2 ns eight at a time in AVX-512, on 2 virtual cores of an AMD EPYC. No path fuses a
// multiply and an add (FMA would round once where the formulas round twice).
template <class Type>
struct Map {
    static void position(const Node* nodes, double r, double s, double* x, double* y) {
        const shp::Coords<Type::kCount, double> c(nodes);
        Type::functions(r, s, shpN);
        shp::position<Type::kCount>(c.x, c.y, shpN, *x, *y);
    }
    static double detJ(const Node* nodes, double r, double s) {
        const shp::Coords<Type::kCount, double> c(nodes);
        Type::derivatives(r, s, shpDN);
        double jac[4];
        return shp::jacobianDet(Type::kCount, c.x, c.y, shpDN, jac);
    }
    static void scalar(const Node* nodes, int len, const double* r, const double* s,
                       Sample* out, double* lo, double* hi) {
        shp::samples<Type, double>(nodes, len, r, s, out, lo, hi);
    }
#ifdef SHP_X86
    static void sse2(const Node* nodes, int len, const double* r, const double* s, Sample* out,
                     double* lo, double* hi) {
        shp::samples<Type, V2>(nodes, len, r, s, out, lo, hi);
    }
    __attribute__((target("avx2"))) static void avx2(const Node* nodes, int len,
                                                     const double* r, const double* s,
                                                     Sample* out, double* lo, double* hi) {
        shp::samples<Type, V4>(nodes, len, r, s, out, lo, hi);
    }
    __attribute__((target("avx512f"))) static void avx512(const Node* nodes, int len,
                                                          const double* r, const double* s,
                                                          Sample* out, double* lo, double* hi) {
        shp::samples<Type, V8>(nodes, len, r, s, out, lo, hi);
    }
#endif
};

#ifdef SHP_X86
#define SHP_ROUTINES(T)                                                                   \
    T::functions<double>, T::derivatives<double>, Map<T>::position, Map<T>::detJ, {       \
        Map<T>::scalar, Map<T>::sse2, Map<T>::avx2, Map<T>::avx512                          \
    }
#else
#define SHP_ROUTINES(T)                                                                   \
    T::functions<double>, T::derivatives<double>, Map<T>::position, Map<T>::detJ, {       \
        Map<T>::scalar, nullptr, nullptr, nullptr                                         \
    }
#endif

}  // namespace

const ElementType shpTypes[] = {
    {"T3", 3, 1, 1, {{1, 0}, {0, 1}, {0, 0}}, SHP_ROUTINES(shp::T3)},
    {"Q4", 4, 0, 1, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, SHP_ROUTINES(shp::Q4)},
    {"T6", 6, 1, 2, {{1, 0}, {0, 1}, {0, 0}, {0.5, 0.5}, {0, 0.5}, {0.5, 0}},
     SHP_ROUTINES(shp::T6)},
    {"Q8", 8, 0, 2, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {0, -1}, {1, 0}, {0, 1}, {-1, 0}},
     SHP_ROUTINES(shp::Q8)},
    {"Q9", 9, 0, 2,
     {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {0, -1}, {1, 0}, {0, 1}, {-1, 0}, {0, 0}},
     SHP_ROUTINES(shp::Q9)},
    {"T10", 10, 1, 3,
     {{1, 0}, {0, 1}, {0, 0}, {2.0 / 3, 1.0 / 3}, {1.0 / 3, 2.0 / 3}, {0, 2.0 / 3}, {0, 1.0 / 3},
      {1.0 / 3, 0}, {2.0 / 3, 0}, {1.0 / 3, 1.0 / 3}},
     SHP_ROUTINES(shp::T10)},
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

int shpPathAvailable(int path) {
    switch (path) {
        case kShpScalar:
            return 1;
#ifdef SHP_X86
        case kShpSse2:
            return 1;
        case kShpAvx2:
            __builtin_cpu_init();
            return __builtin_cpu_supports("avx2") ? 1 : 0;
        case kShpAvx512:
            __builtin_cpu_init();
            return __builtin_cpu_supports("avx512f") ? 1 : 0;
#endif
        default:
            return 0;
    }
}

const char* shpPathName(int path) {
    static const char* const kNames[kShpNumPaths] = {"scalar", "sse2", "avx2", "avx512"};
    return path >= 0 && path < kShpNumPaths ? kNames[path] : "?";
}

void shpFuncT3(double r, double s) { shp::T3::functions(r, s, shpN); }
void shpFuncQ4(double r, double s) { shp::Q4::functions(r, s, shpN); }
void shpFuncT6(double r, double s) { shp::T6::functions(r, s, shpN); }
void shpFuncQ8(double r, double s) { shp::Q8::functions(r, s, shpN); }
void shpFuncQ9(double r, double s) { shp::Q9::functions(r, s, shpN); }
void shpFuncT10(double r, double s) { shp::T10::functions(r, s, shpN); }
void shpDerivT3(double r, double s) { shp::T3::derivatives(r, s, shpDN); }
void shpDerivQ4(double r, double s) { shp::Q4::derivatives(r, s, shpDN); }
void shpDerivT6(double r, double s) { shp::T6::derivatives(r, s, shpDN); }
void shpDerivQ8(double r, double s) { shp::Q8::derivatives(r, s, shpDN); }
void shpDerivQ9(double r, double s) { shp::Q9::derivatives(r, s, shpDN); }
void shpDerivT10(double r, double s) { shp::T10::derivatives(r, s, shpDN); }

double shpJacobianDet(int count, const Node* nodes, const double (*dn)[2], double jac[4]) {
    double x[kShpMaxNodes], y[kShpMaxNodes];
    for (int i = 0; i < count; ++i) {
        x[i] = nodes[i].x;
        y[i] = nodes[i].y;
    }
    return shp::jacobianDet(count, x, y, dn, jac);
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
