#include "engine/unpack_internal.h"

PieceResult UnpackPiece(std::span<const std::uint8_t> piece) {
    piece_detail::UninitializedBytes lz;
    if (auto failure = piece_detail::HuffmanStage(piece, lz)) return PieceResult::Failed(*failure);
    piece_detail::UninitializedBytes out;
    if (auto failure = piece_detail::LzStage(lz.Span(), out)) return PieceResult::Failed(*failure);
    return piece_detail::Yield(out.Span());
}
