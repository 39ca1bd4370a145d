// Pieces on arbitrary input: the engine's table decoder and LZ stage give exactly what the format's
// reference walk gives (the same bytes, or both reject), never read outside the piece, and say what
// was wrong when they reject. Round trip: a piece packed from the input unpacks to the input.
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

    piecepack::PackOptions fast;
    fast.passes = 1;
    fast.chainDepth = 8;
    const std::vector<std::uint8_t> packed = piecepack::PackPiece(std::span(data, size), fast);
    const PieceResult back = UnpackPiece(fuzz::GuardedCopy::Of(packed.data(), packed.size()));
    FUZZ_CHECK(back && back.bytes == std::vector<std::uint8_t>(data, data + size));
    return 0;
}
