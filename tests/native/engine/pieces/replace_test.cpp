// Whole-file replacement against the sample family: the pieces are packed from the family's release
// files (made by the native build), the target starts as an older release.
#include "engine/replace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <random>

#include "engine/catalogue.h"
#include "engine/temporary_file.h"
#include "native/support/family_pieces.h"
#include "native/support/test_files.h"
#include "tools/patchkit/piece_files.h"

namespace {

namespace fs = std::filesystem;
using Buffer = std::vector<std::uint8_t>;

// Entries of the family this file uses: a CRC entry with one piece, a sampled entry with one piece,
// a CRC entry with two pieces, and an entry new in this release.
constexpr int kOnePiece = 30;
constexpr int kSampled = 21;
constexpr int kTwoPieces = 35;
constexpr int kNewFile = 32;

Buffer Release(int entry, int release) { return testfiles::FamilyRelease(entry, release); }

Buffer Current(int entry) { return Release(entry, EntryCurrentRelease(entry)); }

// The pieces of the entries above, packed once.
const MemoryResources& FamilyPieces() {
    static const MemoryResources pieces =
        testfiles::PackedFamilyPieces({kOnePiece, kSampled, kTwoPieces, kNewFile});
    return pieces;
}

// A resource set with the family's pieces, one of them changed.
MemoryResources WithPiece(const std::string& name, std::optional<Buffer> bytes) {
    MemoryResources r = FamilyPieces();
    if (bytes)
        r.Add(name, *bytes);
    else
        r.Remove(name);
    return r;
}

Buffer PieceBytes(const std::string& name) {
    std::optional<Blob> b = FamilyPieces().Find(name);
    return b ? Buffer(b->begin(), b->end()) : Buffer{};
}

class ReplaceFileTest : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("replace-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        files::InjectFault(0, false);
        fs::permissions(dir_, fs::perms::owner_all);
        for (const auto& e : fs::directory_iterator(dir_)) fs::permissions(e.path(), fs::perms::owner_all);
        fs::remove_all(dir_);
    }

    std::string Target(int entry) const { return (dir_ / EntryFileName(entry)).string(); }
    void Put(int entry, const Buffer& content) const {
        ASSERT_TRUE(patchkit::WriteWholeFile(Target(entry), content));
    }
    Buffer Get(int entry) const { return patchkit::ReadWholeFile(Target(entry)).value_or(Buffer{}); }
    // Every file in the folder, to see that no temporary file is left behind.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> Only(int entry) const { return {EntryFileName(entry)}; }

    fs::path dir_;
};

TEST_F(ReplaceFileTest, OlderReleaseBecomesTheCurrentOne) {
    struct Case {
        const char* what;
        int entry;
        int older;
    } cases[] = {
        {"one piece, recognised by CRC", kOnePiece, 1},
        {"one piece, recognised by samples", kSampled, 1},
        {"two pieces, concatenated in order", kTwoPieces, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Put(c.entry, Release(c.entry, c.older));
        ReplaceResult r = ReplaceFileDetailed(c.entry, Target(c.entry), FamilyPieces());
        EXPECT_TRUE(r) << ReplaceOutcomeName(r.outcome) << " " << r.detail;
        EXPECT_EQ(Get(c.entry), Current(c.entry));
        EXPECT_EQ(Files(), Only(c.entry));
        fs::remove(Target(c.entry));
    }
}

TEST_F(ReplaceFileTest, FileNewInThisReleaseIsCreated) {
    ASSERT_EQ(EntryCurrentRelease(kNewFile), 1);
    EXPECT_TRUE(ReplaceFile(kNewFile, Target(kNewFile), FamilyPieces()));
    EXPECT_EQ(Get(kNewFile), Current(kNewFile));
    EXPECT_EQ(Files(), Only(kNewFile));
}

// Every failure leaves the old target as it was and nothing else in its folder.
TEST_F(ReplaceFileTest, FailuresLeaveTheTargetUntouched) {
    const std::string second = EntryPieceName(kTwoPieces, 2);
    const std::string first = EntryPieceName(kTwoPieces, 1);
    Buffer cut = PieceBytes(second);
    cut.resize(cut.size() / 2);
    Buffer flipped = PieceBytes(first);
    flipped[flipped.size() / 2] ^= 0x10;
    struct Case {
        const char* what;
        MemoryResources resources;
        ReplaceOutcome outcome;
    } cases[] = {
        {"second piece missing", WithPiece(second, std::nullopt), ReplaceOutcome::MissingResource},
        {"second piece cut in half", WithPiece(second, cut), ReplaceOutcome::MalformedPiece},
        {"first piece with a bit flipped", WithPiece(first, flipped), ReplaceOutcome::NotTheRelease},
        {"another file's piece in place of the first",
         WithPiece(first, PieceBytes(EntryPieceName(kOnePiece, 1))), ReplaceOutcome::NotTheRelease},
    };
    const Buffer old = Release(kTwoPieces, 3);
    Put(kTwoPieces, old);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReplaceResult r = ReplaceFileDetailed(kTwoPieces, Target(kTwoPieces), c.resources);
        EXPECT_FALSE(r);
        // A bit flip may break the code stream or only change the bytes: either way it is caught.
        if (c.outcome != ReplaceOutcome::NotTheRelease || r.outcome != ReplaceOutcome::MalformedPiece)
            EXPECT_EQ(r.outcome, c.outcome) << ReplaceOutcomeName(r.outcome) << " " << r.detail;
        EXPECT_EQ(Get(kTwoPieces), old);
        EXPECT_EQ(Files(), Only(kTwoPieces));
    }
}

TEST_F(ReplaceFileTest, MalformedPieceSaysWhichAndWhy) {
    Buffer cut = PieceBytes(EntryPieceName(kOnePiece, 1));
    cut.resize(10);
    ReplaceResult r =
        ReplaceFileDetailed(kOnePiece, Target(kOnePiece), WithPiece(EntryPieceName(kOnePiece, 1), cut));
    EXPECT_EQ(r.outcome, ReplaceOutcome::MalformedPiece);
    EXPECT_NE(r.detail.find(EntryPieceName(kOnePiece, 1)), std::string::npos) << r.detail;
    EXPECT_NE(r.detail.find("code table cut off"), std::string::npos) << r.detail;
    EXPECT_TRUE(Files().empty());  // a missing target stays missing
}

TEST_F(ReplaceFileTest, ReadOnlyTargetIsRefused) {
    const Buffer old = Release(kOnePiece, 1);
    Put(kOnePiece, old);
    fs::permissions(Target(kOnePiece),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    ReplaceResult r = ReplaceFileDetailed(kOnePiece, Target(kOnePiece), FamilyPieces());
    EXPECT_EQ(r.outcome, ReplaceOutcome::ReadOnlyTarget);
    EXPECT_EQ(Get(kOnePiece), old);
    EXPECT_EQ(Files(), Only(kOnePiece));
}

TEST_F(ReplaceFileTest, MissingDirectoryIsRefused) {
    std::string path = (dir_ / "absent" / EntryFileName(kOnePiece)).string();
    ReplaceResult r = ReplaceFileDetailed(kOnePiece, path, FamilyPieces());
    EXPECT_EQ(r.outcome, ReplaceOutcome::NoTemporaryFile);
    EXPECT_FALSE(fs::exists(dir_ / "absent"));
}

// Fail the Nth file operation, N = 1, 2, ... until the replacement runs through: after every failure
// the target is its old content or its new one, never anything else; with single faults no temporary
// file is left. With every operation from the Nth failing, cleaning up may fail too, but the target
// still is whole.
TEST_F(ReplaceFileTest, FailingAnyFileOperationNeverLeavesAPartialTarget) {
    struct Case {
        const char* what;
        int entry;
        std::optional<int> older;  // none: the target starts absent
    } cases[] = {
        {"one piece", kOnePiece, 1},
        {"two pieces", kTwoPieces, 3},
        {"new file", kNewFile, std::nullopt},
    };
    int met[2] = {0, 0};  // fault points met, with single and with persistent faults
    for (const Case& c : cases) {
        for (bool persistent : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << c.what << (persistent ? ", persistent faults" : ", single fault"));
            const Buffer old = c.older ? Release(c.entry, *c.older) : Buffer{};
            const Buffer fresh = Current(c.entry);
            bool completed = false;
            for (std::uint64_t n = 1; n < 200 && !completed; ++n) {
                for (const auto& e : fs::directory_iterator(dir_)) fs::remove(e.path());
                if (c.older) Put(c.entry, old);
                files::InjectFault(n, persistent);
                bool replaced = ReplaceFile(c.entry, Target(c.entry), FamilyPieces());
                completed = files::CallsSinceInjection() < n;
                files::InjectFault(0, false);
                if (!completed) ++met[persistent];
                SCOPED_TRACE(testing::Message() << "fault at call " << n);
                if (completed) EXPECT_TRUE(replaced);
                if (replaced) {
                    EXPECT_EQ(Get(c.entry), fresh);
                } else if (c.older) {
                    EXPECT_EQ(Get(c.entry), old);
                } else {
                    EXPECT_FALSE(fs::exists(Target(c.entry)));
                }
                if (!persistent) {
                    std::vector<std::string> expected;
                    if (replaced || c.older) expected = Only(c.entry);
                    EXPECT_EQ(Files(), expected);
                }
            }
            EXPECT_TRUE(completed);
        }
    }
    RecordProperty("fault_points_single", met[0]);
    RecordProperty("fault_points_persistent", met[1]);
}

TEST(AppendPiece, AppendsOnePieceToTheOpenFile) {
    fs::path path = fs::temp_directory_path() / ("append-" + std::to_string(std::random_device{}()));
    files::File file = files::CreateNew(path.string());
    ASSERT_TRUE(file.IsOpen());
    const std::string name = EntryPieceName(kOnePiece, 1);
    EXPECT_EQ(AppendPiece(name, file, FamilyPieces()), AppendResult::Appended);
    EXPECT_EQ(AppendPiece(name, file, FamilyPieces()), AppendResult::Appended);
    EXPECT_EQ(AppendPiece("NOSUCHPIECE", file, FamilyPieces()), AppendResult::MissingResource);
    EXPECT_TRUE(files::Close(file));
    Buffer twice = Current(kOnePiece);
    twice.insert(twice.end(), twice.begin(), twice.end());
    EXPECT_EQ(patchkit::ReadWholeFile(path.string()), twice);
    fs::remove(path);
}

TEST(TemporaryFile, NamesAreFreshAndBesideTheTarget) {
    fs::path dir = fs::temp_directory_path() / ("temp-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    std::string target = (dir / "TARGET.DAT").string();
    std::optional<TemporaryFile> a = CreateTemporaryBeside(target);
    std::optional<TemporaryFile> b = CreateTemporaryBeside(target);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->path, b->path);
    EXPECT_EQ(fs::path(a->path).parent_path(), dir);
    EXPECT_EQ(DirectoryPart("C:\\Program Files\\Mirvel\\SLOWNIK.DAT"), "C:\\Program Files\\Mirvel\\");
    EXPECT_EQ(DirectoryPart("SLOWNIK.DAT"), "");
    fs::remove_all(dir);
}

// What a cut-short replacement left beside the target goes with the next replacement there; files that
// only look alike stay.
TEST_F(ReplaceFileTest, LeftTemporariesOfEarlierRunsGo) {
    const std::vector<std::string> ours = {"~upd0123456789abcdef.tmp", "~updffffffffffffffff.tmp"};
    const std::vector<std::string> others = {"~upd0123.tmp",
                                             "~upd0123456789ABCDEF.tmp",
                                             "~upd0123456789abcdefa.tmp",
                                             "~upd0123456789abcdeg.tmp",
                                             "upd0123456789abcdef.tmp",
                                             "notes.tmp"};
    for (const std::string& name : ours)
        ASSERT_TRUE(patchkit::WriteWholeFile((dir_ / name).string(), Buffer{1, 2, 3}));
    for (const std::string& name : others)
        ASSERT_TRUE(patchkit::WriteWholeFile((dir_ / name).string(), Buffer{4}));
    fs::create_directory(dir_ / "~upd1111111111111111.tmp");  // a folder of that name is no file of ours
    Put(kOnePiece, Release(kOnePiece, 1));
    ASSERT_TRUE(ReplaceFile(kOnePiece, Target(kOnePiece), FamilyPieces()));
    std::vector<std::string> expected = others;
    expected.push_back(EntryFileName(kOnePiece));
    expected.push_back("~upd1111111111111111.tmp");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Files(), expected);
    fs::remove(dir_ / "~upd1111111111111111.tmp");
}

// Someone who may write the folder plants links under names of ours: the clean-up removes none of
// them, and nothing they lead to, while a real leftover beside them still goes.
TEST_F(ReplaceFileTest, LinksUnderTemporaryNamesStayAndSoDoesWhatTheyLeadTo) {
    const fs::path outside = dir_ / "outside";
    fs::create_directory(outside);
    ASSERT_TRUE(patchkit::WriteWholeFile((outside / "sentinel").string(), Buffer{7}));
    fs::create_symlink(outside / "sentinel", dir_ / "~upd0000000000000001.tmp");
    fs::create_hard_link(outside / "sentinel", dir_ / "~upd0000000000000002.tmp");
    fs::create_directory_symlink(outside, dir_ / "~upd0000000000000003.tmp");
    ASSERT_EQ(::mkfifo((dir_ / "~upd0000000000000004.tmp").c_str(), 0600), 0);
    ASSERT_TRUE(patchkit::WriteWholeFile((dir_ / "~upd0000000000000005.tmp").string(), Buffer{1}));
    Put(kOnePiece, Release(kOnePiece, 1));

    RemoveLeftTemporaries(Target(kOnePiece));

    EXPECT_EQ(Files(), (std::vector<std::string>{EntryFileName(kOnePiece), "outside",
                                                 "~upd0000000000000001.tmp", "~upd0000000000000002.tmp",
                                                 "~upd0000000000000003.tmp", "~upd0000000000000004.tmp"}));
    EXPECT_EQ(patchkit::ReadWholeFile((outside / "sentinel").string()), Buffer{7});
    for (const char* name : {"~upd0000000000000001.tmp", "~upd0000000000000002.tmp"})
        EXPECT_FALSE(files::RemovePlainFile((dir_ / name).string())) << name;
    EXPECT_TRUE(fs::exists(outside / "sentinel"));
}

}  // namespace
