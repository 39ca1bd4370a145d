// The LZ stage of a piece.
//
// A stream of tokens, each starting with a control byte c:
//   c >= 0x80  literal run: the next (c & 0x7F) + 1 bytes (1..128) are output as they are
//   c <  0x80  back-reference: ((c >> 4) & 7) + 3 bytes (3..10) copied from ((c & 0x0F) << 8 | next
//              byte) bytes back (1..4095) in the output, one byte at a time, so that a distance shorter
//              than the length repeats the last bytes
// The output is at most kPieceLimit bytes. Copies are wide (16 bytes, or two of 8) where the distance
// lets a wide copy read only bytes already output, a fill for distance 1; the output buffer carries
// 16 bytes of slack for their overshoot, and a literal run is copied wide only when 16 input bytes remain.
#include <cstring>

#include "engine/piece_check.h"
#include "engine/unpack_internal.h"

namespace {

inline void Copy16(std::uint8_t* to, const std::uint8_t* from) { std::memcpy(to, from, 16); }
inline void Copy8(std::uint8_t* to, const std::uint8_t* from) { std::memcpy(to, from, 8); }

}  // namespace

namespace piece_detail {

std::optional<PieceFailure> LzStage(std::span<const std::uint8_t> lzStream, UninitializedBytes& out) {
    constexpr std::size_t limit = kPieceLimit;
    static_assert(UninitializedBytes::kSlack >= 16, "wide copies overshoot by up to 15 bytes");
    PIECE_CHECK(out.Resize(limit), PieceError::OutOfMemory, 0, 7, limit);
    const std::uint8_t* in = lzStream.data();
    const std::size_t n = lzStream.size();
    std::uint8_t* const base = out.Data();
    std::size_t i = 0;
    std::size_t p = 0;
    while (i < n) {
        const std::size_t at = i;
        const unsigned c = in[i++];
        if (c >= 0x80) {
            const std::size_t run = (c & 0x7Fu) + 1;
            PIECE_CHECK(run <= n - i, PieceError::LiteralRunTruncated, at, 7, run, n);
            PIECE_CHECK(run <= limit - p, PieceError::OutputTooLarge, at, 7, limit);
            if (run <= 16 && n - i >= 16)
                Copy16(base + p, in + i);
            else
                std::memcpy(base + p, in + i, run);
            i += run;
            p += run;
        } else {
            PIECE_CHECK(i < n, PieceError::DistanceMissing, at, 7);
            const std::size_t length = ((c >> 4) & 7u) + 3;
            const std::size_t distance = (c & 0x0Fu) << 8 | in[i++];
            PIECE_CHECK(distance != 0, PieceError::ZeroDistance, at, 7);
            PIECE_CHECK(distance <= p, PieceError::DistanceTooFar, at, 7, distance, p);
            PIECE_CHECK(length <= limit - p, PieceError::OutputTooLarge, at, 7, limit);
            std::uint8_t* to = base + p;
            const std::uint8_t* from = to - distance;
            if (distance >= 16) {
                Copy16(to, from);
            } else if (distance >= 8) {
                Copy8(to, from);
                Copy8(to + 8, from + 8);
            } else if (distance == 1) {
                std::memset(to, *from, 16);
            } else {
                for (std::size_t k = 0; k < length; ++k) to[k] = from[k];
            }
            p += length;
        }
    }
    out.Truncate(p);
    return std::nullopt;
}

}  // namespace piece_detail

PieceResult LzExpand(std::span<const std::uint8_t> lzStream) {
    piece_detail::UninitializedBytes out;
    if (auto failure = piece_detail::LzStage(lzStream, out)) return PieceResult::Failed(*failure);
    return piece_detail::Yield(out.Span());
}
