// Packing then unpacking gives back the input, whatever it is.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/unpack.h"
#include "tools/piecepack/piece_encoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > static_cast<std::size_t>(kPieceLimit)) return 0;
    const std::span<const std::uint8_t> input(data, size);
    piecepack::PackOptions options;
    options.passes = 1;  // the costs of the second parse come from the first: both paths run
    std::vector<std::uint8_t> piece = piecepack::PackPiece(input, options);
    PieceResult back = UnpackPiece(piece);
    if (!back || back.bytes.size() != size || !std::equal(back.bytes.begin(), back.bytes.end(), data))
        std::abort();
    return 0;
}
