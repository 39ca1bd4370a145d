/*
 * Decodes a piece in two stages: HuffmanWalk reads the code table and turns the coded stream back
 * into the LZ stream, LzWalk expands that stream into bytes, and UnpackWalk chains the two.
 * BitReader only records running past the end, so callers check overrun() after the reads that
 * matter. Any malformation, short input or exceeded bound gives nullopt rather than partial
 * output.
 */
#include "tools/piecewalk/reference_walk.h"

#include "engine/unpack.h"

namespace test_support {

namespace {

struct Entry {
    unsigned length;
    std::uint32_t code;
    std::uint8_t symbol;
};

// Reads bits from the most significant one; past the end it notes the overrun and yields zeros.
class BitReader {
public:
    explicit BitReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::uint32_t Bit() {
        if (byte_ >= bytes_.size()) {
            overrun_ = true;
            return 0;
        }
        // unconsumed_ counts the bits of the current byte still to read, so the next bit sits at
        // position unconsumed_ - 1.
        std::uint32_t b = (bytes_[byte_] >> (unconsumed_ - 1)) & 1u;
        if (--unconsumed_ == 0) {
            ++byte_;
            unconsumed_ = 8;
        }
        return b;
    }
    std::uint32_t Bits(unsigned count) {
        std::uint32_t v = 0;
        for (unsigned k = 0; k < count; ++k) v = v << 1 | Bit();
        return v;
    }
    void SkipToByte() {
        if (unconsumed_ != 8) {
            ++byte_;
            unconsumed_ = 8;
        }
    }
    std::size_t byte() const { return byte_; }
    void Advance(std::size_t n) { byte_ += n; }
    bool overrun() const { return overrun_; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t byte_ = 0;
    unsigned unconsumed_ = 8;
    bool overrun_ = false;
};

}  // namespace

std::optional<std::vector<std::uint8_t>> HuffmanWalk(std::span<const std::uint8_t> piece) {
    BitReader in(piece);
    std::vector<Entry> table;
    for (unsigned s = 0; s < 256; ++s) {
        if (in.Bit() == 0) continue;
        unsigned length = in.Bits(4);
        if (length == 0) length = 16;
        table.push_back({length, in.Bits(length), static_cast<std::uint8_t>(s)});
    }
    if (in.overrun()) return std::nullopt;
    // Swapping only on a strictly longer length keeps symbols of equal length in ascending order,
    // the canonical order in which the writer gave out codes.
    for (std::size_t pass = 1; pass < table.size(); ++pass)
        for (std::size_t k = 0; k + 1 < table.size(); ++k)
            if (table[k].length > table[k + 1].length) std::swap(table[k], table[k + 1]);
    in.SkipToByte();
    if (in.byte() + 4 > piece.size()) return std::nullopt;
    const std::uint8_t* p = piece.data() + in.byte();
    // Little-endian length; the fourth byte is cast so that its shift is done unsigned.
    std::uint32_t n = p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
    in.Advance(4);
    if (n > kLzStreamLimit) return std::nullopt;  // the format's bound, so that the oracle stays bounded
    std::vector<std::uint8_t> out;
    for (std::uint32_t i = 0; i < n; ++i) {
        if (table.empty()) return std::nullopt;
        std::size_t k = 0;
        unsigned length = table[0].length;
        // Starts with as many bits as the shortest code, tries the entries in turn and reads one
        // more bit for each step up in length, so acc always has the length of the entry it is
        // compared with.
        std::uint32_t acc = in.Bits(length);
        while (acc != table[k].code) {
            if (++k == table.size()) return std::nullopt;
            while (table[k].length > length) {
                acc = acc << 1 | in.Bit();
                ++length;
            }
        }
        // Zeros read past the end can match a code, so the overrun is checked before the symbol
        // counts.
        if (in.overrun()) return std::nullopt;
        out.push_back(table[k].symbol);
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> LzWalk(std::span<const std::uint8_t> in) {
    std::vector<std::uint8_t> out;
    std::size_t i = 0;
    while (i < in.size()) {
        unsigned c = in[i++];
        if (c >= 0x80) {
            // A control byte of 0x80 or more starts a literal run of 1..128 bytes; a smaller one
            // starts a back-reference.
            std::size_t run = (c & 0x7F) + 1;
            if (run > in.size() - i) return std::nullopt;
            for (std::size_t k = 0; k < run; ++k) out.push_back(in[i++]);
        } else {
            if (i >= in.size()) return std::nullopt;
            // Length 3..10 from bits 4-6 and distance 1..4095 from the low nibble and the next
            // byte: 0x25 then 0x10 copies 5 bytes from 1296 back.
            std::size_t length = ((c >> 4) & 7) + 3;
            std::size_t distance = (c & 0x0F) << 8 | in[i++];
            if (distance == 0 || distance > out.size()) return std::nullopt;
            // Copying one byte at a time lets a distance shorter than the length repeat bytes it
            // has just written.
            for (std::size_t k = 0; k < length; ++k) out.push_back(out[out.size() - distance]);
        }
        if (out.size() > static_cast<std::size_t>(kPieceLimit)) return std::nullopt;
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> UnpackWalk(std::span<const std::uint8_t> piece) {
    std::optional<std::vector<std::uint8_t>> lz = HuffmanWalk(piece);
    if (!lz) return std::nullopt;
    return LzWalk(*lz);
}

}  // namespace test_support
