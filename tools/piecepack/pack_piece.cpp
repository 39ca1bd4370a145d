// Packing one piece: parse with every byte priced alike, then re-parse with the prices of the Huffman
// code the last parse gave, keeping the smallest piece.
#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/catalogue.h"
#include "tools/piecepack/piece_encoder.h"

namespace piecepack {

namespace {

// Prices from the counts of the last parse: the information content of each byte, in 1/16 bit, which
// guides the next parse better than the whole-bit code lengths. A byte the last parse did not use is
// priced as rarer than any it did.
std::array<std::uint32_t, 256> CostsOf(const std::array<std::uint64_t, 256>& counts) {
    double total = 0;
    for (std::uint64_t c : counts) total += static_cast<double>(c);
    std::array<std::uint32_t, 256> costs{};
    for (unsigned s = 0; s < 256; ++s) {
        double bits =
            counts[s] ? std::log2(total / static_cast<double>(counts[s])) : std::log2(total + 1) + 2;
        costs[s] = static_cast<std::uint32_t>(std::min(20.0, std::max(1.0, bits)) * 16 + 0.5);
    }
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
        costs = CostsOf(counts);
    }
    return smallest;
}

}  // namespace piecepack
