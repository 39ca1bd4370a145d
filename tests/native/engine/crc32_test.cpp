#include "engine/crc32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

namespace {

std::vector<unsigned char> Bytes(std::size_t n, std::uint32_t seed) {
    std::vector<unsigned char> v(n);
    for (auto& b : v) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<unsigned char>(seed >> 24);
    }
    return v;
}

TEST(Crc32, KnownValues) {
    EXPECT_EQ(Crc32("", 0), 0u);
    EXPECT_EQ(Crc32("abc", 3), 0x352441C2u);
    EXPECT_EQ(Crc32("123456789", 9), 0xCBF43926u);
}

// Every length around the folding thresholds (16-byte lanes, 64-byte blocks, the 1 KiB from which a
// head is taken up to a 64-byte boundary) and every alignment of the start within a cache line,
// against zlib; both the dispatching and the portable path.
TEST(Crc32, MatchesZlibAtEveryLengthAndAlignment) {
    std::vector<unsigned char> data = Bytes(4096 + 64, 7);
    for (std::size_t offset = 0; offset < 64; ++offset) {
        for (std::size_t n :
             {0,   1,   7,   8,   15,  16,  17,  63,   64,   65,   79,   80,   127,  128,  129,  255, 256,
              257, 271, 319, 320, 511, 512, 575, 1000, 1023, 1024, 1025, 1087, 1088, 1343, 1344, 4096}) {
            uLong expected = crc32(0, data.data() + offset, static_cast<uInt>(n));
            ASSERT_EQ(Crc32(data.data() + offset, n), expected) << "offset " << offset << " length " << n;
            for (Crc32Path path : {Crc32Path::Slicing, Crc32Path::Clmul, Crc32Path::Vpclmul})
                ASSERT_EQ(Crc32UpdateVia(path, 0, data.data() + offset, n), expected)
                    << "path " << static_cast<int>(path) << " offset " << offset << " length " << n;
        }
    }
}

TEST(Crc32, ContinuesAcrossPiecesLikeZlib) {
    std::vector<unsigned char> data = Bytes(100000, 99);
    std::uint32_t crc = 0;
    std::size_t pos = 0;
    for (std::size_t step : {3, 64, 8192, 1, 777, 20000}) {
        crc = Crc32Update(crc, data.data() + pos, step);
        pos += step;
    }
    crc = Crc32Update(crc, data.data() + pos, data.size() - pos);
    EXPECT_EQ(crc, crc32(0, data.data(), static_cast<uInt>(data.size())));
}

}  // namespace
