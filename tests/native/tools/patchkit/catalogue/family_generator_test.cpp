// The sample family's release files: repeatable, of the described sizes, shaped and compressible
// like real files of their kinds, older releases derived from the same base.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

#include "native/support/family_files.h"
#include "tools/patchkit/family_content.h"

namespace {

using patchkit::Bytes;
using patchkit::FileKind;
using test_support::Family;

std::uint32_t U32(const Bytes& b, std::size_t at) {
    return b.at(at) | b.at(at + 1) << 8 | b.at(at + 2) << 16 | static_cast<std::uint32_t>(b.at(at + 3)) << 24;
}
std::uint16_t U16(const Bytes& b, std::size_t at) {
    return static_cast<std::uint16_t>(b.at(at) | b.at(at + 1) << 8);
}

bool StartsWith(const Bytes& b, std::string_view magic) {
    return b.size() >= magic.size() && std::memcmp(b.data(), magic.data(), magic.size()) == 0;
}

std::size_t Deflated(const Bytes& b, std::size_t from, std::size_t count) {
    uLongf size = compressBound(static_cast<uLong>(count));
    Bytes out(size);
    EXPECT_EQ(compress2(out.data(), &size, b.data() + from, static_cast<uLong>(count), 6), Z_OK);
    return size;
}

// The build's family folder holds exactly what the generator makes now, in this process: the
// generator depends on nothing but the description.
TEST(FamilyGenerator, TheBuildsFamilyFolderIsWhatTheGeneratorMakes) {
    for (const patchkit::FamilyEntry& e : Family().entries) {
        for (int r = 1; r <= kReleaseCount; ++r) {
            if (!e.Knows(r)) continue;
            Bytes made = patchkit::GenerateRelease(e, r);
            ASSERT_EQ(made.size(), static_cast<std::size_t>(e.sizes[r - 1]))
                << e.fileName << " release " << r;
            EXPECT_TRUE(made == test_support::ReadAll(test_support::ReleaseFile(e.index, r)))
                << test_support::ReleaseFile(e.index, r);
        }
    }
}

// Each kind carries the header its readers look for, consistent with the file's size.
TEST(FamilyGenerator, FilesCarryTheHeadersOfTheirKind) {
    for (const patchkit::FamilyEntry& e : Family().entries) {
        const int r = e.CurrentRelease();
        const Bytes b = test_support::ReadAll(test_support::ReleaseFile(e.index, r));
        SCOPED_TRACE(e.fileName);
        switch (e.kind) {
            case FileKind::Executable: {
                ASSERT_TRUE(StartsWith(b, "MZ"));
                const std::uint32_t pe = U32(b, 0x3C);
                ASSERT_EQ(U32(b, pe), 0x00004550u);  // "PE\0\0"
                EXPECT_EQ(U16(b, pe + 4), 0x14C);    // i386
                const bool dll = e.fileName.ends_with(".DLL");
                EXPECT_EQ((U16(b, pe + 22) & 0x2000) != 0, dll);
                const std::uint16_t sections = U16(b, pe + 6);
                const std::size_t table = pe + 24 + U16(b, pe + 20);
                // The sections' raw data follow each other and end where the file ends.
                std::uint32_t expected = 0x400;
                for (std::uint16_t s = 0; s < sections; ++s) {
                    EXPECT_EQ(U32(b, table + 40 * s + 20), expected) << "section " << s;
                    expected += U32(b, table + 40 * s + 16);
                }
                EXPECT_EQ(expected, b.size());
                break;
            }
            case FileKind::HelpFile: EXPECT_TRUE(StartsWith(b, "ITSF")); break;
            case FileKind::Template:
                EXPECT_TRUE(StartsWith(b, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"));
                EXPECT_EQ(b.size() % 512, 0u);
                break;
            case FileKind::Bitmap: {
                ASSERT_TRUE(StartsWith(b, "BM"));
                EXPECT_EQ(U32(b, 2), b.size());
                const std::uint32_t width = U32(b, 18), height = U32(b, 22);
                EXPECT_EQ(U16(b, 28), 24);
                EXPECT_EQ(54 + (3 * width + 3) / 4 * 4 * height, b.size()) << width << " x " << height;
                break;
            }
            case FileKind::DictionaryData: EXPECT_TRUE(StartsWith(b, "MIRVEL DICTIONARY DATA\x1A")); break;
        }
    }
}

// Real files of these kinds shrink to between a half and a fifth under deflate; uniform random bytes
// would not shrink at all, and a run of one byte would vanish.
TEST(FamilyGenerator, FilesCompressLikeRealOnes) {
    for (const patchkit::FamilyEntry& e : Family().entries) {
        const Bytes b = test_support::ReadAll(test_support::ReleaseFile(e.index, e.CurrentRelease()));
        const std::size_t count = std::min<std::size_t>(b.size(), 256 * 1024);
        const std::size_t packed = Deflated(b, 0, count);
        EXPECT_LT(packed * 10, count * 7) << e.fileName << " barely compresses";
        EXPECT_GT(packed * 8, count) << e.fileName << " compresses too well";
    }
}

// An older release shares much of its content with the current one, as an earlier version of a file
// does: deflating a stretch of both together costs clearly less than the two apart, where two
// unrelated stretches would cost about the same.
TEST(FamilyGenerator, OlderReleasesAreEarlierVersionsOfTheSameFile) {
    const std::size_t stretch = 12 * 1024;
    for (const patchkit::FamilyEntry& e : Family().entries) {
        const int current = e.CurrentRelease();
        int older = current - 1;
        while (older >= 1 && !e.Knows(older)) --older;
        if (older < 1) continue;
        const Bytes a = test_support::ReadAll(test_support::ReleaseFile(e.index, older));
        const Bytes b = test_support::ReadAll(test_support::ReleaseFile(e.index, current));
        const std::size_t from = std::min<std::size_t>(0x400, a.size() - stretch);
        Bytes both(a.begin() + from, a.begin() + from + stretch);
        both.insert(both.end(), b.begin() + from, b.begin() + from + stretch);
        const std::size_t apart = Deflated(a, from, stretch) + Deflated(b, from, stretch);
        EXPECT_LT(Deflated(both, 0, both.size()) * 100, apart * 85)
            << e.fileName << " " << older << " -> " << current;
    }
}

}  // namespace
