#pragma once
// The one way the piece decoder rejects input: PIECE_CHECK(condition, failure fields...) returns the
// failure from the enclosing function (whose result is std::optional<PieceFailure>) when the condition
// about the input does not hold. assert() stays for the decoder's own invariants.
#include <cstdint>
#include <cstring>
#include <optional>

#include "engine/unpack.h"

#define PIECE_CHECK(condition, ...)                                        \
    do {                                                                   \
        if (!(condition)) [[unlikely]]                                     \
            return std::optional<PieceFailure>(PieceFailure{__VA_ARGS__}); \
    } while (0)

namespace piece_bytes {

// Unaligned loads through memcpy; the piece format is little-endian for its one integer field and
// most-significant-bit first for its bit stream.
inline std::uint32_t LoadLe32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

inline std::uint64_t LoadBe64(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return __builtin_bswap64(v);  // little-endian hosts only (x86, every target we build for)
}

}  // namespace piece_bytes
