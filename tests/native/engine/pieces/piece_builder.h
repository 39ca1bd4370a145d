#pragma once
// Hand-built pieces for the tests: a code table given entry by entry, a decoded length and a code
// stream given code by code, written exactly as the format lays them out.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/unpack.h"

namespace test_support {

// Bits, most significant first.
class Bits {
public:
    Bits& Put(std::uint32_t value, unsigned count) {
        for (unsigned k = count; k-- > 0;) {
            if (used_ % 8 == 0) bytes_.push_back(0);
            if ((value >> k) & 1u)
                bytes_.back() = static_cast<std::uint8_t>(bytes_.back() | (0x80u >> (used_ % 8)));
            ++used_;
        }
        return *this;
    }
    Bits& Pad() {
        used_ = bytes_.size() * 8;
        return *this;
    }
    Bits& Byte(std::uint8_t b) {
        Pad();
        bytes_.push_back(b);
        used_ += 8;
        return *this;
    }
    Bits& Le32(std::uint32_t v) {
        for (int k = 0; k < 4; ++k) Byte(static_cast<std::uint8_t>(v >> (8 * k)));
        return *this;
    }
    std::size_t used() const { return used_; }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t used_ = 0;
};

struct Code {
    std::uint8_t symbol;
    unsigned length;  // 1..16
    std::uint32_t bits;
};

// The code table for the given codes (any order; written in symbol order), padded to a byte.
inline Bits Table(std::vector<Code> codes) {
    Bits b;
    for (unsigned s = 0; s < 256; ++s) {
        const Code* found = nullptr;
        for (const Code& c : codes)
            if (c.symbol == s) found = &c;
        if (!found) {
            b.Put(0, 1);
            continue;
        }
        b.Put(1, 1).Put(found->length & 15u, 4).Put(found->bits, found->length);
    }
    return b.Pad();
}

// A whole piece: table, N = the number of symbols, and the codes of `symbols` under `codes`.
inline std::vector<std::uint8_t> Piece(const std::vector<Code>& codes,
                                       const std::vector<std::uint8_t>& symbols) {
    Bits b = Table(codes);
    b.Le32(static_cast<std::uint32_t>(symbols.size()));
    for (std::uint8_t s : symbols)
        for (const Code& c : codes)
            if (c.symbol == s) {
                b.Put(c.bits, c.length);
                break;
            }
    return b.bytes();
}

// Eight-bit codes equal to the symbols, for every symbol: the plainest valid table.
inline std::vector<Code> IdentityCodes() {
    std::vector<Code> codes;
    for (unsigned s = 0; s < 256; ++s) codes.push_back({static_cast<std::uint8_t>(s), 8, s});
    return codes;
}

inline std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

}  // namespace test_support
