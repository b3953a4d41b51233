// The samples of a whole grid: the coordinates of each row, the sample routine of the code path
// in use, and the split of the rows between threads.
#include "element/grid/sampling.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "element/grid/gridshape.h"
#include "element/shape.h"

// Measured with bench/model/sampling_bench (Q8, AVX-512 path, medians, 2 virtual cores, the
// benchmark given a real-time priority over the rest of the machine's load): one thread against
// two took 44 us against 110 us at n = 100 (10,201 samples), 172 against 139 us at n = 200
// (40,401), 332 against 265 us at n = 300 and 3.24 against 1.93 ms at n = 1000. Handing work
// to the helper thread and waiting for it costs tens of microseconds here.
std::size_t smpSplitMin = kSmpSplitMin;

namespace {

int smpForced = -1;

int smpFastest() {
    static const int fastest = [] {
        int best = kShpScalar;
        for (int p = 0; p < kShpNumPaths; ++p)
            if (shpPathAvailable(p)) best = p;
        return best;
    }();
    return fastest;
}

// One thread's share of a grid: rows [first, last), the r of the row at hand, and the range
// of their determinants.
struct Share {
    int first, last;
    std::vector<double> r;
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
};

// The grid being built: what every share reads.
struct Job {
    ShpSampleFn samples;
    const Node* nodes;
    int n;
    int triangular;
    const std::vector<double>* along;  // s of sample j of a row; for quadrilaterals also r of row j
    Sample* const* rows;
};

void smpBuildShare(const Job& job, Share& share) {
    const std::vector<double>& along = *job.along;
    double* r = share.r.data();
    const double h = 1.0 / job.n;
    for (int i = share.first; i < share.last; ++i) {
        const int len = grdRowLength(job.n, job.triangular, i);
        for (int j = 0; j < len; ++j) r[j] = job.triangular ? (i - j) * h : along[i];
        job.samples(job.nodes, len, r, along.data(), job.rows[i], &share.lo, &share.hi);
    }
}

// The threads that build the other shares of large grids. Each is started with the first grid
// that needs it and then waits for the next: in the virtual machine this was measured on,
// starting and joining a thread took 80 to 200 us, waking a waiting one and waiting for its
// answer 16 us. At exit each is told to end and joined.
struct Helper {
    std::mutex mutex;
    std::condition_variable wake;
    const Job* job = nullptr;  // the work handed over, null once it is done
    Share* share = nullptr;
    bool quit = false;
    std::thread thread;

    ~Helper() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            quit = true;
        }
        wake.notify_all();
        if (thread.joinable()) thread.join();
    }
};
Helper smpHelpers[kSmpMaxShares - 1];

void smpHelperLoop(Helper* helper) {
    std::unique_lock<std::mutex> lock(helper->mutex);
    for (;;) {
        helper->wake.wait(lock, [helper] { return helper->job != nullptr || helper->quit; });
        if (helper->quit) return;
        lock.unlock();
        smpBuildShare(*helper->job, *helper->share);
        lock.lock();
        helper->job = nullptr;
        helper->wake.notify_all();
    }
}

// Hands share over to a helper thread, starting it if need be. Returns false, with nothing
// handed over, when the thread cannot be started.
bool smpHandOver(Helper& helper, const Job& job, Share& share) {
    std::lock_guard<std::mutex> lock(helper.mutex);
    if (!helper.thread.joinable()) {
        try {
            helper.thread = std::thread(smpHelperLoop, &helper);
        } catch (const std::system_error&) {
            return false;
        }
    }
    helper.job = &job;
    helper.share = &share;
    helper.wake.notify_all();
    return true;
}

void smpAwaitHelper(Helper& helper) {
    std::unique_lock<std::mutex> lock(helper.mutex);
    helper.wake.wait(lock, [&helper] { return helper.job == nullptr; });
}

// The row at which share k of `shares` starts, so that each holds about as many samples.
int smpSplitRow(int n, int triangular, int k, int shares) {
    if (!triangular) return static_cast<int>(static_cast<long long>(n + 1) * k / shares);
    const double total = (n + 1.0) * (n + 2.0) / 2;
    const double before = total * k / shares;
    double sum = 0;
    int i = 0;
    while (i <= n && sum + (i + 1) <= before) sum += ++i;
    return i;
}

// How many shares a grid of `count` samples is cut into: one below smpSplitMin or on one
// core, else as many as hold smpSplitMin samples each, at least two, up to kSmpMaxShares and
// the cores.
int smpShareCount(double count) {
    static const unsigned cores = std::thread::hardware_concurrency();
    if (count < static_cast<double>(smpSplitMin) || cores < 2) return 1;
    const double per = smpSplitMin > 0 ? static_cast<double>(smpSplitMin) : 1.0;
    const double most = std::min<unsigned>(cores, kSmpMaxShares);
    return static_cast<int>(std::clamp(std::floor(count / per), 2.0, most));
}

// The sequential scan of every sample in grid order with strict comparisons, from sample
// (0, 0): the exact range, also as to which of +0 and -0 comes first.
void smpScanRange(const Job& job, double* lo, double* hi) {
    double a = job.rows[0][0].detJ, b = a;
    for (int i = 0; i <= job.n; ++i) {
        const int len = grdRowLength(job.n, job.triangular, i);
        for (int j = 0; j < len; ++j) {
            const double d = job.rows[i][j].detJ;
            if (d < a) a = d;
            if (d > b) b = d;
        }
    }
    *lo = a;
    *hi = b;
}

}  // namespace

int smpPath() { return smpForced >= 0 ? smpForced : smpFastest(); }

int smpUsePath(int path) {
    if (path == -1) {
        smpForced = -1;
        return 1;
    }
    if (path < 0 || path >= kShpNumPaths || !shpPathAvailable(path)) return 0;
    smpForced = path;
    return 1;
}

void smpBuildGrid(const ElementType& type, const Node* nodes, int n, Sample* const* rows,
                  double* lo, double* hi) {
    const int triangular = type.family != 0;
    std::vector<double> along(static_cast<std::size_t>(n) + 1);
    grdAlong(n, triangular, along.data());
    const Job job = {type.samples[smpPath()], nodes, n, triangular, &along, rows};

    const double m = n + 1.0;
    const int count = smpShareCount(triangular ? m * (m + 1) / 2 : m * m);
    Share shares[kSmpMaxShares];
    for (int k = 0; k < count; ++k) {
        shares[k].first = smpSplitRow(n, triangular, k, count);
        shares[k].last = smpSplitRow(n, triangular, k + 1, count);
        shares[k].r.resize(along.size());
    }
    // Shares the helpers cannot take (no thread could be started) are built here, after the
    // first.
    bool handed[kSmpMaxShares] = {};
    for (int k = 1; k < count; ++k) handed[k] = smpHandOver(smpHelpers[k - 1], job, shares[k]);
    for (int k = 0; k < count; ++k)
        if (!handed[k]) smpBuildShare(job, shares[k]);
    for (int k = 1; k < count; ++k)
        if (handed[k]) smpAwaitHelper(smpHelpers[k - 1]);

    // The shares in grid order, after the start value: a later one replaces only when
    // strictly beyond. Ties of +0 and -0 may come out of the lanes of a vector path in another
    // order than the scan's, so a range with a zero end is found again by the scan.
    double a = rows[0][0].detJ, b = a;
    for (int k = 0; k < count; ++k) {
        if (shares[k].lo < a) a = shares[k].lo;
        if (shares[k].hi > b) b = shares[k].hi;
    }
    if (a == 0.0 || b == 0.0)
        smpScanRange(job, &a, &b);
    *lo = a;
    *hi = b;
}
