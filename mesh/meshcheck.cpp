#include "mesh/meshcheck.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "element/element.h"
#include "mesh/mesh.h"

namespace {

MeshVerdict checkOne(const Mesh& mesh, std::size_t k) {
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

}  // namespace

std::vector<MeshVerdict> mckCheck(const Mesh& mesh, int threads) {
    const std::size_t n = mesh.elements.size();
    std::vector<MeshVerdict> out(n);
    if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const std::size_t chunk = 256;
    threads = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(threads), (n + chunk - 1) / chunk));
    std::atomic<std::size_t> next{0};
    auto work = [&]() {
        for (;;) {
            const std::size_t first = next.fetch_add(chunk);
            if (first >= n) return;
            const std::size_t last = std::min(n, first + chunk);
            for (std::size_t k = first; k < last; ++k) out[k] = checkOne(mesh, k);
        }
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
    return out;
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
    std::vector<std::int32_t> order(results.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = static_cast<std::int32_t>(k);
    const auto worse = [&results](std::int32_t a, std::int32_t b) {
        const MeshVerdict& x = results[static_cast<std::size_t>(a)];
        const MeshVerdict& y = results[static_cast<std::size_t>(b)];
        const int rx = mckRank(x.verdict), ry = mckRank(y.verdict);
        if (rx != ry) return rx < ry;
        if (x.hasRatio != y.hasRatio) return !x.hasRatio;
        if (x.hasRatio && x.ratio != y.ratio) return x.ratio < y.ratio;
        return a < b;
    };
    // The order is total (the index decides ties), so a partial sort gives the same first ones.
    if (count >= 0 && static_cast<std::size_t>(count) < order.size()) {
        std::partial_sort(order.begin(), order.begin() + count, order.end(), worse);
        order.resize(static_cast<std::size_t>(count));
    } else {
        std::sort(order.begin(), order.end(), worse);
    }
    return order;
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
