// The table decoder against the reference walk: on the input as a piece, and on a well-formed piece
// built from the input with an arbitrary (not canonical) prefix-free code. Both accept or both reject,
// and what they accept they decode alike.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <utility>
#include <vector>

#include "engine/unpack.h"
#include "fuzz/guarded_copy.h"
#include "tools/piecewalk/reference_walk.h"

namespace {

void Compare(std::span<const std::uint8_t> piece) {
    PieceResult fast = HuffmanDecode(piece);
    std::optional<std::vector<std::uint8_t>> walk = test_support::HuffmanWalk(piece);
    if (bool(fast) != walk.has_value()) std::abort();
    if (walk && fast.bytes != *walk) std::abort();
    PieceResult whole = UnpackPiece(piece);
    std::optional<std::vector<std::uint8_t>> wholeWalk = test_support::UnpackWalk(piece);
    if (bool(whole) != wholeWalk.has_value()) std::abort();
    if (wholeWalk && whole.bytes != *wholeWalk) std::abort();
}

class Bits {
public:
    void Put(std::uint32_t value, unsigned count) {
        for (unsigned k = count; k-- > 0;) {
            if (used_ % 8 == 0) bytes_.push_back(0);
            if ((value >> k) & 1u) bytes_.back() |= static_cast<std::uint8_t>(0x80u >> (used_ % 8));
            ++used_;
        }
    }
    void Pad() { used_ = bytes_.size() * 8; }
    std::vector<std::uint8_t>& bytes() { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t used_ = 0;
};

// A prefix-free code grown from the input: each byte picks a leaf to split, until there are enough
// leaves for the symbols or the input runs out. Leaves go to symbols in the order the input names them.
std::vector<std::uint8_t> WellFormedPiece(std::span<const std::uint8_t> data) {
    if (data.size() < 2) return {};
    const unsigned wanted = 1 + data[0] % 64;
    std::vector<std::pair<std::uint32_t, unsigned>> leaves = {{0, 0}};
    std::size_t at = 1;
    while (leaves.size() < wanted && at < data.size()) {
        auto& leaf = leaves[data[at++] % leaves.size()];
        if (leaf.second == 16) continue;
        auto [bits, length] = leaf;
        leaf = {bits << 1, length + 1};
        leaves.push_back({bits << 1 | 1, length + 1});
    }
    if (leaves.size() == 1) leaves[0] = {0, 1};
    std::vector<int> symbolOfLeaf;
    std::vector<int> leafOfSymbol(256, -1);
    for (std::size_t k = 0; k < leaves.size(); ++k) {
        unsigned s = (at < data.size() ? data[at++] : static_cast<unsigned>(k * 37)) & 0xFF;
        while (leafOfSymbol[s] >= 0) s = (s + 1) & 0xFF;
        leafOfSymbol[s] = static_cast<int>(k);
        symbolOfLeaf.push_back(static_cast<int>(s));
    }
    Bits b;
    for (unsigned s = 0; s < 256; ++s) {
        if (leafOfSymbol[s] < 0) {
            b.Put(0, 1);
            continue;
        }
        auto [bits, length] = leaves[static_cast<std::size_t>(leafOfSymbol[s])];
        b.Put(1, 1);
        b.Put(length & 15u, 4);
        b.Put(bits, length);
    }
    b.Pad();
    const std::size_t n = data.size() - std::min(at, data.size());
    for (int k = 0; k < 4; ++k) b.Put(static_cast<std::uint32_t>(n >> (8 * k)) & 0xFF, 8);
    for (std::size_t k = at; k < data.size(); ++k) {
        auto [bits, length] = leaves[data[k] % leaves.size()];
        b.Put(bits, length);
    }
    return b.bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Compare(fuzz::GuardedCopy::Of(data, size));
    std::vector<std::uint8_t> piece = WellFormedPiece({data, size});
    if (!piece.empty()) {
        const std::span<const std::uint8_t> guarded = fuzz::GuardedCopy::Of(piece.data(), piece.size());
        if (!HuffmanDecode(guarded)) std::abort();  // well-formed by construction
        Compare(guarded);
    }
    return 0;
}
