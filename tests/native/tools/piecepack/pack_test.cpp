// The piece encoder: every piece it makes unpacks to its input (checked by the engine's decoder and by
// the reference walk), and its Huffman codes respect the 16-bit limit.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <random>

#include "engine/unpack.h"
#include "tools/piecewalk/reference_walk.h"
#include "tools/piecepack/piece_encoder.h"

namespace {

using Buffer = std::vector<std::uint8_t>;

// The fixed seed makes every run build the same pseudo-text from the word list, which is then cut
// to exactly n bytes.
Buffer Text(std::size_t n) {
    static const char* words[] = {"the ",       "file ",        "of ",      "release ",    "patch ",
                                  "installer ", "and ",         "a ",       "dictionary ", "word ",
                                  "\r\n",       "translation ", "product ", "is ",         "new "};
    std::mt19937 rng(5);
    Buffer b;
    while (b.size() < n) {
        const char* w = words[rng() % (sizeof words / sizeof words[0])];
        b.insert(b.end(), w, w + std::strlen(w));
    }
    b.resize(n);
    return b;
}

// Each byte is the low byte of one generator output, which gives data with next to no redundancy;
// the same seed always gives the same bytes.
Buffer Noise(std::size_t n, std::uint32_t seed) {
    std::mt19937 rng(seed);
    Buffer b(n);
    for (auto& x : b) x = static_cast<std::uint8_t>(rng());
    return b;
}

// Structured binary: runs of zeros, repeated records, and noise, like an executable's sections.
Buffer Binary(std::size_t n) {
    // Each step picks one of four kinds. Case 0 adds a run of up to 599 zeros, and case 1 repeats
    // an 8 to 31 byte record 20 times. The default, reached from two of the four values, adds up
    // to 299 noise bytes.
    std::mt19937 rng(11);
    Buffer b;
    while (b.size() < n) {
        switch (rng() % 4) {
            case 0: b.insert(b.end(), rng() % 600, 0); break;
            case 1: {
                // Record seeds come from only 40 values, so records with a common prefix can recur
                // far apart in the buffer.
                Buffer r = Noise(8 + rng() % 24, static_cast<std::uint32_t>(rng() % 40));
                for (int k = 0; k < 20; ++k) b.insert(b.end(), r.begin(), r.end());
                break;
            }
            default: {
                Buffer r = Noise(rng() % 300, static_cast<std::uint32_t>(rng()));
                b.insert(b.end(), r.begin(), r.end());
            }
        }
    }
    b.resize(n);
    return b;
}

// Each case is packed, then decoded by the engine, then also walked by the reference walk; both
// must give back the input exactly.
TEST(PackPiece, RoundTripsThroughTheDecoderAndTheWalk) {
    struct Case {
        const char* what;
        Buffer data;
    } cases[] = {
        {"empty", {}},
        {"one byte", {0x42}},
        {"two bytes", {0x00, 0xFF}},
        {"one repeated byte", Buffer(100000, 0xAA)},
        {"every byte value once",
         [] {
             Buffer b(256);
             for (unsigned i = 0; i < 256; ++i) b[i] = static_cast<std::uint8_t>(i);
             return b;
         }()},
        {"noise (literal runs of 128)", Noise(70000, 1)},
        {"text", Text(200000)},
        {"structured binary", Binary(300000)},
        {"a whole piece", Binary(kPieceLimit)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Buffer piece = piecepack::PackPiece(c.data);
        PieceResult r = UnpackPiece(piece);
        // On failure, the decoder's failure code is turned into readable text for the report.
        ASSERT_TRUE(r) << DescribePieceFailure(r.failure);
        ASSERT_EQ(r.bytes, c.data);
        // Only inputs up to 300000 bytes also go through the reference walk, so the whole-piece
        // case is checked by the decoder alone.
        if (c.data.size() <= 300000) {
            std::optional<Buffer> walk = test_support::UnpackWalk(piece);
            ASSERT_TRUE(walk);
            ASSERT_EQ(*walk, c.data);
        }
    }
}

// The encoder earns its keep: redundant data shrinks well, noise barely grows.
TEST(PackPiece, SizeIsInTheRangeOfDeflate) {
    // The packed size must stay under 1.6 times what zlib's compress2 reaches at level 9, its
    // strongest setting.
    for (const Buffer& data : {Text(500000), Binary(500000)}) {
        // compressBound gives the worst-case output size; compress2 then overwrites zsize with the
        // length it actually wrote.
        uLongf zsize = compressBound(static_cast<uLong>(data.size()));
        Buffer z(zsize);
        ASSERT_EQ(compress2(z.data(), &zsize, data.data(), static_cast<uLong>(data.size()), 9), Z_OK);
        Buffer piece = piecepack::PackPiece(data);
        EXPECT_LT(static_cast<double>(piece.size()), 1.6 * static_cast<double>(zsize));
    }
    Buffer noise = Noise(100000, 3);
    // For 100000 noise bytes the bound is 100000 + 1562 + 1024 = 102586 bytes.
    EXPECT_LT(piecepack::PackPiece(noise).size(), noise.size() + noise.size() / 64 + 1024);
}

// The Kraft sum adds 2^-length over every symbol that has a code. It is exactly 1 for a complete
// prefix code and 0 when no symbol has one.
double KraftSum(const std::array<std::uint8_t, 256>& lengths) {
    double sum = 0;
    for (std::uint8_t l : lengths)
        if (l) sum += std::ldexp(1.0, -l);
    return sum;
}

TEST(LimitedCodeLengths, RespectsTheLimitAndStaysComplete) {
    std::array<std::uint64_t, 256> counts{};
    // Fibonacci counts: an unlimited Huffman code would be 40 deep.
    std::uint64_t a = 1, b = 1;
    for (int s = 0; s < 40; ++s) {
        counts[s] = a;
        std::uint64_t c = a + b;
        a = b;
        b = c;
    }
    // Even the limit of 6 leaves room for all 40 symbols, since 2^6 = 64 codes of that length
    // exist.
    for (unsigned limit : {16u, 12u, 6u}) {
        std::array<std::uint8_t, 256> lengths = piecepack::LimitedCodeLengths(counts, limit);
        for (int s = 0; s < 256; ++s) {
            if (counts[s] == 0) {
                EXPECT_EQ(lengths[s], 0) << s;
            } else {
                EXPECT_GE(lengths[s], 1) << s;
                EXPECT_LE(lengths[s], limit) << s;
            }
        }
        // With lengths of at most 16 bits every term is an exact power of two, so an exact double
        // comparison is sound.
        EXPECT_DOUBLE_EQ(KraftSum(lengths), 1.0);
    }
}

TEST(LimitedCodeLengths, MatchesHuffmanWhenTheLimitDoesNotBind) {
    // Counts 1, 1, 2, 4: Huffman gives 3, 3, 2, 1 bits.
    std::array<std::uint64_t, 256> counts{};
    counts['a'] = 1;
    counts['b'] = 1;
    counts['c'] = 2;
    counts['d'] = 4;
    // The limit is left at its default. Huffman merges 1+1 into 2, then 2+2 into 4, then 4+4; that
    // puts a and b at depth 3, c at 2 and d at 1, and 1/8+1/8+1/4+1/2 = 1.
    std::array<std::uint8_t, 256> lengths = piecepack::LimitedCodeLengths(counts);
    EXPECT_EQ(lengths['a'], 3);
    EXPECT_EQ(lengths['b'], 3);
    EXPECT_EQ(lengths['c'], 2);
    EXPECT_EQ(lengths['d'], 1);

    std::array<std::uint64_t, 256> one{};
    one[7] = 1000;
    // A lone symbol's code sums to 1/2, so completeness is not asked of a single symbol.
    EXPECT_EQ(piecepack::LimitedCodeLengths(one)[7], 1);  // a lone symbol still takes a bit
    // With every count zero, no symbol gets a length and the sum is 0.
    EXPECT_EQ(KraftSum(piecepack::LimitedCodeLengths({})), 0.0);
}

TEST(LimitedCodeLengths, AllSymbolsWithEqualCountsTakeEightBits) {
    std::array<std::uint64_t, 256> counts;
    counts.fill(9);
    std::array<std::uint8_t, 256> lengths = piecepack::LimitedCodeLengths(counts);
    // Equal counts give a balanced tree: 256 codes of 8 bits, and 256 × 2^-8 = 1.
    for (std::uint8_t l : lengths) EXPECT_EQ(l, 8);
}

}  // namespace
