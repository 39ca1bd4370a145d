// The LZ stage of a piece.
//
// Tokens of literal runs and back-references (piece_format.h). A back-reference copies one byte at a
// time, as it were, so that a distance shorter than the length repeats the last bytes.
// The output is at most kPieceLimit bytes. Copies are wide (16 bytes, or two of 8) where the distance
// lets a wide copy read only bytes already output, a fill for distance 1; the output buffer carries
// 16 bytes of slack for their overshoot, and a literal run is copied wide only when 16 input bytes remain.
#include <algorithm>
#include <cstring>

#include "engine/piece_check.h"
#include "engine/piece_format.h"
#include "engine/unpack_internal.h"

namespace {

// Whole loads, then whole stores: the source may overlap the destination's tail, which the token
// writes again later (a compiler makes each one load and one store).
inline void Copy16(std::uint8_t* to, const std::uint8_t* from) {
    std::uint8_t held[16];
    std::memcpy(held, from, 16);
    std::memcpy(to, held, 16);
}
inline void Copy8(std::uint8_t* to, const std::uint8_t* from) {
    std::uint8_t held[8];
    std::memcpy(held, from, 8);
    std::memcpy(to, held, 8);
}

}  // namespace

namespace piece_detail {

namespace {

using piece_format::DistanceHigh;
using piece_format::IsLiteral;
using piece_format::LiteralRun;
using piece_format::ReferenceLength;

// One token with every check, at input position i and output position p; both advance past it.
inline std::optional<PieceFailure> Token(const std::uint8_t* in, std::size_t n, std::size_t& i,
                                         std::uint8_t* base, std::size_t& p) {
    constexpr std::size_t limit = kPieceLimit;
    const std::size_t at = i;
    const unsigned c = in[i++];
    if (IsLiteral(c)) {
        const std::size_t run = LiteralRun(c);
        PIECE_CHECK(run <= n - i, PieceError::LiteralRunTruncated, at, 7, run, n);
        PIECE_CHECK(run <= limit - p, PieceError::OutputTooLarge, at, 7, limit);
        if (run <= 16 && n - i >= 16)
            Copy16(base + p, in + i);
        else
            std::memcpy(base + p, in + i, run);
        i += run;
        p += run;
        return std::nullopt;
    }
    PIECE_CHECK(i < n, PieceError::DistanceMissing, at, 7);
    const std::size_t length = ReferenceLength(c);
    const std::size_t distance = DistanceHigh(c) << 8 | in[i++];
    PIECE_CHECK(distance != 0, PieceError::ZeroDistance, at, 7);
    PIECE_CHECK(distance <= p, PieceError::DistanceTooFar, at, 7, distance, p);
    PIECE_CHECK(length <= limit - p, PieceError::OutputTooLarge, at, 7, limit);
    std::uint8_t* to = base + p;
    const std::uint8_t* from = to - distance;
    if (distance >= length) {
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
    return std::nullopt;
}

}  // namespace

std::optional<PieceFailure> LzStage(std::span<const std::uint8_t> lzStream, std::vector<std::uint8_t>& out) {
    constexpr std::size_t limit = kPieceLimit;
    constexpr std::size_t slack = 16;  // wide copies overshoot by up to 15 bytes
    // No token yields more than five times its size, so a short stream needs no full-size buffer.
    out.resize(std::min(limit, 5 * lzStream.size()) + slack);
    const std::uint8_t* in = lzStream.data();
    const std::size_t n = lzStream.size();
    std::uint8_t* const base = out.data();
    std::size_t i = 0;
    std::size_t p = 0;
    // While 17 input bytes remain, the common tokens are one 16-byte copy chosen without a branch on the
    // token's kind: a literal run of up to 16 bytes, and a back-reference whose distance is at least its
    // length (its source then lies wholly before it; what the copy writes past the length is written
    // again by the next token). Overlapping references, longer runs and every token that would fail a
    // check take the careful path.
    while (n - i >= 17) {
        const unsigned c = in[i];
        const std::size_t distance = std::size_t{DistanceHigh(c)} << 8 | in[i + 1];
        const bool literal = IsLiteral(c);
        const std::size_t length = literal ? LiteralRun(c) : ReferenceLength(c);
        const std::size_t back = distance <= p ? distance : 0;  // keeps the source inside the output
        const std::uint8_t* from = literal ? in + i + 1 : base + (p - back);
        const bool simple = literal ? length <= 16 : distance >= length && distance <= p;
        if (simple && length <= limit - p) [[likely]] {
            Copy16(base + p, from);
            p += length;
            i += literal ? length + 1 : 2;
            continue;
        }
        if (auto failure = Token(in, n, i, base, p)) return failure;
    }
    while (i < n)
        if (auto failure = Token(in, n, i, base, p)) return failure;
    out.resize(p);
    return std::nullopt;
}

}  // namespace piece_detail

PieceResult LzExpand(std::span<const std::uint8_t> lzStream) {
    PieceResult result;
    try {
        if (auto failure = piece_detail::LzStage(lzStream, result.bytes))
            return PieceResult::Failed(*failure);
    } catch (const std::bad_alloc&) {
        return PieceResult::Failed({PieceError::OutOfMemory, 0, 7, kPieceLimit});
    }
    return result;
}
