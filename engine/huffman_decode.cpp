// The Huffman stage of a piece.
//
// Layout (bits most significant first, bytes ascending):
//   code table   for each symbol 0..255: a presence bit; if set, a 4-bit length L (0 means 16) and
//                the L-bit code of the symbol
//   padding      to the next byte boundary (none when the table ends on one)
//   N            4 bytes little-endian: the number of symbols that follow
//   code stream  N codes back to back; the bits after the last code are ignored
// The codes travel as they are: nothing canonical is assumed, codes of different lengths may share a
// numeric value, and the table need not be prefix-free. The symbol at a position is the first table
// entry, in order of (length, symbol), whose code equals the bits there; so of overlapping codes the
// shortest wins and of equal codes the lowest symbol. That is exactly what a linear walk of the sorted
// table does, and what the lookup table below is built to answer in one or two probes.
//
// Lookup: a primary table indexed by the next min(11, longest) bits, and for every primary slot that
// only longer codes start in, a sub-table indexed by as many further bits as the longest of them needs.
// Worst case 2^11 + 256 * 2^5 entries. The bit buffer holds 56..63 bits after a refill, enough for three
// 16-bit codes.
#include <algorithm>
#include <array>
#include <cassert>
#include <vector>

#include "engine/piece_check.h"
#include "engine/unpack_internal.h"

namespace {

using piece_bytes::LoadBe64;
using piece_bytes::LoadLe32;

constexpr unsigned kSymbols = 256;
constexpr unsigned kMaxCodeLength = 16;
constexpr unsigned kPrimaryBits = 11;
constexpr std::size_t kMaxTableEntries =
    (std::size_t{1} << kPrimaryBits) + kSymbols * (std::size_t{1} << (kMaxCodeLength - kPrimaryBits));
static_assert(kMaxTableEntries <= 0x10000, "sub-table starts are held in 16 bits");

// Lookup entry: bits 0-7 symbol, bits 8-12 code length (0: no code matches these bits); with
// kSubTable set, bits 8-12 are the sub-table's index width and bits 16-31 its start.
constexpr std::uint32_t kSubTable = 1u << 13;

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
        PIECE_CHECK(bit + 4 <= totalBits, PieceError::TableTruncated, bit / 8, 7, symbol, piece.size());
        unsigned length = take(4);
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
        used_ = std::size_t{1} << primaryBits_;
        std::fill_n(entries_.begin(), used_, 0u);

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
        for (std::size_t slot = 0; slot < (std::size_t{1} << primaryBits_); ++slot) {
            if (subBits[slot] == 0) continue;
            auto start = static_cast<std::uint32_t>(used_);
            std::fill_n(entries_.begin() + static_cast<std::ptrdiff_t>(used_),
                        std::size_t{1} << subBits[slot], 0u);
            used_ += std::size_t{1} << subBits[slot];
            entries_[slot] = kSubTable | std::uint32_t{subBits[slot]} << 8 | start << 16;
        }
        assert(used_ <= kMaxTableEntries);
        // Fill from the lowest priority up, so that a code overwrites every code it outranks. All long
        // codes come before all short ones, and a short code that covers a slot hides the sub-table:
        // the walk would match the short code first.
        for (unsigned i = table.count; i-- > 0;) {
            const TableCode& c = sorted[i];
            if (c.length <= primaryBits_) continue;
            unsigned extra = c.length - primaryBits_;
            std::uint32_t pointer = entries_[c.code >> extra];
            unsigned width = (pointer >> 8) & 31;
            std::size_t first =
                (pointer >> 16) + (std::size_t{c.code & ((1u << extra) - 1)} << (width - extra));
            std::fill_n(entries_.begin() + static_cast<std::ptrdiff_t>(first),
                        std::size_t{1} << (width - extra), Direct(c));
        }
        for (unsigned i = table.count; i-- > 0;) {
            const TableCode& c = sorted[i];
            if (c.length > primaryBits_) continue;
            std::size_t first = std::size_t{c.code} << (primaryBits_ - c.length);
            std::fill_n(entries_.begin() + static_cast<std::ptrdiff_t>(first),
                        std::size_t{1} << (primaryBits_ - c.length), Direct(c));
        }
    }

    // The entry for the code at the top of `bits` (left-aligned); its length is 0 when none matches.
    std::uint32_t Find(std::uint64_t bits) const {
        std::uint32_t e = entries_[static_cast<std::size_t>(bits >> (64 - primaryBits_))];
        if (e & kSubTable) [[unlikely]]
            e = entries_[(e >> 16) +
                         static_cast<std::size_t>((bits << primaryBits_) >> (64 - ((e >> 8) & 31)))];
        return e;
    }
    unsigned Longest() const { return longest_; }

private:
    static std::uint32_t Direct(const TableCode& c) { return c.symbol | c.length << 8; }

    std::array<std::uint32_t, kMaxTableEntries> entries_;
    std::size_t used_ = 0;
    unsigned primaryBits_ = 0;
    unsigned longest_ = 0;
};

// Decodes `out.size()` symbols from `stream`. The fast loop runs while eight whole bytes remain, so its
// refills read only real bytes and its three codes per refill never pass the end; the tail refills
// byte by byte with zeros past the end and checks every code against the end.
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

#define PIECE_DECODE_ONE()                              \
    do {                                                \
        std::uint32_t e = table.Find(buf);              \
        unsigned len = (e >> 8) & 31;                   \
        PIECE_CHECK(len != 0, noMatch());               \
        out[produced++] = static_cast<std::uint8_t>(e); \
        buf <<= len;                                    \
        bits -= len;                                    \
    } while (0)

    while (n - produced >= 3 && avail - pos >= 8) {
        buf |= LoadBe64(in + pos) >> bits;
        pos += (63 - bits) >> 3;
        bits |= 56;
        PIECE_DECODE_ONE();
        PIECE_DECODE_ONE();
        PIECE_DECODE_ONE();
    }
    while (produced < n) {
        for (; bits <= 56; bits += 8, ++pos)
            buf |= std::uint64_t{pos < avail ? in[pos] : std::uint8_t{0}} << (56 - bits);
        std::uint64_t before = std::uint64_t{pos} * 8 - bits;
        PIECE_DECODE_ONE();
        PIECE_CHECK(std::uint64_t{pos} * 8 - bits <= availBits,
                    failAt(before, PieceError::CodeStreamTruncated));
    }
#undef PIECE_DECODE_ONE
    return std::nullopt;
}

}  // namespace

namespace piece_detail {

std::optional<PieceFailure> HuffmanStage(std::span<const std::uint8_t> piece, UninitializedBytes& out) {
    CodeTable table;
    if (auto failure = ReadCodeTable(piece, table)) return failure;
    const std::size_t at = table.streamStart;
    PIECE_CHECK(piece.size() >= at && piece.size() - at >= 4, PieceError::LengthTruncated, at, 7, 0,
                piece.size());
    const std::uint32_t n = LoadLe32(piece.data() + at);
    PIECE_CHECK(n <= kLzStreamLimit, PieceError::LengthTooLarge, at, 7, n, kLzStreamLimit);
    PIECE_CHECK(out.Resize(n), PieceError::OutOfMemory, at, 7, n);
    if (n == 0) return std::nullopt;
    PIECE_CHECK(table.count > 0, PieceError::EmptyTable, at, 7, n);
    const std::span<const std::uint8_t> stream = piece.subspan(at + 4);
    // Every code is at least one bit long: refuse before decoding what cannot fit.
    PIECE_CHECK(n <= std::uint64_t{stream.size()} * 8, PieceError::CodeStreamTooShort, at + 4, 7, n,
                std::uint64_t{stream.size()} * 8);
    return DecodeStream(LookupTable(table), stream, at + 4, out.Span());
}

}  // namespace piece_detail

PieceResult HuffmanDecode(std::span<const std::uint8_t> piece) {
    piece_detail::UninitializedBytes lz;
    if (auto failure = piece_detail::HuffmanStage(piece, lz)) return PieceResult::Failed(*failure);
    return piece_detail::Yield(lz.Span());
}
