// The Huffman stage of a piece.
//
// Layout in piece_format.h; the bits after the last code are ignored.
// The codes travel as they are: nothing canonical is assumed, codes of different lengths may share a
// numeric value, and the table need not be prefix-free. The symbol at a position is the first table
// entry, in order of (length, symbol), whose code equals the bits there; so of overlapping codes the
// shortest wins and of equal codes the lowest symbol. That is exactly what a linear walk of the sorted
// table does, and what the lookup table below is built to answer in one or two probes.
//
// Lookup: a primary table indexed by the next P = min(12, longest) bits, and for every primary slot that
// only longer codes start in, a sub-table indexed by as many further bits as the longest of them needs;
// worst case 2^12 + 256 * 2^4 entries. A second primary table answers up to three symbols at once where
// their codes fit in the P bits together. The bit buffer holds 56..63 bits after a refill, enough for
// three lookups of up to 16 bits.
#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>

#include "engine/piece_check.h"
#include "engine/piece_format.h"
#include "engine/unpack_internal.h"

namespace {

using piece_bytes::LoadBe64;
using piece_bytes::LoadLe32;

using piece_format::kMaxCodeLength;
using piece_format::kSymbols;
constexpr unsigned kPrimaryBits = 12;
constexpr std::size_t kMaxTableEntries =
    (std::size_t{1} << kPrimaryBits) + kSymbols * (std::size_t{1} << (kMaxCodeLength - kPrimaryBits));
static_assert(kMaxTableEntries <= 0x10000, "sub-table starts are held in 16 bits");

// Lookup entry: bits 0-5 the length of the codes it stands for together, bits 6-7 how many symbols
// (1..3), bits 8-31 the symbols, first in the low byte. The length sits at the bottom so that the bit
// buffer shifts by the entry itself (the shift uses its low six bits). An entry of 0 matches no code; an
// entry whose low byte is kSubTable points to a sub-table: bits 8-12 its index width, bits 16-31 its
// start.
constexpr std::uint32_t kSubTable = 1u << 6;
constexpr std::uint32_t Entry(std::uint32_t symbols, unsigned length, unsigned count) {
    return symbols << 8 | count << 6 | length;
}
constexpr unsigned LengthOf(std::uint32_t e) { return e & 63; }
constexpr unsigned CountOf(std::uint32_t e) { return (e >> 6) & 3; }
constexpr bool IsSubTable(std::uint32_t e) { return (e & 0xFF) == kSubTable; }

struct TableCode {
    unsigned length;
    std::uint32_t code;
    std::uint8_t symbol;
};

struct CodeTable {
    std::array<TableCode, kSymbols> codes;
    unsigned count = 0;
    std::size_t streamStart = 0;  // byte offset of N
};

// Reads the code table bit by bit; it is at most 256 * 21 bits, so this costs nothing beside the stream.
std::optional<PieceFailure> ReadCodeTable(std::span<const std::uint8_t> piece, CodeTable& table) {
    const std::uint64_t totalBits = std::uint64_t{piece.size()} * 8;
    std::uint64_t bit = 0;
    for (unsigned symbol = 0; symbol < kSymbols; ++symbol) {
        auto take = [&](unsigned count) {
            std::uint32_t v = 0;
            for (unsigned k = 0; k < count; ++k, ++bit)
                v = v << 1 | ((piece[static_cast<std::size_t>(bit / 8)] >> (7 - bit % 8)) & 1u);
            return v;
        };
        PIECE_CHECK(bit + 1 <= totalBits, PieceError::TableTruncated, bit / 8, 7, symbol, piece.size());
        if (take(1) == 0) continue;
        PIECE_CHECK(bit + piece_format::kLengthBits <= totalBits, PieceError::TableTruncated, bit / 8, 7,
                    symbol, piece.size());
        unsigned length = take(piece_format::kLengthBits);
        if (length == 0) length = kMaxCodeLength;
        PIECE_CHECK(bit + length <= totalBits, PieceError::TableTruncated, bit / 8, 7, symbol, piece.size());
        table.codes[table.count++] = {length, take(length), static_cast<std::uint8_t>(symbol)};
    }
    table.streamStart = static_cast<std::size_t>((bit + 7) / 8);
    return std::nullopt;
}

class LookupTable {
public:
    explicit LookupTable(const CodeTable& table) {
        assert(table.count > 0);
        // Priority order: by length, then by symbol (the table is read in symbol order).
        std::array<TableCode, kSymbols> sorted;
        std::copy_n(table.codes.begin(), table.count, sorted.begin());
        std::stable_sort(sorted.begin(), sorted.begin() + table.count,
                         [](const TableCode& a, const TableCode& b) { return a.length < b.length; });
        longest_ = sorted[table.count - 1].length;
        primaryBits_ = std::min(kPrimaryBits, longest_);
        const std::size_t primary = std::size_t{1} << primaryBits_;
        used_ = primary;
        std::fill_n(single_.begin(), primary, 0u);

        // Codes longer than the primary index go to sub-tables, one per primary slot they start in,
        // as wide as the longest of them needs.
        std::array<std::uint8_t, std::size_t{1} << kPrimaryBits> subBits{};
        for (unsigned i = 0; i < table.count; ++i) {
            const TableCode& c = sorted[i];
            if (c.length <= primaryBits_) continue;
            unsigned extra = c.length - primaryBits_;
            std::uint8_t& w = subBits[c.code >> extra];
            w = std::max(w, static_cast<std::uint8_t>(extra));
        }
        for (std::size_t slot = 0; slot < primary; ++slot) {
            if (subBits[slot] == 0) continue;
            const std::size_t size = std::size_t{1} << subBits[slot];
            std::fill_n(single_.begin() + static_cast<std::ptrdiff_t>(used_), size, 0u);
            single_[slot] =
                kSubTable | std::uint32_t{subBits[slot]} << 8 | static_cast<std::uint32_t>(used_) << 16;
            used_ += size;
        }
        assert(used_ <= kMaxTableEntries);
        // Fill from the lowest priority up, so that a code overwrites every code it outranks. All long
        // codes come before all short ones, and a short code that covers a slot hides the sub-table:
        // the walk would match the short code first.
        for (unsigned i = table.count; i-- > 0;) {
            const TableCode& c = sorted[i];
            if (c.length <= primaryBits_) continue;
            const unsigned extra = c.length - primaryBits_;
            const std::uint32_t pointer = single_[c.code >> extra];
            const unsigned width = (pointer >> 8) & 31;
            const std::size_t first =
                (pointer >> 16) + (std::size_t{c.code & ((1u << extra) - 1)} << (width - extra));
            std::fill_n(single_.begin() + static_cast<std::ptrdiff_t>(first),
                        std::size_t{1} << (width - extra), Entry(c.symbol, c.length, 1));
        }
        for (unsigned i = table.count; i-- > 0;) {
            const TableCode& c = sorted[i];
            if (c.length > primaryBits_) continue;
            const std::size_t first = std::size_t{c.code} << (primaryBits_ - c.length);
            std::fill_n(single_.begin() + static_cast<std::ptrdiff_t>(first),
                        std::size_t{1} << (primaryBits_ - c.length), Entry(c.symbol, c.length, 1));
        }
        // Several symbols per entry: after the first code, the next codes are read from the rest of the
        // same index bits. The winner at an index is decided by its own bits and by shorter or equal
        // codes only, so a code that lies wholly inside the known bits is the one the walk finds.
        const std::uint32_t mask = static_cast<std::uint32_t>(primary - 1);
        for (std::uint32_t x = 0; x < primary; ++x) {
            std::uint32_t e = single_[x];
            if (IsSubTable(e) || LengthOf(e) == 0) {
                multi_[x] = e;
                continue;
            }
            std::uint32_t symbols = e >> 8 & 0xFF;
            unsigned length = LengthOf(e);
            unsigned count = 1;
            while (count < 3 && length < primaryBits_) {
                std::uint32_t next = single_[(x << length) & mask];
                if (IsSubTable(next) || LengthOf(next) == 0 || length + LengthOf(next) > primaryBits_) break;
                symbols |= (next >> 8 & 0xFF) << (8 * count);
                length += LengthOf(next);
                ++count;
            }
            multi_[x] = Entry(symbols, length, count);
        }
    }

    // The entry for the code at the top of `bits` (left-aligned): one symbol, or none when its length
    // is 0.
    std::uint32_t FindOne(std::uint64_t bits) const { return Resolve(single_[Index(bits)], bits); }
    // The same, with up to three symbols where their codes fit in the primary index.
    std::uint32_t FindSome(std::uint64_t bits) const { return Resolve(multi_[Index(bits)], bits); }
    unsigned Longest() const { return longest_; }

private:
    std::size_t Index(std::uint64_t bits) const {
        return static_cast<std::size_t>(bits >> (64 - primaryBits_));
    }
    std::uint32_t Resolve(std::uint32_t e, std::uint64_t bits) const {
        if (IsSubTable(e)) [[unlikely]]
            e = single_[(e >> 16) +
                        static_cast<std::size_t>((bits << primaryBits_) >> (64 - ((e >> 8) & 31)))];
        return e;
    }

    std::array<std::uint32_t, kMaxTableEntries> single_;
    std::array<std::uint32_t, std::size_t{1} << kPrimaryBits> multi_;
    std::size_t used_ = 0;
    unsigned primaryBits_ = 0;
    unsigned longest_ = 0;
};

// Decodes `out.size()` symbols from `stream` into `out`, which must be followed by 4 bytes of slack. The fast
// loop runs while eight whole bytes remain, so its refills read only real bytes and its three codes per
// refill never pass the end; the tail refills byte by byte with zeros past the end and checks every code
// against the end.
std::optional<PieceFailure> DecodeStream(const LookupTable& table, std::span<const std::uint8_t> stream,
                                         std::size_t streamStart, std::span<std::uint8_t> out) {
    const std::uint8_t* in = stream.data();
    const std::size_t avail = stream.size();
    const std::uint64_t availBits = std::uint64_t{avail} * 8;
    const std::size_t n = out.size();
    std::uint64_t buf = 0;  // left-aligned; the bits below `bits` are the stream's next bits or zeros
    unsigned bits = 0;
    std::size_t pos = 0;  // bytes taken into the buffer
    std::size_t produced = 0;

    auto failAt = [&](std::uint64_t consumed, PieceError error) {
        return PieceFailure{error, streamStart + consumed / 8, static_cast<unsigned>(7 - consumed % 8),
                            produced, n};
    };
    auto noMatch = [&]() {
        std::uint64_t consumed = std::uint64_t{pos} * 8 - bits;
        // The walk reads up to the longest length before it gives up.
        return failAt(consumed, consumed + table.Longest() > availBits ? PieceError::CodeStreamTruncated
                                                                       : PieceError::NoMatchingCode);
    };

    // The fast loop stores four bytes per lookup and keeps nine symbols of room for its three lookups.
    std::uint8_t* const o = out.data();
#define PIECE_DECODE_SOME()                                         \
    do {                                                            \
        const std::uint32_t e = table.FindSome(buf);                \
        PIECE_CHECK(e != 0, noMatch());                             \
        const std::uint32_t symbols = e >> 8;                       \
        std::memcpy(o + produced, &symbols, 4); /* little-endian */ \
        produced += CountOf(e);                                     \
        buf <<= (e & 63);                                           \
        bits -= LengthOf(e);                                        \
    } while (0)

    while (n - produced >= 9 && avail - pos >= 8) {
        buf |= LoadBe64(in + pos) >> bits;
        pos += (63 - bits) >> 3;
        bits |= 56;
        PIECE_DECODE_SOME();
        PIECE_DECODE_SOME();
        PIECE_DECODE_SOME();
    }
    while (produced < n) {
        for (; bits <= 56; bits += 8, ++pos)
            buf |= std::uint64_t{pos < avail ? in[pos] : std::uint8_t{0}} << (56 - bits);
        const std::uint64_t before = std::uint64_t{pos} * 8 - bits;
        const std::uint32_t e = table.FindOne(buf);
        PIECE_CHECK(e != 0, noMatch());
        o[produced++] = static_cast<std::uint8_t>(e >> 8);
        buf <<= LengthOf(e);
        bits -= LengthOf(e);
        PIECE_CHECK(std::uint64_t{pos} * 8 - bits <= availBits,
                    failAt(before, PieceError::CodeStreamTruncated));
    }
#undef PIECE_DECODE_SOME
    return std::nullopt;
}

}  // namespace

namespace piece_detail {

std::optional<PieceFailure> HuffmanStage(std::span<const std::uint8_t> piece, UninitializedBytes& out) {
    CodeTable table;
    if (auto failure = ReadCodeTable(piece, table)) return failure;
    const std::size_t at = table.streamStart;
    constexpr std::size_t kN = piece_format::kStreamLengthBytes;
    static_assert(kN == 4, "N is read as one 32-bit value");
    PIECE_CHECK(piece.size() >= at && piece.size() - at >= kN, PieceError::LengthTruncated, at, 7, 0,
                piece.size());
    const std::uint32_t n = LoadLe32(piece.data() + at);
    PIECE_CHECK(n <= kLzStreamLimit, PieceError::LengthTooLarge, at, 7, n, kLzStreamLimit);
    if (n == 0) {
        out.Resize(0);
        return std::nullopt;
    }
    PIECE_CHECK(table.count > 0, PieceError::EmptyTable, at, 7, n);
    const std::span<const std::uint8_t> stream = piece.subspan(at + kN);
    // Every code is at least one bit long: refuse before allocating for what cannot fit.
    PIECE_CHECK(n <= std::uint64_t{stream.size()} * 8, PieceError::CodeStreamTooShort, at + kN, 7, n,
                std::uint64_t{stream.size()} * 8);
    PIECE_CHECK(out.Resize(n), PieceError::OutOfMemory, at, 7, n);
    static_assert(UninitializedBytes::kSlack >= 4, "the fast loop stores four bytes per lookup");
    return DecodeStream(LookupTable(table), stream, at + kN, out.Span());
}

}  // namespace piece_detail

PieceResult HuffmanDecode(std::span<const std::uint8_t> piece) {
    piece_detail::UninitializedBytes lz;
    if (auto failure = piece_detail::HuffmanStage(piece, lz)) return PieceResult::Failed(*failure);
    return piece_detail::Yield(lz.Span());
}
