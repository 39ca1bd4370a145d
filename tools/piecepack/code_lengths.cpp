// Length-limited Huffman code lengths by package-merge: the optimal lengths under a maximum, for an
// alphabet of at most 256 symbols, in O(maxLength * symbols) items.
#include <algorithm>
#include <cassert>
#include <vector>

#include "tools/piecepack/piece_encoder.h"

namespace piecepack {

namespace {

// An item is either a leaf holding one symbol's count, or a package whose left and right are
// indices of two earlier items in the same pool.
struct Item {
    std::uint64_t weight;
    int symbol;  // -1 for a package of two items
    int left;
    int right;
};

// Each time a leaf turns up in a chosen item, directly or nested in packages, its symbol's length
// grows by one.
void CountLeaves(const std::vector<Item>& pool, int index, std::array<std::uint8_t, 256>& lengths) {
    // Packages nest at most maxLength deep, so the recursion is shallow.
    const Item& item = pool[static_cast<std::size_t>(index)];
    if (item.symbol >= 0) {
        ++lengths[static_cast<std::size_t>(item.symbol)];
        return;
    }
    CountLeaves(pool, item.left, lengths);
    CountLeaves(pool, item.right, lengths);
}

}  // namespace

std::array<std::uint8_t, 256> LimitedCodeLengths(const std::array<std::uint64_t, 256>& counts,
                                                 unsigned maxLength) {
    std::array<std::uint8_t, 256> lengths{};
    std::vector<Item> pool;
    std::vector<int> leaves;
    for (int s = 0; s < 256; ++s) {
        if (counts[static_cast<std::size_t>(s)] == 0) continue;
        leaves.push_back(static_cast<int>(pool.size()));
        pool.push_back({counts[static_cast<std::size_t>(s)], s, -1, -1});
    }
    const std::size_t n = leaves.size();
    if (n == 0) return lengths;
    // A lone symbol still needs one bit, so it gets length 1 rather than 0.
    if (n == 1) {
        lengths[static_cast<std::size_t>(pool[0].symbol)] = 1;
        return lengths;
    }
    // A code of n symbols needs 2^maxLength >= n to fit. For example, five symbols need maxLength
    // >= 3.
    assert(maxLength >= 1 && (std::size_t{1} << maxLength) >= n);
    auto byWeight = [&](int a, int b) {
        return pool[static_cast<std::size_t>(a)].weight < pool[static_cast<std::size_t>(b)].weight;
    };
    // The sort is stable, so symbols of equal weight stay in symbol order. This keeps the result
    // the same across runs.
    std::stable_sort(leaves.begin(), leaves.end(), byWeight);

    std::vector<int> current = leaves;
    // Each round pairs neighbours in the current list into packages, dropping an odd last item. It
    // then merges the packages with the original leaves, by weight.
    for (unsigned level = 1; level < maxLength; ++level) {
        std::vector<int> packages;
        for (std::size_t k = 0; k + 1 < current.size(); k += 2) {
            const Item& a = pool[static_cast<std::size_t>(current[k])];
            const Item& b = pool[static_cast<std::size_t>(current[k + 1])];
            packages.push_back(static_cast<int>(pool.size()));
            pool.push_back({a.weight + b.weight, -1, current[k], current[k + 1]});
        }
        std::vector<int> merged;
        merged.reserve(leaves.size() + packages.size());
        // On equal weights std::merge takes from the first range first, so a leaf comes before a
        // package.
        std::merge(leaves.begin(), leaves.end(), packages.begin(), packages.end(), std::back_inserter(merged),
                   byWeight);
        current = std::move(merged);
    }
    // Taking the cheapest 2n − 2 items gives the lengths. For weights A1, B1, C2 with maxLength 2,
    // the list is A1, B1, C2 and package (AB)2, so all four are taken, giving A and B length 2 and
    // C length 1.
    for (std::size_t k = 0; k < 2 * n - 2; ++k) CountLeaves(pool, current[k], lengths);
    return lengths;
}

}  // namespace piecepack
