// The memory the process may still take follows its address-space limit: lowered, the figure
// falls with it and a buffer beyond it is refused before anything is allocated.
#include <gtest/gtest.h>

#include <fstream>
#include <new>
#include <string>

#include <sys/resource.h>

#include "base/memory.h"

namespace {

// The address space mapped now, in bytes, as the process's status gives it.
double mappedBytes() {
    std::ifstream in("/proc/self/status");
    std::string key;
    double kb = 0.0;
    while (in >> key)
        if (key == "VmSize:" && in >> kb) return kb * 1024.0;
    return 0.0;
}

}  // namespace

TEST(Memory, TheAddressSpaceLimitBoundsWhatIsLeft) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's shadow memory fills the address space";
#endif
    const double mib = 1024.0 * 1024.0;
    EXPECT_GT(memAvailable(), 0.0);
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_AS, &saved), 0);
    struct rlimit capped = saved;
    capped.rlim_cur = static_cast<rlim_t>(mappedBytes() + 64 * mib);
    if (saved.rlim_cur != RLIM_INFINITY && capped.rlim_cur > saved.rlim_cur)
        GTEST_SKIP() << "a lower limit is already set";
    ASSERT_EQ(setrlimit(RLIMIT_AS, &capped), 0);
    const double left = memAvailable();
    const int fitsSmall = memFits(16 * mib);
    const int fitsLarge = memFits(128 * mib);
    bool refused = false;
    try {
        memNeed(128 * mib);
    } catch (const std::bad_alloc&) {
        refused = true;
    }
    ASSERT_EQ(setrlimit(RLIMIT_AS, &saved), 0);
    EXPECT_LE(left, 64 * mib);
    EXPECT_GT(left, 32 * mib);   // what this test itself maps meanwhile is small
    EXPECT_EQ(fitsSmall, 1);
    EXPECT_EQ(fitsLarge, 0);
    EXPECT_TRUE(refused);
    EXPECT_GT(memAvailable(), 128 * mib);
}
