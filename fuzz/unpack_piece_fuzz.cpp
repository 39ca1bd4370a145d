// Pieces on arbitrary input: the engine's table decoder and LZ stage give exactly what the format's
// reference walk gives (the same bytes, or both reject), never read outside the piece, and say what
// was wrong when they reject. Round trips: the input coded as a Huffman stream, and packed as a whole
// piece, comes back unchanged.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

#include "engine/unpack.h"
#include "fuzz/check.h"
#include "fuzz/guarded_copy.h"
#include "tests/native/pieces/reference_walk.h"
#include "tools/piecepack/piece_encoder.h"

namespace {

void Same(const PieceResult& engine, const std::optional<std::vector<std::uint8_t>>& walk) {
    FUZZ_CHECK(static_cast<bool>(engine) == walk.has_value());
    if (engine)
        FUZZ_CHECK(engine.bytes == *walk);
    else
        FUZZ_CHECK(!DescribePieceFailure(engine.failure).empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input = fuzz::GuardedCopy::Of(data, size);
    Same(HuffmanDecode(input), reference::HuffmanWalk(input));
    Same(LzExpand(input), reference::LzWalk(input));
    Same(UnpackPiece(input), reference::UnpackWalk(input));

    // Round trips. The Huffman stage on every input: the input as an LZ stream, coded by the lengths
    // its counts give. The whole piece on one input in 256, picked by a hash of it that mutations do not
    // steer (the LZ parser's tables cost milliseconds).
    std::array<std::uint64_t, 256> counts{};
    for (std::size_t i = 0; i < size; ++i) ++counts[data[i]];
    const std::vector<std::uint8_t> coded = piecepack::WritePiece(std::span(data, size), piecepack::LimitedCodeLengths(counts));
    const PieceResult lz = HuffmanDecode(fuzz::GuardedCopy::Of(coded.data(), coded.size()));
    FUZZ_CHECK(lz && lz.bytes == std::vector<std::uint8_t>(data, data + size));
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
    if (hash % 256 == 0) {
        piecepack::PackOptions fast;
        fast.passes = 1;
        fast.chainDepth = 8;
        const std::vector<std::uint8_t> packed = piecepack::PackPiece(std::span(data, size), fast);
        const PieceResult back = UnpackPiece(fuzz::GuardedCopy::Of(packed.data(), packed.size()));
        FUZZ_CHECK(back && back.bytes == std::vector<std::uint8_t>(data, data + size));
    }
    return 0;
}
