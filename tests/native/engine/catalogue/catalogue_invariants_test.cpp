// The rules every catalogue keeps, over the built-in table (data/, whatever releases it has gained)
// and over the sample family's; data/family.txt and data/catalogue.inc agree; and the shape of the
// sample family that the tests of other parts rely on.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/identify.h"
#include "native/support/family_files.h"

namespace {

using test_support::Family;

int KnownReleases(int e) {
    int n = 0;
    for (int r = 1; r <= kReleaseCount; ++r) n += ReleaseSize(e, r) > 0;
    return n;
}

// Which catalogue the lookups read: the built-in one, or the sample family's.
class CatalogueInvariants : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (GetParam()) sample_ = std::make_unique<test_support::SampleCatalogue>();
    }
    void TearDown() override { sample_.reset(); }

private:
    std::unique_ptr<test_support::SampleCatalogue> sample_;
};

INSTANTIATE_TEST_SUITE_P(BuiltInAndSample, CatalogueInvariants, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Sample" : "BuiltIn");
                         });

// Tests over the sample family's files, with the catalogue scanned from them.
class SampleFamily : public ::testing::Test {
    test_support::SampleCatalogue sample_;
};

bool IsDottedName(const std::string& s) {
    int parts = 1;
    bool digit = false;
    for (char c : s) {
        if (c == '.') {
            if (!digit) return false;
            ++parts, digit = false;
        } else if (c >= '0' && c <= '9') {
            digit = true;
        } else {
            return false;
        }
    }
    return digit && parts <= 4;
}

// The current release is the highest release index whose size is nonzero.
TEST_P(CatalogueInvariants, CurrentReleaseIsTheHighestKnown) {
    for (int e = 1; e <= kEntryCount; ++e) {
        int highest = 0;
        for (int r = 1; r <= kReleaseCount; ++r)
            if (ReleaseSize(e, r) != 0) highest = r;
        EXPECT_EQ(EntryCurrentRelease(e), highest) << "entry " << e;
        EXPECT_GE(highest, 1) << "entry " << e;
        for (int r = 1; r <= kReleaseCount; ++r) EXPECT_GE(ReleaseSize(e, r), 0) << e << "/" << r;
    }
}

// Releases of equal size have told-apart CRCs, or sample tables that reject each other's file.
TEST_F(SampleFamily, ReleasesOfEqualSizeAreToldApart) {
    int pairs = 0;
    for (int e = 1; e <= kEntryCount; ++e) {
        for (int a = 1; a <= kReleaseCount; ++a) {
            for (int b = 1; b <= kReleaseCount; ++b) {
                if (a == b || ReleaseSize(e, a) == 0 || ReleaseSize(e, a) != ReleaseSize(e, b)) continue;
                ++pairs;
                if (e >= kFirstCrcEntry) {
                    EXPECT_NE(ReleaseCrc(e, a), ReleaseCrc(e, b)) << "entry " << e;
                    continue;
                }
                std::vector<std::uint8_t> fileB = test_support::ReadAll(test_support::ReleaseFile(e, b));
                const ReleaseSample* table = ReleaseSamples(e, a);
                ASSERT_NE(table, nullptr);
                bool rejects = false;
                for (int i = 0; i < kSamplesPerRelease; ++i)
                    rejects |= fileB.at(table[i].offset) != table[i].value;
                EXPECT_TRUE(rejects) << "entry " << e << ": the samples of release " << a
                                     << " accept release " << b;
            }
        }
    }
    EXPECT_GE(pairs, 6);  // entries 9, 12 and 35, each pair both ways
}

// One sample table per known release of entries 1..23, each used once, every offset inside its
// release; none and no CRC where they do not belong.
TEST_P(CatalogueInvariants, SampleTablesBelongToTheSampledEntriesAlone) {
    std::set<const ReleaseSample*> used;
    std::size_t sampledReleases = 0;
    for (int e = 1; e <= kEntryCount; ++e) {
        for (int r = 1; r <= kReleaseCount; ++r) {
            const std::int32_t size = ReleaseSize(e, r);
            const ReleaseSample* table = ReleaseSamples(e, r);
            if (e >= kFirstCrcEntry || size == 0) {
                EXPECT_EQ(table, nullptr) << e << "/" << r;
                EXPECT_EQ(CatalogueEntryAt(e).sampleTables[r - 1], -1) << e << "/" << r;
            }
            if (e < kFirstCrcEntry || size == 0) EXPECT_EQ(ReleaseCrc(e, r), 0u) << e << "/" << r;
            if (e < kFirstCrcEntry && size > 0) {
                ++sampledReleases;
                ASSERT_NE(table, nullptr) << e << "/" << r;
                EXPECT_TRUE(used.insert(table).second) << "table of " << e << "/" << r << " shared";
                for (int i = 0; i < kSamplesPerRelease; ++i)
                    EXPECT_LT(table[i].offset, static_cast<std::uint32_t>(size))
                        << e << "/" << r << " #" << i;
            }
        }
    }
    EXPECT_EQ(used.size(), sampledReleases);
    EXPECT_EQ(SampleTableCount(), static_cast<int>(sampledReleases));
}

// Every entry has a first piece; a second exactly when the current release exceeds one piece.
TEST_P(CatalogueInvariants, PiecesFollowTheCurrentSize) {
    int twoPieces = 0;
    std::set<std::string> names;
    for (int e = 1; e <= kEntryCount; ++e) {
        const bool large = ReleaseSize(e, EntryCurrentRelease(e)) > kPieceLimit;
        twoPieces += large;
        for (int k = 1; k <= kPiecesPerEntry; ++k) {
            std::string name = EntryPieceName(e, k);
            if (k == 2 && !large) {
                EXPECT_EQ(name, "") << "entry " << e;
                continue;
            }
            EXPECT_TRUE(!name.empty() && name.size() <= 15) << "entry " << e << " piece " << k;
            for (char c : name) EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) << name;
            EXPECT_TRUE(names.insert(name).second) << "resource name " << name << " used twice";
        }
    }
    if (GetParam()) EXPECT_EQ(twoPieces, 13) << "the sample family";
}

// The current release file has the catalogue's size and CRC-32, and the engine recognises it as
// current (that the pieces unpack to it is checked where they are packed).
TEST_F(SampleFamily, CurrentReleaseFilesHaveTheCataloguedSizeAndCrc) {
    for (int e = 1; e <= kEntryCount; ++e) {
        const int current = EntryCurrentRelease(e);
        const std::string path = test_support::ReleaseFile(e, current);
        EXPECT_EQ(FileSizeOf(path), ReleaseSize(e, current)) << path;
        if (e >= kFirstCrcEntry) EXPECT_EQ(FileCrc32(path), ReleaseCrc(e, current)) << path;
        EXPECT_EQ(IdentifyRelease(e, path), ReleaseMatch::Current) << path;
    }
}

TEST_P(CatalogueInvariants, NamesAndTitlesHaveTheirShape) {
    std::set<std::string> files;
    for (int e = 1; e <= kEntryCount; ++e) {
        std::string file = EntryFileName(e);
        EXPECT_TRUE(!file.empty() && file.size() <= 16) << file;
        EXPECT_EQ(file.find_first_of("\\/:"), std::string::npos) << file;
        EXPECT_TRUE(files.insert(file).second) << file << " twice";
        EXPECT_TRUE(IsDottedName(EntryReleaseName(e))) << "entry " << e << ": " << EntryReleaseName(e);
        EXPECT_GT(std::strlen(EntryTitle(e, kPolish)), 0u);
        EXPECT_GT(std::strlen(EntryTitle(e, kEnglish)), 0u);
        for (Language l : {kEnglish, kFrench, kGerman, kItalian, kSpanish, kRussian, kHungarian})
            EXPECT_STREQ(EntryTitle(e, l), EntryTitle(e, kEnglish))
                << "entry " << e << " language " << int{l};
    }
    // The product entry's Polish title carries Polish letters, in Windows-1250 ("\xB3" is l-stroke).
    EXPECT_STREQ(EntryTitle(35, kPolish), "Mirvel S\xB3ownik Niemiecko-Polski");
    EXPECT_STREQ(EntryTitle(35, kGerman), "Mirvel German-Polish Dictionary");
}

TEST_F(SampleFamily, KindsSitWhereTheCatalogueExpectsThem) {
    std::map<patchkit::FileKind, std::vector<int>> byKind;
    for (const patchkit::FamilyEntry& e : Family().entries) byKind[e.kind].push_back(e.index);
    EXPECT_EQ(byKind[patchkit::FileKind::Executable].size(), 27u);
    EXPECT_EQ(byKind[patchkit::FileKind::HelpFile].size(), 3u);
    EXPECT_EQ(byKind[patchkit::FileKind::Template], (std::vector<int>{29, 30}));
    EXPECT_EQ(byKind[patchkit::FileKind::Bitmap].size(), 1u);
    EXPECT_EQ(byKind[patchkit::FileKind::DictionaryData].size(), 2u);
    EXPECT_EQ(Family().entries[34].kind, patchkit::FileKind::DictionaryData);
    // The description and the catalogue scanned from it name the same files.
    for (const patchkit::FamilyEntry& e : Family().entries) EXPECT_EQ(e.fileName, EntryFileName(e.index));
}

// The cases other tests build on: the product entry with look-alike releases, a new entry, an entry
// with a gap in its releases, and sampled look-alikes.
TEST_F(SampleFamily, TheEdgeCasesAreThere) {
    const int product = 35;
    EXPECT_GT(ReleaseSize(product, EntryCurrentRelease(product)), kPieceLimit);
    EXPECT_GE(KnownReleases(product) - 1, 3);
    EXPECT_EQ(ReleaseSize(product, 3), ReleaseSize(product, 4));

    int newEntries = 0;
    for (int e = 1; e <= kEntryCount; ++e) newEntries += EntryCurrentRelease(e) == 1;
    EXPECT_GE(newEntries, 1);

    EXPECT_EQ(KnownReleases(14), 2);
    EXPECT_GT(ReleaseSize(14, 1), 0);
    EXPECT_GT(ReleaseSize(14, 4), 0);
    EXPECT_EQ(EntryCurrentRelease(14), 4);

    EXPECT_EQ(ReleaseSize(9, 2), ReleaseSize(9, 5));
    EXPECT_EQ(EntryCurrentRelease(9), 5);
    EXPECT_EQ(ReleaseSize(12, 1), ReleaseSize(12, 2));
    EXPECT_LT(12, kFirstCrcEntry);
    EXPECT_EQ(SampleTableCount(), 65);
}

// data/catalogue.inc is what data/family.txt describes, and the installer's built-in catalogue is
// that file as patchkit reads it.
TEST(DataFolder, TheCatalogueIsTheDescriptionsAndTheBuiltInOne) {
    std::string error;
    std::optional<patchkit::DataFolder> data = patchkit::LoadDataFolder(test_support::DataDir(), error);
    ASSERT_TRUE(data) << error;
    for (int e = 1; e <= kEntryCount; ++e) {
        const patchkit::CatalogueRow& row = data->catalogue.rows[static_cast<std::size_t>(e - 1)];
        const CatalogueEntry& built = CatalogueEntryAt(e);
        EXPECT_EQ(row.titles[0], built.titles[0]) << e;
        EXPECT_EQ(row.titles[1], built.titles[1]) << e;
        EXPECT_EQ(row.releaseName, built.releaseName) << e;
        EXPECT_EQ(row.fileName, built.fileName) << e;
        EXPECT_EQ(row.pieceNames[0], built.pieceNames[0]) << e;
        EXPECT_EQ(row.pieceNames[1], built.pieceNames[1]) << e;
        EXPECT_EQ(row.currentRelease, built.currentRelease) << e;
        for (int r = 1; r <= kReleaseCount; ++r) {
            EXPECT_EQ(row.sizes[r - 1], ReleaseSize(e, r)) << e << "/" << r;
            EXPECT_EQ(row.crcs[r - 1], ReleaseCrc(e, r)) << e << "/" << r;
            const ReleaseSample* table = ReleaseSamples(e, r);
            ASSERT_EQ(row.samples[r - 1].empty(), table == nullptr) << e << "/" << r;
            for (std::size_t i = 0; i < row.samples[r - 1].size(); ++i) {
                EXPECT_EQ(row.samples[r - 1][i].offset, table[i].offset) << e << "/" << r << " #" << i;
                EXPECT_EQ(row.samples[r - 1][i].value, table[i].value) << e << "/" << r << " #" << i;
            }
        }
    }
}

TEST(FileSet, EntryIIsBitIMod8OfByteIDiv8) {
    struct {
        unsigned entry;
        int byte;
        std::uint8_t bit;
    } cases[] = {{0, 0, 0x01}, {1, 0, 0x02}, {7, 0, 0x80}, {8, 1, 0x01}, {35, 4, 0x08}, {255, 31, 0x80}};
    for (const auto& c : cases) {
        FileSet set;
        set.Add(c.entry);
        for (int i = 0; i < 32; ++i)
            EXPECT_EQ(set.bytes[i], i == c.byte ? c.bit : 0) << c.entry << " byte " << i;
        for (unsigned e = 0; e < 300; ++e) EXPECT_EQ(set.Contains(e), e == c.entry) << c.entry << " / " << e;
    }
}

TEST(FileSet, IndicesAbove255AreNeverMembers) {
    FileSet set;
    for (std::uint8_t& b : set.bytes) b = 0xFF;
    EXPECT_TRUE(set.Contains(255));
    for (unsigned e : {256u, 257u, 263u, 1000u, 0xFFFFFFFFu}) EXPECT_FALSE(set.Contains(e)) << e;
    FileSet empty;
    empty.Add(256);
    empty.Add(0xFFFFFFFFu);
    for (std::uint8_t b : empty.bytes) EXPECT_EQ(b, 0);
}

}  // namespace
