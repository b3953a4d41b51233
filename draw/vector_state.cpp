#include "draw/vector_state.h"

namespace draw {
namespace detail {

void clearUpperVectorState() {
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
    // vzeroupper only touches the upper halves, which SSE code never uses; it is an invalid
    // instruction on processors without AVX, hence the check.
    static const bool hasAvx = __builtin_cpu_supports("avx");
    if (hasAvx) __asm__ volatile("vzeroupper");
#endif
}

}  // namespace detail
}  // namespace draw
