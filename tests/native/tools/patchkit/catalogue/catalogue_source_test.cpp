// The scan of the sample family against the build's, the catalogue text read back, the refusals of a
// scan, and the choice of samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include "native/support/family_files.h"
#include "tools/patchkit/data_folder.h"
#include "tools/patchkit/commands.h"
#include "tools/patchkit/family_content.h"

namespace {

using patchkit::Bytes;
using test_support::Family;

// TextOf reads the file as raw bytes and copies them into a string one for one, so the comparisons
// below are exact, including any byte above 0x7F.
std::string TextOf(const std::string& path) {
    Bytes bytes = test_support::ReadAll(path);
    return std::string(bytes.begin(), bytes.end());
}
std::string CommittedCatalogue() { return TextOf(test_support::DataDir() + "/catalogue.inc"); }
std::string SampleCatalogueText() { return TextOf(test_support::SampleDataDir() + "/catalogue.inc"); }

// Regenerates each release in memory instead of reading the build's family folder.
std::optional<Bytes> Generate(const patchkit::FamilyEntry& entry, int release, std::string&) {
    // Generate matches the reader CatalogueSource takes (entry, release, error text) but never
    // fills the error, because GenerateRelease hands back the bytes directly and so no release can
    // be missing.
    return patchkit::GenerateRelease(entry, release);
}

// The scan depends on the files alone: the generator's releases in memory give what the build's scan
// of the generated folder gave.
TEST(CatalogueSource, TheSampleScanIsWhatTheGeneratedFamilyGives) {
    std::string error;
    // CatalogueSource asks the reader for each release it needs and gives back the catalogue text,
    // or nothing with `error` set when it refuses.
    std::optional<std::string> fresh = patchkit::CatalogueSource(Family(), Generate, error);
    ASSERT_TRUE(fresh) << error;
    // Comparing with == inside EXPECT_TRUE keeps a failure to the one line below instead of
    // printing both whole catalogue texts.
    EXPECT_TRUE(*fresh == SampleCatalogueText()) << "the build's sample-data/catalogue.inc is stale";
}

TEST(CatalogueSource, SaysWhichToolMadeItAndIsPlainAscii) {
    for (const std::string& text : {CommittedCatalogue(), SampleCatalogueText()}) {
        // rfind from position 0 can only match at the very start, so this is 0 only when the text
        // opens with the header line.
        EXPECT_EQ(text.rfind("// Made by patchkit ", 0), 0u);
        EXPECT_NE(text.find("Not edited by hand"), std::string::npos);
        for (std::size_t i = 0; i < text.size(); ++i) {
            unsigned char c = static_cast<unsigned char>(text[i]);
            // Only newline and bytes 0x20..0x7E pass, so a carriage return, a tab or any byte
            // above 0x7E fails; ASSERT stops at the first bad byte and names its index instead of
            // failing once per byte.
            ASSERT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << "byte " << i;
        }
    }
}

// What patchkit reads back is what it wrote: writing the parsed catalogue again gives the same text.
TEST(CatalogueText, ReadsBackWhatTheWriterWrote) {
    for (const std::string& dir : {test_support::DataDir(), test_support::SampleDataDir()}) {
        std::string error;
        // The loaded folder holds the family, the parsed catalogue and the raw text it was parsed
        // from, so the text can be compared with a rewrite of its own rows.
        std::optional<patchkit::DataFolder> data = patchkit::LoadDataFolder(dir, error);
        ASSERT_TRUE(data) << error;
        std::vector<patchkit::EntryMeasures> measures;
        // Rows keep their order, so the i-th measures belong to entry i + 1 when the writer walks
        // the family.
        for (const patchkit::CatalogueRow& row : data->catalogue.rows)
            measures.push_back(patchkit::MeasuresOf(row));
        // The round trip: the measures taken from the parsed rows, written again, must give the
        // loaded text byte for byte.
        EXPECT_TRUE(patchkit::CatalogueText(data->family, measures) == data->catalogueText) << dir;
        // The catalogue patchkit plans with, without writing it, is the one its text reads back as.
        const patchkit::CatalogueData planned = patchkit::CatalogueOf(data->family, measures);
        // The counts must agree before both row lists are indexed by i below.
        ASSERT_EQ(planned.rows.size(), data->catalogue.rows.size());
        for (std::size_t i = 0; i < planned.rows.size(); ++i) {
            const patchkit::CatalogueRow &a = planned.rows[i], &b = data->catalogue.rows[i];
            // Each plain field is compared here; the sample tables are nested per release and are
            // compared one sample at a time below.
            EXPECT_TRUE(a.titles == b.titles && a.releaseName == b.releaseName && a.fileName == b.fileName &&
                        a.pieceNames == b.pieceNames && a.currentRelease == b.currentRelease &&
                        a.sizes == b.sizes && a.crcs == b.crcs)
                << dir << " entry " << i + 1;
            for (int r = 0; r < kReleaseCount; ++r) {
                // A table length must match before its samples are indexed by k.
                ASSERT_EQ(a.samples[r].size(), b.samples[r].size()) << dir << " entry " << i + 1;
                for (std::size_t k = 0; k < a.samples[r].size(); ++k)
                    EXPECT_TRUE(a.samples[r][k].offset == b.samples[r][k].offset &&
                                a.samples[r][k].value == b.samples[r][k].value);
            }
        }
    }
}

// Damaged catalogue texts are refused with a message saying where, never half read.
TEST(CatalogueText, RefusesWhatIsNoCatalogue) {
    const std::string good = CommittedCatalogue();
    // Every damaged text starts from the committed one with the first occurrence of `from`
    // swapped, so each case carries exactly one fault; if `from` is absent the EXPECT fails and
    // the text comes back unchanged.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    std::string sampleAbove255 = good;  // the first sample's byte gets a third hex digit
    // The '1' goes right after the "0x" of the first hex number that follows kSampleTables, so a
    // byte written as 0x3F would become 0x13F, above 255.
    sampleAbove255.insert(good.find(", 0x", good.find("kSampleTables")) + 4, "1");
    struct {
        const char* what;
        std::string text;
        const char* message;
    } cases[] = {
        {"empty", "", "no kCatalogue"},
        {"no sample tables", good.substr(0, good.find("const ReleaseSample")), "no kSampleTables"},
        {"an entry short", replaced("    {{\"Mirvel T\\263umacz\", \"Mirvel Translator\"}", "  //"),
         "entries"},
        {"an unclosed string", replaced("\"MIRVEL.EXE\"", "\"MIRVEL.EXE"), "kCatalogue: line 7"},
        {"a table index past the tables", replaced("{0, 1, 2, 3, -1,", "{0, 1, 2, 999, -1,"),
         "sample table 999 does not exist"},
        {"a size out of range", replaced("{1712128,", "{-5,"), "entry 1: size of release 1"},
        {"a CRC-32 above 32 bits", replaced(", 0x", ", 0x1"), "entry 1: CRC-32 of release 2"},
        {"a sample byte above 255", sampleAbove255,
         "sample table 0 holds a sample that is not {offset, byte}"},
        {"a release count of 12", replaced("\"MIRVELEXE2\"}, 4,", "\"MIRVELEXE2\"}, 12,"), "current release"},
    };
    // Each damaged text must be refused, and the message must hold the case's phrase saying where
    // the fault lies.
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(patchkit::ParseCatalogueText(c.text, error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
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
    // CStringBody writes each byte that is not printable ASCII, and each quote and backslash, as a
    // backslash and three octal digits: 0x9C is 156 = 2*64 + 3*8 + 4, so it becomes \234, and the
    // '1' after it stays literal because the escape already has its three digits.
    for (const auto& c : cases) EXPECT_EQ(patchkit::CStringBody(c.in), c.out) << c.out;
}

// Pattern fills byte i with seed + 13*i + i/128, cut to 8 bits: i = 1 gives seed + 13, and i = 128
// gives seed + 1665, which is seed + 129 mod 256; the i >> 7 term keeps byte i and byte i + 256
// from being equal.
Bytes Pattern(std::size_t size, std::uint8_t seed) {
    Bytes b(size);
    for (std::size_t i = 0; i < size; ++i) b[i] = static_cast<std::uint8_t>(seed + i * 13 + (i >> 7));
    return b;
}

bool SameTable(const std::vector<ReleaseSample>& a, const std::vector<ReleaseSample>& b) {
    // The four-iterator std::equal also compares lengths, so tables of different sizes never count
    // as the same.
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
    // All four files start equal; file 0 stays as it is and files 1..3 each differ from it in one
    // byte, at offset 0, at 50000 and at 99999, so any two of them differ in one or two bytes.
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
        for (std::size_t b = 0; b < files.size(); ++b)
            EXPECT_EQ(Matches(table, files[b]), a == b) << "table of " << a << ", file " << b;
        // A second call with the same arguments must give the very same table, so the choice
        // depends on its inputs alone.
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
            ASSERT_LT(s.offset, c.size);
            EXPECT_EQ(s.value, file[s.offset]);
            // The tenth of the file a sample falls in is offset*10/size: in a file of 50 bytes,
            // offsets 0..4 give 0 and offsets 45..49 give 9.
            tenths.insert(static_cast<std::uint32_t>(s.offset * 10 / c.size));
        }
        // Files under 50 bytes are only held to staying in range and reading the right bytes; from
        // 50 up, every tenth of the file must hold at least one sample.
        if (c.size >= 50) EXPECT_EQ(tenths.size(), 10u) << "samples bunch up in a file of " << c.size;
    }
}

// Stand-in release files of the described sizes, but for one that is missing and one a byte longer.
struct FaultyFamily {
    // The default {0, 0} names no entry and release the tests use, since both are numbered from 1,
    // so a default FaultyFamily damages nothing.
    std::pair<int, int> missing{0, 0};
    std::pair<int, int> longer{0, 0};
    std::optional<Bytes> operator()(const patchkit::FamilyEntry& e, int r, std::string& error) const {
        if (std::make_pair(e.index, r) == missing) {
            error = "no file for entry " + std::to_string(e.index) + " release " + std::to_string(r);
            return std::nullopt;
        }
        // The file has the entry's described size for release r (sizes are indexed from release 1
        // at 0), and the pattern is seeded with r so releases of an entry differ.
        Bytes file = Pattern(static_cast<std::size_t>(e.sizes[r - 1]), static_cast<std::uint8_t>(r));
        if (std::make_pair(e.index, r) == longer) file.push_back(0);
        return file;
    }
};

TEST(CatalogueSource, RefusesMissingFilesAndFilesOfAnotherSize) {
    std::string error;
    // The default reader must succeed, so each refusal below comes from its single fault alone.
    ASSERT_TRUE(patchkit::CatalogueSource(Family(), FaultyFamily{}, error)) << error;
    EXPECT_FALSE(patchkit::CatalogueSource(Family(), FaultyFamily{.missing = {35, 3}}, error));
    EXPECT_NE(error.find("entry 35 release 3"), std::string::npos) << error;
    EXPECT_FALSE(patchkit::CatalogueSource(Family(), FaultyFamily{.longer = {9, 2}}, error));
    // The file handed over is one byte longer than described, and the message must name the entry,
    // the release, the file name and the size actually found.
    EXPECT_NE(error.find("entry 9 release 2 (MVSPELL.DLL) has 326657 bytes"), std::string::npos) << error;
}

// A scan that fails leaves the catalogue it would have replaced as it was.
TEST(ScanCommand, AFailedScanKeepsTheOldOutput) {
    test_support::ScratchFile out("scan_output.inc", {'o', 'l', 'd'});
    // The family folder does not exist, so the scan must fail with status 1 after the output file
    // already holds "old".
    int status = patchkit::Scan({test_support::DescriptionPath(), "/nonexistent/family", "-o", out.path()});
    EXPECT_EQ(status, 1);
    EXPECT_EQ(test_support::ReadAll(out.path()), (Bytes{'o', 'l', 'd'}));
    // No file named after the output with ".new" appended may be left behind.
    EXPECT_FALSE(std::filesystem::exists(out.path() + ".new"));
    // A description and a folder without "-o OUTPUT" is a wrong command line, answered with
    // kUsageError, not the refusal status 1.
    EXPECT_EQ(patchkit::Scan({test_support::DescriptionPath(), "dir"}), patchkit::kUsageError);
    EXPECT_EQ(patchkit::Family({test_support::DescriptionPath(), "dir"}), patchkit::kUsageError);
}

TEST(ScanCommand, WritesWhatTheBuildsSampleScanHolds) {
    test_support::ScratchFile out("scan_fresh.inc");
    // Scanning the build's generated family folder must reproduce the build's sample-data
    // catalogue byte for byte.
    ASSERT_EQ(patchkit::Scan({test_support::DescriptionPath(), test_support::FamilyDir(), "-o", out.path()}),
              0);
    EXPECT_TRUE(TextOf(out.path()) == SampleCatalogueText());
}

// A release identical to another of its entry, or too large for two pieces, is refused by name.
TEST(CatalogueSource, RefusesIdenticalReleasesAndReleasesTooLargeForTwoPieces) {
    // Each case edits its own copy of the family, so no change carries over to the next case.
    patchkit::FamilyDescription family = Family();
    struct {
        const char* what;
        int entry;
        int release;
        std::int32_t size;  // the release's new size, 0 to keep it
        bool sameAsPrevious;
        const char* message;
    } cases[] = {
        {"CRC entry, release 4 a copy of 3", 35, 4, 0, true,
         "entry 35 release 4 (SLOWNIK.DAT) is identical to release 3"},
        {"sampled entry, a copy of release 1", 12, 2, 0, true,
         "entry 12 release 2 (MVSCHOWEK.EXE) is identical to release 1"},
        {"older release over two pieces", 35, 1, 2 * kPieceLimit + 1, false,
         "entry 35 release 1 (SLOWNIK.DAT) has 4194305 bytes: more than 2 pieces"},
    };
    for (const auto& c : cases) {
        patchkit::FamilyDescription changed = family;
        // Entries are held from index 0 and numbered from 1, so entry 35 is entries[34].
        patchkit::FamilyEntry& e = changed.entries[static_cast<std::size_t>(c.entry - 1)];
        // A size case raises the described size, and the reader below hands back that many bytes,
        // so the size check passes and the piece limit is what refuses: the message's 4194305
        // bytes is 2 * 2097152 + 1.
        if (c.size != 0) e.sizes[c.release - 1] = c.size;
        auto reader = [&](const patchkit::FamilyEntry& entry, int release,
                          std::string&) -> std::optional<Bytes> {
            // For a copy case the reader hands back the nearest earlier known release instead, so
            // entry 35 release 4 gets exactly the bytes of release 3.
            if (entry.index == c.entry && release == c.release && c.sameAsPrevious)
                for (int r = release - 1; r >= 1; --r)
                    if (entry.Knows(r)) return patchkit::GenerateRelease(entry, r);
            if (entry.index == c.entry && release == c.release && c.size != 0)
                return Bytes(static_cast<std::size_t>(c.size), 0x5A);
            return patchkit::GenerateRelease(entry, release);
        };
        // The copied release is given the described size of the release before it, so the files
        // agree with their sizes and the identity check is the one that refuses.
        if (c.sameAsPrevious) e.sizes[c.release - 1] = e.sizes[c.release - 2];
        std::string error;
        EXPECT_FALSE(patchkit::CatalogueSource(changed, reader, error)) << c.what;
        // The message must name the entry, the release and its file name.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

}  // namespace
