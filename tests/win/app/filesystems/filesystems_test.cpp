// Volumes and permissions that refuse writing, set up by run.sh (as root) and named through the
// environment; without that setup every test here is skipped.
//   FS_SMALL_DRIVE  a drive of 64 KiB (a tmpfs), e.g. "T:\"
//   FS_READ_ONLY_FILE_DIR, FS_READ_ONLY_DIR  folders prepared for a run as an unprivileged user: in the
//   first the files are read-only (no write permission), the second is itself read-only.
// Whatever the refusal, the old file stays as it was and nothing else is left.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/catalogue.h"
#include "engine/crc32.h"
#include "engine/dictionary_patch.h"
#include "engine/file_layer.h"
#include "engine/replace.h"
#include "win/support/pieces.h"
#include "win/support/files.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using test_support::ReadFileBytes;
using test_support::WindowsPathFromEnvA;
using test_support::WriteBytes;

constexpr int kEntry = 29;     // one piece, releases of 44544 and 48640 bytes
constexpr int kNewEntry = 32;  // new in this release, 86213 bytes

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

Bytes Release(int entry, int release) {
    return test_support::Release(WindowsPathFromEnvA("FS_FAMILY_DIR"), entry, release);
}

const MemoryResources& Pieces() {
    static const MemoryResources pieces =
        test_support::PackedPieces(WindowsPathFromEnvA("FS_PIECES_DIR"), {kEntry, kNewEntry});
    return pieces;
}

void Clear(const std::string& dir) {
    for (const std::string& name : test_support::NamesIn(dir)) DeleteFileA((dir + name).c_str());
}

// A dictionary and a script whose result is about twice its size.
struct Dictionary {
    std::string old;
    std::string fresh;
    TPatchSlownikInfo patch;
    MemoryResources resources;
};

Dictionary MakeDictionary(std::size_t oldSize) {
    Dictionary d;
    for (int i = 0; d.old.size() < oldSize; ++i) d.old += "haslo" + std::to_string(i) + "=slowo\r\n";
    const std::string inserted(d.old.size(), 'n');
    d.fresh = inserted + "\r\n" + d.old;
    const std::string script = "DOD\r\n0\r\n" + inserted + "\r\n";
    d.patch.OldFile = {"SLOWNIK.TXT", static_cast<std::int32_t>(d.old.size()),
                       Crc32(d.old.data(), d.old.size())};
    d.patch.NewFile = {"SLOWNIK.TXT", static_cast<std::int32_t>(d.fresh.size()),
                       Crc32(d.fresh.data(), d.fresh.size())};
    d.patch.ScriptResource = "SKRYPT";
    d.resources.Add("SKRYPT", Bytes(script.begin(), script.end()));
    return d;
}

std::string Text(const Bytes& b) { return std::string(b.begin(), b.end()); }

class DiskFull : public testing::Test {
protected:
    void SetUp() override {
        drive_ = Env("FS_SMALL_DRIVE");
        if (drive_.empty()) GTEST_SKIP() << "needs the 64 KiB drive that run.sh disk-full maps";
        Clear(drive_);
    }
    void TearDown() override {
        if (!drive_.empty()) Clear(drive_);
    }
    std::string drive_;
};

TEST_F(DiskFull, TheDriveIsSmall) {
    std::optional<std::uint64_t> room = files::FreeSpace(drive_);
    ASSERT_TRUE(room);
    EXPECT_LE(*room, 65536u);
    EXPECT_GT(*room, 45056u);
}

// The old release fits, the new one does not fit beside it: refused before a byte is written.
TEST_F(DiskFull, ReplacementThatCannotFitIsRefusedFirst) {
    const Bytes old = Release(kEntry, 1);
    const std::string target = drive_ + EntryFileName(kEntry);
    ASSERT_TRUE(WriteBytes(target, old));
    ReplaceResult r = ReplaceFileDetailed(kEntry, target, Pieces());
    EXPECT_EQ(r.outcome, ReplaceOutcome::NoSpace) << ReplaceOutcomeName(r.outcome);
    EXPECT_EQ(r.detail, target);
    EXPECT_EQ(ReadFileBytes(target), old);
    EXPECT_EQ(test_support::NamesIn(drive_), std::vector<std::string>{EntryFileName(kEntry)});

    // A new file larger than the whole drive.
    const std::string created = drive_ + EntryFileName(kNewEntry);
    r = ReplaceFileDetailed(kNewEntry, created, Pieces());
    EXPECT_EQ(r.outcome, ReplaceOutcome::NoSpace) << ReplaceOutcomeName(r.outcome);
    EXPECT_EQ(GetFileAttributesA(created.c_str()), INVALID_FILE_ATTRIBUTES);
}

// With room for it, the same replacement goes through on the same drive.
TEST_F(DiskFull, ReplacementThatFitsGoesThrough) {
    const std::string target = drive_ + EntryFileName(kEntry);
    ReplaceResult r = ReplaceFileDetailed(kEntry, target, Pieces());
    EXPECT_TRUE(r) << ReplaceOutcomeName(r.outcome) << " " << r.detail;
    EXPECT_EQ(ReadFileBytes(target), Release(kEntry, EntryCurrentRelease(kEntry)));
    EXPECT_EQ(test_support::NamesIn(drive_), std::vector<std::string>{EntryFileName(kEntry)});
}

// The file layer reports a write that the volume cannot hold, with the system's own error.
TEST_F(DiskFull, WritingPastTheEndOfTheVolumeFails) {
    const std::string path = drive_ + "big.bin";
    files::File file = files::CreateNew(path);
    ASSERT_TRUE(file.IsOpen());
    const Bytes block(100000, 0x5A);
    EXPECT_FALSE(files::WriteAll(file, block.data(), block.size()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
    files::Close(file);
    EXPECT_TRUE(files::Remove(path));
}

// A dictionary rewrite whose new release cannot fit beside the old one is refused before a byte is
// written (the script is never run); the old dictionary stays. Running out of space half way, which a
// change of the free space between the check and the writes would bring, is the write failure that
// the fault loops cover.
TEST_F(DiskFull, DictionaryRewriteThatCannotFitIsRefusedFirst) {
    const Dictionary d = MakeDictionary(24000);
    const std::string path = drive_ + "SLOWNIK.TXT";
    ASSERT_TRUE(WriteBytes(path, Bytes(d.old.begin(), d.old.end())));
    std::int32_t progress = 0;
    bool wrote = false;
    EXPECT_EQ(ApplyDictionaryPatch(
                  drive_, d.patch, progress, [&] { wrote = true; }, d.resources),
              DictionaryPatchResult::RewriteFailed);
    EXPECT_FALSE(wrote) << "the rewrite started";
    EXPECT_EQ(Text(ReadFileBytes(path)), d.old);
    EXPECT_EQ(test_support::NamesIn(drive_), std::vector<std::string>{"SLOWNIK.TXT"});
}

// A small dictionary fits and is rewritten on the same drive.
TEST_F(DiskFull, DictionaryRewriteThatFitsGoesThrough) {
    const Dictionary d = MakeDictionary(300);
    const std::string path = drive_ + "SLOWNIK.TXT";
    ASSERT_TRUE(WriteBytes(path, Bytes(d.old.begin(), d.old.end())));
    std::int32_t progress = 0;
    EXPECT_EQ(ApplyDictionaryPatch(drive_, d.patch, progress, {}, d.resources),
              DictionaryPatchResult::Rewritten);
    EXPECT_EQ(test_support::NamesIn(drive_), std::vector<std::string>{"SLOWNIK.TXT"});
}

class Permissions : public testing::Test {
protected:
    void SetUp() override {
        readOnlyFiles_ = Env("FS_READ_ONLY_FILE_DIR");
        readOnlyDir_ = Env("FS_READ_ONLY_DIR");
        if (readOnlyFiles_.empty() || readOnlyDir_.empty())
            GTEST_SKIP() << "needs the folders that run.sh unprivileged prepares";
    }
    std::string readOnlyFiles_;
    std::string readOnlyDir_;
};

// The prepared folders hold the old release of the entry and an old dictionary; neither may change.
TEST_F(Permissions, NothingChangesInReadOnlyPlaces) {
    const Bytes old = Release(kEntry, 1);
    const Dictionary d = MakeDictionary(3000);
    for (const std::string& dir : {readOnlyFiles_, readOnlyDir_}) {
        SCOPED_TRACE(dir);
        const std::vector<std::string> before = test_support::NamesIn(dir);
        const std::string target = dir + EntryFileName(kEntry);
        ASSERT_EQ(ReadFileBytes(target), old) << "run.sh puts the old release here";
        ReplaceResult r = ReplaceFileDetailed(kEntry, target, Pieces());
        EXPECT_FALSE(r);
        EXPECT_EQ(r.outcome,
                  dir == readOnlyDir_ ? ReplaceOutcome::NoTemporaryFile : ReplaceOutcome::ReadOnlyTarget)
            << ReplaceOutcomeName(r.outcome);
        EXPECT_EQ(ReadFileBytes(target), old);

        ASSERT_EQ(Text(ReadFileBytes(dir + "SLOWNIK.TXT")), d.old) << "run.sh puts the old dictionary here";
        std::int32_t progress = 0;
        EXPECT_EQ(ApplyDictionaryPatch(dir, d.patch, progress, {}, d.resources),
                  DictionaryPatchResult::RewriteFailed);
        EXPECT_EQ(Text(ReadFileBytes(dir + "SLOWNIK.TXT")), d.old);
        EXPECT_EQ(test_support::NamesIn(dir), before);
    }
}

// Lays out the folders of NothingChangesInReadOnlyPlaces; run.sh runs it as root beforehand and then
// takes the write permissions away.
TEST(PermissionsFixture, Prepare) {
    if (Env("FS_PREPARE").empty()) GTEST_SKIP() << "used by run.sh only";
    const Bytes old = Release(kEntry, 1);
    const std::string dictionary = MakeDictionary(3000).old;
    ASSERT_FALSE(old.empty());
    for (const char* name : {"FS_READ_ONLY_FILE_DIR", "FS_READ_ONLY_DIR"}) {
        const std::string dir = Env(name);
        ASSERT_FALSE(dir.empty()) << name;
        ASSERT_TRUE(WriteBytes(dir + EntryFileName(kEntry), old));
        ASSERT_TRUE(WriteBytes(dir + "SLOWNIK.TXT", Bytes(dictionary.begin(), dictionary.end())));
    }
}

}  // namespace
