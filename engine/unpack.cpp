/*
 * Runs the two stages in turn: the Huffman stage fills a scratch buffer with the LZ stream, which
 * the LZ stage then expands into the caller's vector.
 */
#include "engine/unpack_internal.h"

std::optional<PieceFailure> UnpackPieceInto(std::span<const std::uint8_t> piece,
                                            std::vector<std::uint8_t>& out) {
    try {
        piece_detail::UninitializedBytes lz;
        if (auto failure = piece_detail::HuffmanStage(piece, lz)) return failure;
        return piece_detail::LzStage(lz.Span(), out);
    } catch (const std::bad_alloc&) {
        // A bad_alloc from either stage becomes an OutOfMemory rejection at byte 0 that names
        // kPieceLimit as the size wanted.
        return PieceFailure{PieceError::OutOfMemory, 0, 7, kPieceLimit};
    }
}

PieceResult UnpackPiece(std::span<const std::uint8_t> piece) {
    PieceResult result;
    if (auto failure = UnpackPieceInto(piece, result.bytes)) return PieceResult::Failed(*failure);
    return result;
}
