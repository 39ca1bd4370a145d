// Identification over the generated sample family's files and files crafted from them, with the
// catalogue scanned from that family.
#include <gtest/gtest.h>

#include "engine/file_layer.h"
#include "engine/identify.h"
#include "native/support/family_files.h"

namespace {

using test_support::ReadAll;
using test_support::ReleaseFile;
using test_support::ScratchFile;

// Every test here reads the sample family's catalogue, whatever releases data/ has gained since.
class IdentifyFamily : public ::testing::Test {
    test_support::SampleCatalogue sample_;
};

Identification Expected(int entry, int release) {
    return {release == EntryCurrentRelease(entry) ? ReleaseMatch::Current : ReleaseMatch::Older, release};
}

void ExpectIdentified(int entry, const std::string& path, Identification expected, const std::string& what) {
    Identification got = IdentifyReleaseDetailed(entry, path);
    EXPECT_EQ(got.match, expected.match) << what << ": " << ReleaseMatchName(got.match) << " " << got.release;
    EXPECT_EQ(got.release, expected.release) << what;
}

// Every release file of every entry, also the look-alikes of equal size (entry 9: 2 and 5; entry 12:
// 1 and 2; entry 35: 3 and 4), is recognised as the release it is.
TEST_F(IdentifyFamily, EveryReleaseIsRecognisedAsItself) {
    int files = 0;
    for (int e = 1; e <= kEntryCount; ++e) {
        for (int r = 1; r <= kReleaseCount; ++r) {
            if (ReleaseSize(e, r) == 0) continue;
            ExpectIdentified(e, ReleaseFile(e, r), Expected(e, r), ReleaseFile(e, r));
            ++files;
        }
    }
    EXPECT_EQ(files, 93);
}

// A file of another entry's release is not recognised, whatever its size.
TEST_F(IdentifyFamily, AnotherEntrysFileIsUnknown) {
    ExpectIdentified(35, ReleaseFile(34, 3), {ReleaseMatch::Unknown, 0}, "phrasebook as dictionary");
    ExpectIdentified(9, ReleaseFile(10, 3), {ReleaseMatch::Unknown, 0}, "speech as speller");
}

struct CraftCase {
    const char* what;
    int entry;
    int release;            // the release file the crafted one starts from
    std::int64_t changeAt;  // offset of a byte to flip; -1 none; -2 the first sample of the release
    std::int64_t resizeBy;  // bytes to cut (negative) or append (positive)
    Identification expected;
};

void PrintTo(const CraftCase& c, std::ostream* os) { *os << c.what; }

class IdentifyCrafted : public ::testing::TestWithParam<CraftCase> {
    test_support::SampleCatalogue sample_;
};

TEST_P(IdentifyCrafted, Case) {
    const CraftCase& c = GetParam();
    std::vector<std::uint8_t> bytes = ReadAll(ReleaseFile(c.entry, c.release));
    std::int64_t at = c.changeAt;
    if (at == -2) at = ReleaseSamples(c.entry, c.release)[kSamplesPerRelease - 1].offset;
    if (at >= 0) bytes.at(static_cast<std::size_t>(at)) ^= 0xFF;
    if (c.resizeBy < 0) bytes.resize(bytes.size() - static_cast<std::size_t>(-c.resizeBy));
    if (c.resizeBy > 0) bytes.resize(bytes.size() + static_cast<std::size_t>(c.resizeBy), 0);
    ScratchFile file("crafted.bin", bytes);
    ExpectIdentified(c.entry, file.path(), c.expected, c.what);
}

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, IdentifyCrafted,
    ::testing::Values(
        // CRC entries: one changed byte anywhere makes the file unknown, also where another release
        // of the same size exists (35: releases 3 and 4).
        CraftCase{"35 current, middle byte flipped", 35, 4, 1114112, 0, {ReleaseMatch::Unknown, 0}},
        CraftCase{"35 current, last byte flipped", 35, 4, 2228223, 0, {ReleaseMatch::Unknown, 0}},
        CraftCase{"35 release 2, first byte flipped", 35, 2, 0, 0, {ReleaseMatch::Unknown, 0}},
        CraftCase{"35 current, one byte short", 35, 4, -1, -1, {ReleaseMatch::Unknown, 0}},
        CraftCase{"35 current, one byte more", 35, 4, -1, 1, {ReleaseMatch::Unknown, 0}},
        // Sampled entries: a flipped sampled byte makes the file unknown; a byte no sample looks at
        // goes unnoticed (that is what sampling trades for speed).
        CraftCase{"9 current, a sampled byte flipped", 9, 5, -2, 0, {ReleaseMatch::Unknown, 0}},
        CraftCase{"12 release 2, a sampled byte flipped", 12, 2, -2, 0, {ReleaseMatch::Unknown, 0}},
        CraftCase{"9 current, one byte short", 9, 5, -1, -1, {ReleaseMatch::Unknown, 0}},
        // An entry new in this release knows no other size.
        CraftCase{"23 new, one byte more", 23, 1, -1, 1, {ReleaseMatch::Unknown, 0}},
        CraftCase{"32 new, one byte short", 32, 1, -1, -1, {ReleaseMatch::Unknown, 0}},
        // Entry 14 knows releases 1 and 4 only.
        CraftCase{"14 release 1", 14, 1, -1, 0, {ReleaseMatch::Older, 1}},
        CraftCase{"14 release 4", 14, 4, -1, 0, {ReleaseMatch::Current, 4}},
        CraftCase{"14 between the two sizes", 14, 4, -1, -4096, {ReleaseMatch::Unknown, 0}}));

// A file whose size is that of release 2 but whose samples are release 5's is release 5: Current
// when 5 is the current release (entry 9); Older when it is not (entry 12: 1 and 2, current 3).
TEST_F(IdentifyFamily, EqualSizeFallsThroughToTheReleaseWhoseSamplesMatch) {
    ASSERT_EQ(ReleaseSize(9, 2), ReleaseSize(9, 5));
    ExpectIdentified(9, ReleaseFile(9, 5), {ReleaseMatch::Current, 5}, "entry 9 release 5");
    ASSERT_EQ(ReleaseSize(12, 1), ReleaseSize(12, 2));
    ExpectIdentified(12, ReleaseFile(12, 2), {ReleaseMatch::Older, 2}, "entry 12 release 2");
}

TEST_F(IdentifyFamily, AnEmptyFileIsUnknownForEveryEntry) {
    ScratchFile empty("empty.bin");
    for (int e = 1; e <= kEntryCount; ++e)
        ExpectIdentified(e, empty.path(), {ReleaseMatch::Unknown, 0}, "empty");
    EXPECT_EQ(FileSizeOf(empty.path()), 0);
    EXPECT_EQ(FileCrc32(empty.path()), 0u);
}

TEST_F(IdentifyFamily, WhatIsNoReadableFileFailsToRead) {
    const std::string missing = test_support::ScratchPath("no_such_file.dat");
    for (int e : {1, 9, 23, 24, 35}) ExpectIdentified(e, missing, {ReleaseMatch::ReadFailed, 0}, "missing");
    EXPECT_EQ(FileSizeOf(missing), -1);
    EXPECT_FALSE(FileCrc32(missing).has_value());
    ExpectIdentified(35, test_support::FamilyDir(), {ReleaseMatch::ReadFailed, 0}, "a directory");
}

// Every file operation of identification may fail; each failure is ReadFailed and nothing else,
// and once no fault hits, the answer is the right one.
TEST_F(IdentifyFamily, EveryFailedFileOperationIsReadFailed) {
    struct {
        int entry;
        int release;
    } cases[] = {{9, 5}, {12, 2}, {35, 4}};
    for (const auto& c : cases) {
        const std::string path = ReleaseFile(c.entry, c.release);
        for (bool persistent : {false, true}) {
            for (std::uint64_t nth = 1;; ++nth) {
                files::InjectFault(nth, persistent);
                Identification got = IdentifyReleaseDetailed(c.entry, path);
                const bool hit = files::CallsSinceInjection() >= nth;
                files::InjectFault(0, false);
                if (!hit) {
                    EXPECT_EQ(got.match, Expected(c.entry, c.release).match) << path;
                    EXPECT_GT(nth, 3u) << "identification made almost no file calls";
                    break;
                }
                EXPECT_EQ(got.match, ReleaseMatch::ReadFailed) << path << " fault at call " << nth;
                ASSERT_LT(nth, 2000u);
            }
        }
    }
}

}  // namespace
