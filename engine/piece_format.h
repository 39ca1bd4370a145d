#pragma once
// The numbers of the piece format, for the decoder (engine/huffman_decode.cpp, engine/lz_expand.cpp)
// and the encoder (tools/piecepack) alike, so that the two cannot drift apart.
//
// A piece, bits most significant first:
//   code table   for each byte value 0..255: a presence bit; if set, a kLengthBits-bit length L (0 means
//                kMaxCodeLength) and the L-bit code of the value
//   padding      to the next byte boundary
//   N            kStreamLengthBytes bytes little-endian: the length of the LZ stream that follows coded
//   code stream  N codes back to back
// The LZ stream: tokens, each starting with a control byte c:
//   c >= kLiteralFlag  literal run: the next LiteralRun(c) bytes (1..kMaxLiteralRun) as they are
//   c <  kLiteralFlag  back-reference: ReferenceLength(c) bytes (kMinMatch..kMaxMatch) copied from
//                      DistanceHigh(c) << 8 | next byte bytes back (1..kMaxDistance)
#include <cstdint>

namespace piece_format {

inline constexpr unsigned kSymbols = 256;
inline constexpr unsigned kMaxCodeLength = 16;
inline constexpr unsigned kLengthBits = 4;
inline constexpr unsigned kStreamLengthBytes = 4;
static_assert(kMaxCodeLength == 1u << kLengthBits, "the longest code travels as a length of 0");

inline constexpr unsigned kLiteralFlag = 0x80;
inline constexpr unsigned kMaxLiteralRun = 128;
inline constexpr unsigned kMinMatch = 3;
inline constexpr unsigned kMaxMatch = 10;
inline constexpr unsigned kMaxDistance = 4095;

constexpr bool IsLiteral(unsigned control) { return control >= kLiteralFlag; }
constexpr unsigned LiteralRun(unsigned control) { return (control & (kLiteralFlag - 1)) + 1; }
constexpr unsigned ReferenceLength(unsigned control) { return ((control >> 4) & 7u) + kMinMatch; }
constexpr unsigned DistanceHigh(unsigned control) { return control & 0x0Fu; }

constexpr std::uint8_t LiteralControl(unsigned run) {
    return static_cast<std::uint8_t>(kLiteralFlag + run - 1);
}
constexpr std::uint8_t ReferenceControl(unsigned length, unsigned distance) {
    return static_cast<std::uint8_t>((length - kMinMatch) << 4 | distance >> 8);
}

static_assert(LiteralRun(LiteralControl(kMaxLiteralRun)) == kMaxLiteralRun && LiteralRun(kLiteralFlag) == 1);
static_assert(!IsLiteral(ReferenceControl(kMaxMatch, kMaxDistance)) &&
              ReferenceLength(ReferenceControl(kMaxMatch, kMaxDistance)) == kMaxMatch &&
              DistanceHigh(ReferenceControl(kMaxMatch, kMaxDistance)) == kMaxDistance >> 8);

}  // namespace piece_format
