#include "mesh/meshcheck.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "element/certify/quality.h"
#include "element/element.h"
#include "mesh/mesh.h"

MeshVerdict mckCheckElement(const Mesh& mesh, std::size_t k) {
    Node nodes[kShpMaxNodes];
    mshElementNodes(mesh, k, nodes);
    // The report needs every element's range and ratio, so the bounds are computed for each;
    // their verdict is the one the verdict-first call (bdsDecide) gives, which would only
    // repeat the expansion of det J.
    const ElementType* type = &mshType(mesh, k);
    DetBounds b;
    bdsCompute(type, nodes, &b);
    MeshVerdict v{};
    v.lower = b.lower;
    v.upper = b.upper;
    v.verdict = static_cast<std::int8_t>(bdsVerdict(b));
    v.inRange = static_cast<std::int8_t>(b.inRange);
    v.converged = static_cast<std::int8_t>(b.converged);
    v.hasRatio = static_cast<std::int8_t>(bdsRatio(b, &v.ratio));
    if (!v.hasRatio) v.ratio = 0.0;
    return v;
}

namespace {

MeshQuality qualityOne(const Mesh& mesh, std::size_t k) {
    Node nodes[kShpMaxNodes];
    mshElementNodes(mesh, k, nodes);
    QualityBounds q;
    qlyCompute(&mshType(mesh, k), nodes, &q);
    MeshQuality m{};
    m.family = static_cast<std::int8_t>(q.family);
    m.sjLower = q.sj.lower;
    m.sjValue = q.sj.value;
    m.icnLower = q.icn.lower;
    m.icnValue = q.icn.value;
    m.sjConverged = static_cast<std::int8_t>(q.sj.converged);
    m.icnConverged = static_cast<std::int8_t>(q.icn.converged);
    return m;
}

// out[k] = one(mesh, k) for every element, in chunks shared out to threads workers.
template <typename T, typename F>
std::vector<T> everyElement(const Mesh& mesh, int threads, F one) {
    const std::size_t n = mesh.elements.size();
    std::vector<T> out(n);
    if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const std::size_t chunk = 256;
    threads = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(threads), (n + chunk - 1) / chunk));
    std::atomic<std::size_t> next{0};
    auto work = [&]() {
        for (;;) {
            const std::size_t first = next.fetch_add(chunk);
            if (first >= n) return;
            const std::size_t last = std::min(n, first + chunk);
            for (std::size_t k = first; k < last; ++k) out[k] = one(mesh, k);
        }
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
    return out;
}

// The first count of the indices 0 .. n - 1 (all for count < 0) in the order worse gives. The
// order is total (the index decides ties), so a partial sort gives the same first ones.
template <typename Worse>
std::vector<std::int32_t> firstOf(std::size_t n, long long count, Worse worse) {
    std::vector<std::int32_t> order(n);
    for (std::size_t k = 0; k < n; ++k) order[k] = static_cast<std::int32_t>(k);
    if (count >= 0 && static_cast<std::size_t>(count) < n) {
        std::partial_sort(order.begin(), order.begin() + count, order.end(), worse);
        order.resize(static_cast<std::size_t>(count));
    } else {
        std::sort(order.begin(), order.end(), worse);
    }
    return order;
}

}  // namespace

std::vector<MeshVerdict> mckCheck(const Mesh& mesh, int threads) {
    return everyElement<MeshVerdict>(mesh, threads, mckCheckElement);
}

std::vector<MeshQuality> mckQuality(const Mesh& mesh, int threads) {
    return everyElement<MeshQuality>(mesh, threads, qualityOne);
}

std::vector<std::int32_t> mckWorstByQuality(const std::vector<MeshQuality>& quality,
                                            MckOrder by, long long count) {
    const auto key = [&quality, by](std::int32_t a) {
        const MeshQuality& q = quality[static_cast<std::size_t>(a)];
        return by == kMckByInverseCondition ? q.icnLower : q.sjLower;
    };
    const auto worse = [&key](std::int32_t a, std::int32_t b) {
        const double x = key(a), y = key(b);
        return x != y ? x < y : a < b;
    };
    return firstOf(quality.size(), count, worse);
}

int mckRank(int verdict) {
    switch (verdict) {
        case kBdsInvalid: return 0;
        case kBdsClockwise: return 1;
        case kBdsDegenerate: return 2;
        case kBdsUndecided: return 3;
        default: return 4;
    }
}

std::vector<std::int32_t> mckWorstFirst(const std::vector<MeshVerdict>& results, long long count) {
    const auto worse = [&results](std::int32_t a, std::int32_t b) {
        const MeshVerdict& x = results[static_cast<std::size_t>(a)];
        const MeshVerdict& y = results[static_cast<std::size_t>(b)];
        const int rx = mckRank(x.verdict), ry = mckRank(y.verdict);
        if (rx != ry) return rx < ry;
        if (x.hasRatio != y.hasRatio) return !x.hasRatio;
        if (x.hasRatio && x.ratio != y.ratio) return x.ratio < y.ratio;
        return a < b;
    };
    return firstOf(results.size(), count, worse);
}

const char* mckVerdictWord(int verdict) {
    switch (verdict) {
        case kBdsValid: return "válido";
        case kBdsInvalid: return "inválido";
        case kBdsClockwise: return "horário";
        case kBdsDegenerate: return "degenerado";
        case kBdsUndecided: return "indeterminado";
        default: return "";
    }
}

const char* const mckBinNames[kMckBins] = {"sem razão (det J nunca positivo)", "abaixo de 0",
                                           "0 a 0.1", "0.1 a 0.25", "0.25 a 0.5",
                                           "0.5 a 0.75", "0.75 a 1"};

int mckBin(const MeshVerdict& v) {
    if (!v.hasRatio) return 0;
    if (v.ratio < 0) return 1;
    if (v.ratio < 0.1) return 2;
    if (v.ratio < 0.25) return 3;
    if (v.ratio < 0.5) return 4;
    if (v.ratio < 0.75) return 5;
    return 6;
}
