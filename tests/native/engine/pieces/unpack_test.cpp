// The piece decoder against hand-built pieces and against the reference walk.
#include "engine/unpack.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "piece_builder.h"
#include "tools/piecewalk/reference_walk.h"

namespace {

using test_support::Bits;
using test_support::Bytes;
using test_support::Code;
using test_support::Piece;
using Buffer = std::vector<std::uint8_t>;

// The table decoder and the walk agree: both reject, or both yield the same bytes.
void ExpectSameAsWalk(const Buffer& piece) {
    // Acceptance is compared first. Bytes are compared only when both sides accept. On a mismatch
    // the message names the walk's rejection when the decoder accepted, and otherwise describes
    // the decoder's own failure.
    PieceResult fast = HuffmanDecode(piece);
    std::optional<Buffer> walk = test_support::HuffmanWalk(piece);
    ASSERT_EQ(bool(fast), walk.has_value()) << (fast ? "walk rejects" : DescribePieceFailure(fast.failure));
    if (walk) {
        ASSERT_EQ(fast.bytes, *walk);
    }
    // The same check runs again on the full two-stage unpack against its walk. A piece whose
    // Huffman stage both sides agree on may still be rejected by the LZ stage that follows.
    PieceResult whole = UnpackPiece(piece);
    std::optional<Buffer> wholeWalk = test_support::UnpackWalk(piece);
    ASSERT_EQ(bool(whole), wholeWalk.has_value())
        << (whole ? "walk rejects" : DescribePieceFailure(whole.failure));
    if (wholeWalk) {
        ASSERT_EQ(whole.bytes, *wholeWalk);
    }
}

// Checks the LZ stage alone: the same accept/reject agreement as above, then byte equality when
// both accept.
void ExpectLzSameAsWalk(const Buffer& lz) {
    PieceResult fast = LzExpand(lz);
    std::optional<Buffer> walk = test_support::LzWalk(lz);
    ASSERT_EQ(bool(fast), walk.has_value()) << (fast ? "walk rejects" : DescribePieceFailure(fast.failure));
    if (walk) {
        ASSERT_EQ(fast.bytes, *walk);
    }
}

// Joins the parts in the order given, so a test can build a piece from a prefix, a header and a
// stream.
Buffer Concat(std::initializer_list<Buffer> parts) {
    Buffer all;
    for (const Buffer& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The output is not periodic at 256. Byte i is (i*7 + i/256) mod 256, so byte 1 is 7 and byte 256
// is 1, not 0. This keeps a wrong back-reference distance from landing on equal bytes by chance.
Buffer Counting(std::size_t n) {
    Buffer b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    return b;
}

// Literal runs that output `data`.
Buffer LiteralRuns(const Buffer& data) {
    // Splits the data into runs of at most 128 bytes, each with the header 0x80 + run - 1. For
    // example, 300 bytes become runs of 128, 128 and 44 with headers 0xFF, 0xFF and 0xAB. This
    // adds one header byte per started 128 bytes of input.
    Buffer lz;
    for (std::size_t i = 0; i < data.size(); i += 128) {
        std::size_t run = std::min<std::size_t>(128, data.size() - i);
        lz.push_back(static_cast<std::uint8_t>(0x80 + run - 1));
        lz.insert(lz.end(), data.begin() + static_cast<std::ptrdiff_t>(i),
                  data.begin() + static_cast<std::ptrdiff_t>(i + run));
    }
    return lz;
}

// ---------------------------------------------------------------------------------------------
// The LZ stage

TEST(LzExpand, WellFormedStreams) {
    // 4095 bytes of history is just enough for the farthest distance the two-byte back-reference
    // can encode (low nibble and next byte give 0xFFF).
    const Buffer first4095 = Counting(4095);
    struct Case {
        const char* what;
        Buffer lz;
        Buffer expected;
    } cases[] = {
        {"empty stream", {}, {}},
        {"run of three, then length 4 at distance 3 overlapping its own output",
         {0x82, 'a', 'b', 'c', 0x10, 0x03},
         Bytes("abcabca")},
        {"0xFF copies 128 bytes", Concat({{0xFF}, Counting(128)}), Counting(128)},
        {"distance 1 repeats the last byte three times", {0x80, 'x', 0x00, 0x01}, Bytes("xxxx")},
        {"distance 1 length 10", {0x80, 'x', 0x70, 0x01}, Bytes("xxxxxxxxxxx")},
        {"0x7F 0xFF copies ten bytes from 4095 back", Concat({LiteralRuns(first4095), {0x7F, 0xFF}}),
         Concat({first4095, Buffer(first4095.begin(), first4095.begin() + 10)})},
    };
    // Each stream must give the listed bytes and must also agree with the walk, so a walk defect
    // cannot hide a decoder defect.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PieceResult r = LzExpand(c.lz);
        ASSERT_TRUE(r) << DescribePieceFailure(r.failure);
        EXPECT_EQ(r.bytes, c.expected);
        ExpectLzSameAsWalk(c.lz);
    }
}

// Every distance class of the wide copies (fill, byte loop, two 8-byte copies, one 16-byte copy) and
// every length, each right after the history and in a long stream, against the walk.
TEST(LzExpand, EveryDistanceAndLengthMatchesTheWalk) {
    // 300 bytes of output come first, so every distance up to 40 is valid from the first
    // back-reference on.
    const Buffer history = LiteralRuns(Counting(300));
    for (unsigned distance = 1; distance <= 40; ++distance) {
        for (unsigned length = 3; length <= 10; ++length) {
            // A back-reference token carries length - 3 in its high nibble and the top bits of the
            // distance in its low nibble; the next byte holds the low eight bits. For length 5 and
            // distance 40 that is 0x20 then 0x28. Each copy is followed by a two-byte literal run
            // (0x81 'p' 'q'), so ten copies appear at shifting output positions.
            auto c = static_cast<std::uint8_t>((length - 3) << 4 | distance >> 8);
            auto d = static_cast<std::uint8_t>(distance & 0xFF);
            Buffer lz = history;
            for (int k = 0; k < 10; ++k) lz.insert(lz.end(), {c, d, 0x81, 'p', 'q'});
            SCOPED_TRACE(testing::Message() << "distance " << distance << " length " << length);
            ExpectLzSameAsWalk(lz);
        }
    }
}

// An output of exactly kPieceLimit bytes is accepted, whether it ends with a literal run or with a
// back-reference.
TEST(LzExpand, TheOutputLimitIsExact) {
    const Buffer full = LiteralRuns(Buffer(kPieceLimit, 'z'));
    PieceResult r = LzExpand(full);
    ASSERT_TRUE(r) << DescribePieceFailure(r.failure);
    EXPECT_EQ(r.bytes.size(), static_cast<std::size_t>(kPieceLimit));

    // The literals stop three short of the limit. The final 0x00 0x01 copies three bytes from
    // distance 1, filling the output exactly to the limit.
    Buffer nearlyFull = LiteralRuns(Buffer(kPieceLimit - 3, 'z'));
    nearlyFull.insert(nearlyFull.end(), {0x00, 0x01});  // exactly reaches the limit
    EXPECT_TRUE(LzExpand(nearlyFull));
}

// The offset is the input byte at which the failing token, table entry, length field or code
// begins, not where reading stopped.
struct Rejection {
    const char* what;
    Buffer input;
    PieceError error;
    std::uint64_t offset;
};

TEST(LzExpand, MalformedStreamsAreRejectedWhereTheyGoWrong) {
    // The 4094-byte history needs 32 run headers (31 full runs and one of 126 bytes). The failing
    // token therefore sits at 4094 + 32. nearlyFull stops two short of the limit, so a three-byte
    // copy overshoots it by one.
    const Buffer full = LiteralRuns(Buffer(kPieceLimit, 'z'));
    Buffer nearlyFull = LiteralRuns(Buffer(kPieceLimit - 2, 'z'));
    const Rejection cases[] = {
        {"literal run past the end", {0x85, 'a', 'b'}, PieceError::LiteralRunTruncated, 0},
        {"literal run past the end after a good token",
         {0x80, 'a', 0x83, 'b'},
         PieceError::LiteralRunTruncated,
         2},
        {"back-reference without its distance byte", {0x80, 'a', 0x10}, PieceError::DistanceMissing, 2},
        {"distance 0", {0x80, 'a', 0x00, 0x00}, PieceError::ZeroDistance, 2},
        {"distance before the start", {0x80, 'a', 0x00, 0x02}, PieceError::DistanceTooFar, 2},
        {"back-reference with nothing output", {0x00, 0x01}, PieceError::DistanceTooFar, 0},
        {"distance 4095 with 4094 bytes output", Concat({LiteralRuns(Counting(4094)), {0x7F, 0xFF}}),
         PieceError::DistanceTooFar, 4094 + 32},
        {"one literal past the limit", Concat({full, {0x80, 'x'}}), PieceError::OutputTooLarge, full.size()},
        {"back-reference past the limit", Concat({nearlyFull, {0x00, 0x01}}), PieceError::OutputTooLarge,
         nearlyFull.size()},
    };
    for (const Rejection& c : cases) {
        SCOPED_TRACE(c.what);
        PieceResult r = LzExpand(c.input);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.failure.error, c.error) << DescribePieceFailure(r.failure);
        EXPECT_EQ(r.failure.offset, c.offset) << DescribePieceFailure(r.failure);
        // Only the walk's rejection is checked, not its kind or place, since the walk returns no
        // failure.
        EXPECT_FALSE(test_support::LzWalk(c.input));
    }
}

// ---------------------------------------------------------------------------------------------
// The Huffman stage

// The 39-byte piece: symbol 0x41 with the 1-bit code 0, 0x80 with the 1-bit code 1, the table ending
// 2 bits into its last byte; N = 2; codes 1 then 0.
const Buffer kSmallestExample = Concat({Buffer(8, 0x00),
                                        {0x44},
                                        Buffer(7, 0x00),
                                        {0x04, 0x60},
                                        Buffer(16, 0x00),
                                        {0x02, 0x00, 0x00, 0x00},
                                        {0x80}});

TEST(HuffmanDecode, WellFormedPieces) {
    std::vector<std::uint8_t> all256;
    // The identity table spends 13 bits per symbol (flag, four-bit length, eight code bits). 256 *
    // 13 = 3328 bits is exactly 416 bytes, so N starts with no padding.
    for (unsigned s = 0; s < 256; ++s) all256.push_back(static_cast<std::uint8_t>(255 - s));
    // Complete and prefix-free, and every code has the numeric value 1: 1, 01, 001, 0001; plus 0000.
    const std::vector<Code> sharedValues = {
        {'a', 2, 0b01}, {'b', 4, 0b0001}, {'c', 1, 0b1}, {'d', 4, 0}, {'e', 3, 0b001}};
    // A 16-bit code travels with the length field 0.
    const std::vector<Code> sixteen = {{'A', 16, 0xABCD}, {'B', 1, 0}};
    struct Case {
        const char* what;
        Buffer piece;
        Buffer expected;
    } cases[] = {
        {"the 39-byte example", kSmallestExample, {0x80, 0x41}},
        {"a table of all 256 symbols ends on a byte boundary, N follows directly",
         Piece(test_support::IdentityCodes(), all256), all256},
        {"codes of different lengths with the same numeric value",
         Piece(sharedValues, Bytes("abcdeedcbaccc")), Bytes("abcdeedcbaccc")},
        {"length field 0 means 16", Piece(sixteen, Bytes("BAABA")), Bytes("BAABA")},
        {"N = 0 with an empty table", Concat({Buffer(32, 0), {0, 0, 0, 0}}), {}},
        {"bits after the last code are ignored", Concat({Piece(sixteen, Bytes("AB")), {0xFF, 0xFF}}),
         Bytes("AB")},
    };
    // A 16-bit length is written as 16 & 15 = 0 in the table, which the "sixteen" case relies on.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PieceResult r = HuffmanDecode(c.piece);
        ASSERT_TRUE(r) << DescribePieceFailure(r.failure);
        EXPECT_EQ(r.bytes, c.expected);
        ExpectSameAsWalk(c.piece);
    }
    // The Huffman output 0x80 0x41 is, to the LZ stage, a one-byte literal run holding 0x41.
    EXPECT_EQ(UnpackPiece(kSmallestExample).bytes, Buffer{0x41});
}

// Codes that are not prefix-free are decoded as the walk decodes them: the shortest matching code
// wins, and of equal codes the lowest symbol.
TEST(HuffmanDecode, OverlappingCodesDecodeAsTheWalk) {
    const std::vector<Code> overlapping = {
        {'a', 1, 0}, {'b', 2, 0b00}, {'c', 1, 1}, {'x', 3, 0b101}, {'y', 3, 0b101}};
    Bits stream = test_support::Table(overlapping);
    // With N = 4, "0", "1", "0", "0" already give four symbols: a, c, a, a. The trailing "101" is
    // never read.
    stream.Le32(4).Put(0b0, 1).Put(0b1, 1).Put(0b00, 2).Put(0b101, 3);
    PieceResult r = HuffmanDecode(stream.bytes());
    ASSERT_TRUE(r) << DescribePieceFailure(r.failure);
    EXPECT_EQ(r.bytes, Bytes("acaa"));  // "0" is a before b's "00"; "1" is c before x's "101"
    ExpectSameAsWalk(stream.bytes());

    // Equal codes of equal length: the lower symbol, also behind a sub-table (codes over 11 bits).
    const std::vector<Code> twins = {{'x', 14, 0x2AAA}, {'y', 14, 0x2AAA}, {'z', 1, 0}, {'w', 14, 0x3FFF}};
    // 0x2AAA as 14 bits starts with a 1, so it never collides with z's one-bit code 0. w is
    // fourteen 1 bits.
    Buffer piece = Piece(twins, Bytes("zxzw"));
    r = HuffmanDecode(piece);
    ASSERT_TRUE(r) << DescribePieceFailure(r.failure);
    EXPECT_EQ(r.bytes, Bytes("zxzw"));
    ExpectSameAsWalk(piece);
}

TEST(HuffmanDecode, MalformedPiecesAreRejectedWhereTheyGoWrong) {
    // Only 00 and 01 exist, so any code starting with a 1 matches nothing.
    const std::vector<Code> twoOfFour = {{'a', 2, 0b00}, {'b', 2, 0b01}};
    // The byte at which the code stream begins: the table, then the four-byte N.
    const std::size_t twoOfFourStream = test_support::Table(twoOfFour).bytes().size() + 4;
    const std::vector<Code> shortAndLong = {{'a', 1, 0}, {'b', 16, 0x8000}};
    // That is 416 + 4 = 420 for the identity table.
    const std::size_t identityStream = test_support::Table(test_support::IdentityCodes()).bytes().size() + 4;
    // 100 good codes, then "11" that matches nothing, then more: the bad code is met in the fast loop.
    Bits midway = test_support::Table(twoOfFour);
    midway.Le32(200);
    for (int k = 0; k < 100; ++k) midway.Put(0b01, 2);
    midway.Put(0b11, 2);
    for (int k = 0; k < 99; ++k) midway.Put(0b00, 2);
    // N = 17 with 16 bits left cannot fit, since every code takes at least one bit; it is refused
    // at the stream's start. The oversized N is 0x00400001 read little-endian and is reported at
    // its own first byte. In the last case two eight-bit codes are read, and the third would start
    // at stream byte 2.
    const Rejection cases[] = {
        {"empty piece", {}, PieceError::TableTruncated, 0},
        {"table cut after 248 absent symbols", Buffer(31, 0), PieceError::TableTruncated, 31},
        {"table cut inside a 16-bit code", {0x80, 0xFF}, PieceError::TableTruncated, 0},
        {"decoded length cut", Concat({Buffer(32, 0), {1, 0, 0}}), PieceError::LengthTruncated, 32},
        {"symbols to decode with an empty table", Concat({Buffer(32, 0), {5, 0, 0, 0}, {0xFF}}),
         PieceError::EmptyTable, 32},
        {"decoded length beyond any piece",
         Concat({test_support::Table(test_support::IdentityCodes()).bytes(), {0x01, 0x00, 0x40, 0x00}}),
         PieceError::LengthTooLarge, identityStream - 4},
        {"more symbols than bits",
         Concat({test_support::Table(test_support::IdentityCodes()).bytes(), {17, 0, 0, 0}, {1, 2}}),
         PieceError::CodeStreamTooShort, identityStream},
        {"bits that match no code",
         Concat({test_support::Table(twoOfFour).bytes(), {2, 0, 0, 0}, {0b00110000}}),
         PieceError::NoMatchingCode, twoOfFourStream},
        {"bits that match no code, met in the fast loop", midway.bytes(), PieceError::NoMatchingCode,
         twoOfFourStream + 25},
        {"a code runs past the end",
         Concat({test_support::Table(shortAndLong).bytes(), {2, 0, 0, 0}, {0b01000000}}),
         PieceError::CodeStreamTruncated, test_support::Table(shortAndLong).bytes().size() + 4},
        {"N codes need more bytes than the piece has",
         Concat({test_support::Table(test_support::IdentityCodes()).bytes(), {3, 0, 0, 0}, {1, 2}}),
         PieceError::CodeStreamTruncated, identityStream + 2},
    };
    // The full unpack must fail with the same error kind. Its offset is not compared.
    for (const Rejection& c : cases) {
        SCOPED_TRACE(c.what);
        PieceResult r = HuffmanDecode(c.input);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.failure.error, c.error) << DescribePieceFailure(r.failure);
        EXPECT_EQ(r.failure.offset, c.offset) << DescribePieceFailure(r.failure);
        EXPECT_FALSE(test_support::HuffmanWalk(c.input));
        PieceResult whole = UnpackPiece(c.input);
        ASSERT_FALSE(whole);
        EXPECT_EQ(whole.failure.error, c.error);
    }
}

// The reported offset 0 matches the position of the run header in the decoded bytes.
TEST(UnpackPiece, AnLzErrorBehindAGoodCodeStreamIsReported) {
    // The Huffman stage yields 0x80 alone: a literal run with no literal.
    Buffer piece = Piece(test_support::IdentityCodes(), {0x80});
    PieceResult r = UnpackPiece(piece);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.failure.error, PieceError::LiteralRunTruncated);
    EXPECT_EQ(r.failure.offset, 0u);
}

// The reusing form gives what the plain one gives, whatever the buffer held before.
TEST(UnpackPieceInto, ReusedBufferHoldsOnlyTheNewPiece) {
    // A success returns no failure, which is why ASSERT_FALSE marks the good calls. The 5000-byte
    // piece is decoded both before and after a smaller piece and a failed one, so stale bytes or a
    // stale size would show.
    const Buffer big = Piece(test_support::IdentityCodes(), LiteralRuns(Counting(5000)));
    const Buffer small = Piece(test_support::IdentityCodes(), {0x82, 'a', 'b', 'c', 0x10, 0x03});
    Buffer out;
    ASSERT_FALSE(UnpackPieceInto(big, out));
    EXPECT_EQ(out, Counting(5000));
    ASSERT_FALSE(UnpackPieceInto(small, out));
    EXPECT_EQ(out, Bytes("abcabca"));
    // Forty bytes fall far short of the 416-byte identity table.
    std::optional<PieceFailure> failure = UnpackPieceInto(Buffer(small.begin(), small.begin() + 40), out);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->error, PieceError::TableTruncated);
    ASSERT_FALSE(UnpackPieceInto(big, out));
    EXPECT_EQ(out, Counting(5000));
}

// The loop walks every PieceError value from 0 through OutOfMemory and requires each message to
// carry the offset 12345 and to differ from every other.
TEST(DescribePieceFailure, EveryRejectionSaysWhatAndWhere) {
    std::set<std::string> seen;
    for (int e = 0; e <= static_cast<int>(PieceError::OutOfMemory); ++e) {
        PieceFailure f{static_cast<PieceError>(e), 12345, 3, 77, 99};
        std::string text = DescribePieceFailure(f);
        EXPECT_NE(text.find("12345"), std::string::npos) << text;
        EXPECT_TRUE(seen.insert(text).second) << "same message twice: " << text;
    }
}

// ---------------------------------------------------------------------------------------------
// Random tables: arbitrary prefix-free codes (not canonical), random streams, and then damage.

// A random prefix-free code with `leaves` codes of at most 16 bits: split random leaves of a binary
// tree, then hand the leaves to random symbols.
std::vector<Code> RandomCode(std::mt19937& rng, unsigned leaves) {
    // Each entry is an open leaf, starting from the root of length 0. Splitting leaf k keeps its
    // 0-child in place and appends its 1-child. The leaves stay prefix-free and fill the whole
    // code space.
    std::vector<std::pair<std::uint32_t, unsigned>> open = {{0, 0}};  // (bits, length)
    while (open.size() < leaves) {
        std::size_t k = rng() % open.size();
        auto [bits, length] = open[k];
        // A leaf at 16 bits cannot be split. Another pick is tried, and the loop stops with fewer
        // leaves only if none is shorter.
        if (length == 16) {
            bool any = false;
            for (auto& o : open) any = any || o.second < 16;
            if (!any) break;
            continue;
        }
        open[k] = {bits << 1, length + 1};
        open.push_back({bits << 1 | 1, length + 1});
    }
    // With one leaf the root still has length 0, so it is given the one-bit code 0.
    if (open.size() == 1) open[0] = {0, 1};  // a lone symbol still needs one bit
    std::vector<unsigned> symbols(256);
    for (unsigned s = 0; s < 256; ++s) symbols[s] = s;
    // After shuffling, leaf i goes to symbols[i]. This gives every code a distinct, random symbol,
    // so table order and code order differ.
    std::shuffle(symbols.begin(), symbols.end(), rng);
    std::vector<Code> codes;
    for (std::size_t i = 0; i < open.size(); ++i)
        codes.push_back({static_cast<std::uint8_t>(symbols[i]), open[i].second, open[i].first});
    return codes;
}

TEST(HuffmanDecode, RandomCodesMatchTheWalkAndSurviveDamage) {
    // A fixed seed makes each run see the same 300 rounds, so a failing round can be replayed.
    std::mt19937 rng(20240611);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        // Between 1 and 256 codes, and 0 to 2999 symbols below.
        std::vector<Code> codes = RandomCode(rng, 1 + rng() % 256);
        Buffer symbols(rng() % 3000);
        // Skewed towards the first codes, so that short and long codes both occur.
        for (auto& s : symbols)
            s = codes[std::min<std::size_t>(codes.size() - 1, rng() % (1 + rng() % codes.size()))].symbol;
        Buffer piece = Piece(codes, symbols);
        PieceResult r = HuffmanDecode(piece);
        ASSERT_TRUE(r) << DescribePieceFailure(r.failure);
        ASSERT_EQ(r.bytes, symbols);
        ExpectSameAsWalk(piece);

        // A random prefix of the piece, from empty to whole. Only agreement with the walk is
        // required, since some cuts still decode.
        Buffer cut(piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(rng() % (piece.size() + 1)));
        ExpectSameAsWalk(cut);
        // Three random bit flips, possibly on the same bit. As with the cut, the decoder need only
        // agree with the walk.
        Buffer flipped = piece;
        for (int k = 0; k < 3; ++k)
            flipped[rng() % flipped.size()] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
        ExpectSameAsWalk(flipped);
    }
}

}  // namespace
