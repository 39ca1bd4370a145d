// Identification against a small hand-built catalogue: cases the sample family does not hold.
#include <gtest/gtest.h>

#include "engine/crc32.h"
#include "engine/identify.h"
#include "native/support/family_files.h"

namespace {

using test_support::ScratchFile;

constexpr std::int32_t kSize = 64;

std::vector<std::uint8_t> Content(std::uint8_t seed) {
    std::vector<std::uint8_t> b(kSize);
    for (int i = 0; i < kSize; ++i) b[i] = static_cast<std::uint8_t>(seed * 31 + i * 7);
    return b;
}

// The fixture: the built-in catalogue, with entries 1 (sampled) and 24 (CRC) replaced per test.
class IdentifyFixture : public ::testing::Test {
protected:
    void SetUp() override {
        for (int e = 1; e <= kEntryCount; ++e) entries_[e - 1] = CatalogueEntryAt(e);
        file_ = Content(1);
        for (int i = 0; i < kSamplesPerRelease; ++i) {
            const std::uint32_t at = static_cast<std::uint32_t>(i) * 13 % kSize;
            tables_[0][i] = {at, file_[at]};  // matches the file
            tables_[1][i] = {at, file_[at]};  // matches it too
            tables_[2][i] = {at, static_cast<std::uint8_t>(file_[at] ^ (i == 20 ? 1 : 0))};  // one differs
            tables_[3][i] = {i == 49 ? std::uint32_t{kSize} : at, file_[at]};  // last sample past the end
        }
    }
    CatalogueEntry& Entry(int e) { return entries_[e - 1]; }
    static void SetReleases(CatalogueEntry& e, std::initializer_list<std::pair<int, std::int16_t>> releases) {
        for (int r = 0; r < kReleaseCount; ++r) e.sizes[r] = 0, e.crcs[r] = 0, e.sampleTables[r] = -1;
        int current = 0;
        for (auto [r, table] : releases) {
            e.sizes[r - 1] = kSize;
            e.sampleTables[r - 1] = table;
            current = r;
        }
        e.currentRelease = current;
    }
    Identification Identify(int entry) {
        CatalogueTables tables{entries_, tables_, 4};
        test_support::ScopedCatalogue scoped(tables);
        ScratchFile file("fixture.bin", file_);
        return IdentifyReleaseDetailed(entry, file.path());
    }

    CatalogueEntry entries_[kEntryCount];
    ReleaseSample tables_[4][kSamplesPerRelease];
    std::vector<std::uint8_t> file_;
};

TEST_F(IdentifyFixture, LowestMatchingReleaseWins) {
    SetReleases(Entry(1), {{2, 0}, {3, 1}});  // both tables match, 3 is current
    Identification id = Identify(1);
    EXPECT_EQ(id.match, ReleaseMatch::Older);
    EXPECT_EQ(id.release, 2);

    SetReleases(Entry(24), {{1, -1}, {2, -1}, {5, -1}});
    const std::uint32_t crc = Crc32(file_.data(), file_.size());
    Entry(24).crcs[1] = crc, Entry(24).crcs[4] = crc;  // 2 and 5 (current) both match
    id = Identify(24);
    EXPECT_EQ(id.match, ReleaseMatch::Older);
    EXPECT_EQ(id.release, 2);
}

TEST_F(IdentifyFixture, OneDifferingSampleSendsTheSearchOn) {
    SetReleases(Entry(1), {{2, 2}, {5, 0}, {6, 2}});  // 2 misses by one sample; 5 matches; 6 is current
    Identification id = Identify(1);
    EXPECT_EQ(id.match, ReleaseMatch::Older);
    EXPECT_EQ(id.release, 5);
    SetReleases(Entry(1), {{2, 2}, {6, 2}});
    EXPECT_EQ(Identify(1).match, ReleaseMatch::Unknown);
}

// Samples are read only for a release of the file's size; if that release has no table, or a
// sample cannot be read, identification fails rather than guess.
TEST_F(IdentifyFixture, UnreadableSamplesFailTheIdentification) {
    SetReleases(Entry(1), {{1, -1}});
    EXPECT_EQ(Identify(1).match, ReleaseMatch::ReadFailed);
    SetReleases(Entry(1), {{1, 3}});
    EXPECT_EQ(Identify(1).match, ReleaseMatch::ReadFailed);
    SetReleases(Entry(1), {{1, -1}});
    Entry(1).sizes[0] = kSize + 1;  // another size: the missing table is never asked for
    EXPECT_EQ(Identify(1).match, ReleaseMatch::Unknown);
}

TEST_F(IdentifyFixture, ACrcEntryIgnoresSampleTables) {
    SetReleases(Entry(24), {{1, 0}});  // a table that would match, but the CRC is 0
    EXPECT_EQ(Identify(24).match, ReleaseMatch::Unknown);
}

}  // namespace
