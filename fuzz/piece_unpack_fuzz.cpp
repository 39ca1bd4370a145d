// Arbitrary bytes as a piece, as a Huffman stage input and as an LZ stream: the decoder answers with
// bytes or a rejection, and never reads or writes outside its buffers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "engine/unpack.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    PieceResult piece = UnpackPiece(input);
    if (piece && piece.bytes.size() > static_cast<std::size_t>(kPieceLimit)) std::abort();
    if (!piece) (void)DescribePieceFailure(piece.failure);
    PieceResult huffman = HuffmanDecode(input);
    if (huffman && huffman.bytes.size() > kLzStreamLimit) std::abort();
    PieceResult lz = LzExpand(input);
    if (lz && lz.bytes.size() > static_cast<std::size_t>(kPieceLimit)) std::abort();
    // The reusing form agrees with the plain one, even with a buffer left over from another piece.
    static std::vector<std::uint8_t> reused;
    std::optional<PieceFailure> failure = UnpackPieceInto(input, reused);
    if (failure.has_value() == bool(piece)) std::abort();
    if (piece && reused != piece.bytes) std::abort();
    return 0;
}
