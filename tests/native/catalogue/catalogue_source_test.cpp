// data/catalogue.inc against a fresh scan of a freshly generated family, and the choice of samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include "family_files.h"
#include "tools/patchkit/commands.h"
#include "tools/patchkit/family_content.h"

namespace {

using family_test::Family;
using patchkit::Bytes;

// Reads the committed file as raw bytes, so the comparisons below see it byte for byte, line
// endings included.
std::string CommittedCatalogue() {
    Bytes bytes = family_test::ReadAll(std::string(PATCHER_SOURCE_DIR) + "/data/catalogue.inc");
    return std::string(bytes.begin(), bytes.end());
}

// Regenerates each release in memory instead of reading the build's family folder.
std::optional<Bytes> Generate(const patchkit::FamilyEntry& entry, int release, std::string&) {
    // Has the callback shape that CatalogueSource takes; the error argument is left as it is, and
    // a failure shows only as nullopt.
    return patchkit::GenerateRelease(entry, release);
}

// The catalogue is rebuilt from the generated family. Any change to the family description or to
// the scanner that alters the output fails here until the committed file is regenerated.
TEST(CatalogueSource, CommittedCatalogueIsWhatScanMakesOfTheGeneratedFamily) {
    std::string error;
    std::optional<std::string> fresh = patchkit::CatalogueSource(Family(), Generate, error);
    ASSERT_TRUE(fresh) << error;
    // On a difference: `cmake --build build/native --target catalogue`, then commit data/catalogue.inc.
    EXPECT_TRUE(*fresh == CommittedCatalogue()) << "data/catalogue.inc is stale";
}

TEST(CatalogueSource, SaysWhichToolMadeItAndIsPlainAscii) {
    std::string text = CommittedCatalogue();
    // rfind from position 0 only matches at the very start, so this is a prefix test.
    EXPECT_EQ(text.rfind("// Made by `patchkit scan ", 0), 0u);
    EXPECT_NE(text.find("Not edited by hand"), std::string::npos);
    // Every byte must be a newline or printable ASCII, so carriage returns and tabs fail as well.
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        ASSERT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << "byte " << i;
    }
}

TEST(CatalogueSource, StringsBecomePlainAsciiEscapes) {
    struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"MIRVEL.EXE", "MIRVEL.EXE"},
        {"S\x9C"
         "1",
         "S\\2341"},  // an escape is always three digits, so a digit after it stays a digit
        {"\xB3\xF1", "\\263\\361"},
        {"say \"hi\"\\", "say \\042hi\\042\\134"},
        {std::string("a\0b\n", 4), "a\\000b\\012"},
        {"\x7F\xFF", "\\177\\377"},
    };
    // Non-ASCII bytes, quotes, backslashes and control bytes all become three-digit octal escapes.
    // For example, 0x9C becomes \234 and a quote becomes \042. The NUL case is built with an
    // explicit length so that it stays inside the string.
    for (const auto& c : cases) EXPECT_EQ(patchkit::CStringBody(c.in), c.out) << c.out;
}

Bytes Pattern(std::size_t size, std::uint8_t seed) {
    Bytes b(size);
    // Gives deterministic bytes without a short period: i*13 cycles over 256 positions, and i>>7
    // adds one for every 128 positions. Seed 1 gives 1, 14, 27 at offsets 0..2.
    for (std::size_t i = 0; i < size; ++i) b[i] = static_cast<std::uint8_t>(seed + i * 13 + (i >> 7));
    return b;
}

bool SameTable(const std::vector<ReleaseSample>& a, const std::vector<ReleaseSample>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const ReleaseSample& x, const ReleaseSample& y) {
                          return x.offset == y.offset && x.value == y.value;
                      });
}

bool Matches(const std::vector<ReleaseSample>& table, const Bytes& file) {
    for (const ReleaseSample& s : table)
        if (s.offset >= file.size() || file[s.offset] != s.value) return false;
    return true;
}

// Look-alikes that differ in a single byte each, at the start, the middle and the very end: every
// table must hold its own file and reject every other.
TEST(ChooseSamples, TellApartReleasesOfEqualSizeThatDifferAnywhere) {
    const std::size_t size = 100000;
    // Makes four copies of one pattern, then flips one bit in each copy but the first: at byte 0,
    // at the middle and at the last byte.
    std::vector<Bytes> files(4, Pattern(size, 1));
    files[1][0] ^= 0x01;
    files[2][size / 2] ^= 0x80;
    files[3][size - 1] ^= 0x10;
    for (std::size_t a = 0; a < files.size(); ++a) {
        std::vector<const Bytes*> others;
        for (std::size_t b = 0; b < files.size(); ++b)
            if (b != a) others.push_back(&files[b]);
        std::vector<ReleaseSample> table =
            patchkit::ChooseSamples(5, static_cast<int>(a + 1), files[a], others);
        ASSERT_EQ(table.size(), static_cast<std::size_t>(kSamplesPerRelease));
        // A table must match its own file and reject the other three, so it has to sample the one
        // byte each look-alike changes.
        for (std::size_t b = 0; b < files.size(); ++b)
            EXPECT_EQ(Matches(table, files[b]), a == b) << "table of " << a << ", file " << b;
        EXPECT_TRUE(SameTable(table, patchkit::ChooseSamples(5, static_cast<int>(a + 1), files[a], others)))
            << "not repeatable";
    }
}

TEST(ChooseSamples, StayInsideTheFileAndSpreadOverIt) {
    struct {
        std::size_t size;
        bool identicalLookAlike;
    } cases[] = {{1, false}, {3, true}, {49, false}, {50, false}, {51, true}, {4096, false}, {2228224, true}};
    for (const auto& c : cases) {
        Bytes file = Pattern(c.size, 7), twin = file;
        std::vector<const Bytes*> others;
        if (c.identicalLookAlike) others.push_back(&twin);  // nothing to tell apart; no harm either
        std::vector<ReleaseSample> table = patchkit::ChooseSamples(1, 1, file, others);
        ASSERT_EQ(table.size(), static_cast<std::size_t>(kSamplesPerRelease)) << c.size;
        std::set<std::uint32_t> tenths;
        for (const ReleaseSample& s : table) {
            // Each offset is checked against the size and each value against the file.
            // offset*10/size then puts the sample into a tenth of the file; in a 50-byte file each
            // tenth is 5 bytes.
            ASSERT_LT(s.offset, c.size);
            EXPECT_EQ(s.value, file[s.offset]);
            tenths.insert(static_cast<std::uint32_t>(s.offset * 10 / c.size));
        }
        // Only files of 50 bytes or more must cover all ten tenths; a 1-byte file still gets the
        // full count of samples, all at offset 0.
        if (c.size >= 50) EXPECT_EQ(tenths.size(), 10u) << "samples bunch up in a file of " << c.size;
    }
}

// Stand-in release files of the described sizes, but for one that is missing and one a byte longer.
struct FaultyFamily {
    std::pair<int, int> missing{0, 0};
    std::pair<int, int> longer{0, 0};
    // The {0, 0} defaults match no entry and release, so a default FaultyFamily gives every file
    // at its described size.
    std::optional<Bytes> operator()(const patchkit::FamilyEntry& e, int r, std::string& error) const {
        if (std::make_pair(e.index, r) == missing) {
            error = "no file for entry " + std::to_string(e.index) + " release " + std::to_string(r);
            return std::nullopt;
        }
        // The pattern seed is the release number, so releases of one entry that have equal sizes
        // still differ in content.
        Bytes file = Pattern(static_cast<std::size_t>(e.sizes[r - 1]), static_cast<std::uint8_t>(r));
        if (std::make_pair(e.index, r) == longer) file.push_back(0);
        return file;
    }
};

TEST(CatalogueSource, RefusesMissingFilesAndFilesOfAnotherSize) {
    std::string error;
    // The default family must pass, so each failure below comes only from the missing file or the
    // extra byte.
    ASSERT_TRUE(patchkit::CatalogueSource(Family(), FaultyFamily{}, error)) << error;
    EXPECT_FALSE(patchkit::CatalogueSource(Family(), FaultyFamily{.missing = {35, 3}}, error));
    EXPECT_NE(error.find("entry 35 release 3"), std::string::npos) << error;
    EXPECT_FALSE(patchkit::CatalogueSource(Family(), FaultyFamily{.longer = {9, 2}}, error));
    // The message names the entry, the release, the file name and the size found; 326657 is one
    // byte more than the size described for entry 9 release 2.
    EXPECT_NE(error.find("entry 9 release 2 (MVSPELL.DLL) has 326657 bytes"), std::string::npos) << error;
}

// A scan that fails leaves the catalogue it would have replaced as it was.
TEST(ScanCommand, AFailedScanKeepsTheOldOutput) {
    family_test::ScratchFile out("scan_output.inc", {'o', 'l', 'd'});
    // A family folder that does not exist must give status 1, keep the old output as it was and
    // leave no .new file behind.
    int status = patchkit::Scan({family_test::DescriptionPath(), "/nonexistent/family", "-o", out.path()});
    EXPECT_EQ(status, 1);
    EXPECT_EQ(family_test::ReadAll(out.path()), (Bytes{'o', 'l', 'd'}));
    EXPECT_FALSE(std::filesystem::exists(out.path() + ".new"));
    // A description and a folder alone, without -o and an output path, are a usage error for both
    // scan and family.
    EXPECT_EQ(patchkit::Scan({family_test::DescriptionPath(), "dir"}), patchkit::kUsageError);
    EXPECT_EQ(patchkit::Family({family_test::DescriptionPath(), "dir"}), patchkit::kUsageError);
}

TEST(ScanCommand, WritesWhatTheCommittedCatalogueHolds) {
    family_test::ScratchFile out("scan_fresh.inc");
    // Scans the family folder on disk, unlike the in-memory generation above, and must write
    // exactly the committed bytes.
    ASSERT_EQ(patchkit::Scan({family_test::DescriptionPath(), family_test::FamilyDir(), "-o", out.path()}),
              0);
    Bytes written = family_test::ReadAll(out.path());
    EXPECT_TRUE(std::string(written.begin(), written.end()) == CommittedCatalogue());
}

}  // namespace
