// Packing one piece: parse with every byte priced alike, then re-parse with the prices of the Huffman
// code the last parse gave, keeping the smallest piece.
#include <cassert>

#include "engine/catalogue.h"
#include "tools/piecepack/piece_encoder.h"

namespace piecepack {

namespace {

std::array<std::uint32_t, 256> CostsOf(const std::array<std::uint8_t, 256>& lengths) {
    unsigned longest = 1;
    for (std::uint8_t l : lengths) longest = l > longest ? l : longest;
    std::array<std::uint32_t, 256> costs{};
    // A byte the last parse did not use would need a code longer than any it has.
    for (unsigned s = 0; s < 256; ++s) costs[s] = 16u * (lengths[s] ? lengths[s] : longest + 2);
    return costs;
}

}  // namespace

std::vector<std::uint8_t> PackPiece(std::span<const std::uint8_t> data, const PackOptions& options) {
    assert(data.size() <= static_cast<std::size_t>(kPieceLimit));
    std::array<std::uint32_t, 256> costs;
    costs.fill(16u * 8);
    std::vector<std::uint8_t> smallest;
    const int rounds = options.passes + 1;
    for (int round = 0; round < rounds; ++round) {
        Progress progress;
        if (options.progress) progress = [&](double done) { options.progress((round + done) / rounds); };
        std::vector<std::uint8_t> lz = LzParse(data, costs, options.chainDepth, progress);
        std::array<std::uint64_t, 256> counts{};
        for (std::uint8_t b : lz) ++counts[b];
        std::array<std::uint8_t, 256> lengths = LimitedCodeLengths(counts);
        std::vector<std::uint8_t> piece = WritePiece(lz, lengths);
        if (smallest.empty() || piece.size() < smallest.size()) smallest = std::move(piece);
        costs = CostsOf(lengths);
    }
    return smallest;
}

}  // namespace piecepack
