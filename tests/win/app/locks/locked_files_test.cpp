// Files that another program holds: a second process (this test executable started again, running
// only the holder below) opens the target with a given share mode, or locks a byte range of it, and
// holds it until told to let go or for a given time. The file layer tries again for about 1.4 s; a
// holder that stays longer makes the operation fail with the file named, and nothing changed; one that
// lets go within that time does not make it fail at all.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/catalogue.h"
#include "engine/crc32.h"
#include "engine/dictionary_patch.h"
#include "engine/replace.h"
#include "win/support/pieces.h"
#include "win/support/scratch_folder.h"
#include "win/support/files.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using test_support::Handle;
using test_support::ReadFileBytes;
using test_support::ScratchFolder;
using test_support::WindowsPathFromEnvA;
using test_support::WriteBytes;

constexpr int kEntry = 35;
constexpr int kOlder = 3;

Bytes Release(int entry, int release) {
    return test_support::Release(WindowsPathFromEnvA("LOCKS_FAMILY_DIR"), entry, release);
}

const MemoryResources& Pieces() {
    static const MemoryResources pieces =
        test_support::PackedPieces(WindowsPathFromEnvA("LOCKS_PIECES_DIR"), {kEntry});
    return pieces;
}

// How the holder holds the file.
struct Hold {
    DWORD access;
    DWORD share;
    bool lockRange;  // also LockFile over the whole file
    DWORD forMs;     // 0: until released
};

// A second process holding `path`; lets go when destroyed (or after hold.forMs by itself).
class Holder {
public:
    Holder(const std::string& path, const Hold& hold) {
        static int count = 0;
        tag_ = std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++count);
        held_.reset(CreateEventA(nullptr, TRUE, FALSE, ("locks-held-" + tag_).c_str()));
        release_.reset(CreateEventA(nullptr, TRUE, FALSE, ("locks-release-" + tag_).c_str()));
        char self[MAX_PATH];
        GetModuleFileNameA(nullptr, self, MAX_PATH);
        std::string command = "\"" + std::string(self) + "\" --gtest_filter=HoldFile.Helper";
        const std::string holdArgs = std::to_string(hold.access) + " " + std::to_string(hold.share) + " " +
                                     std::to_string(hold.lockRange ? 1 : 0) + " " +
                                     std::to_string(hold.forMs);
        SetEnvironmentVariableA("LOCKS_HOLD_PATH", path.c_str());
        SetEnvironmentVariableA("LOCKS_HOLD_ARGS", holdArgs.c_str());
        SetEnvironmentVariableA("LOCKS_HOLD_TAG", tag_.c_str());
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi = {};
        started_ =
            CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
        SetEnvironmentVariableA("LOCKS_HOLD_PATH", nullptr);
        SetEnvironmentVariableA("LOCKS_HOLD_ARGS", nullptr);
        SetEnvironmentVariableA("LOCKS_HOLD_TAG", nullptr);
        if (!started_) return;
        process_.reset(pi.hProcess);
        CloseHandle(pi.hThread);
        holding_ = WaitForSingleObject(held_.get(), 30000) == WAIT_OBJECT_0;
    }
    ~Holder() { LetGo(); }
    bool holding() const { return holding_; }
    // Tells the holder to close the file and waits for it to end; its exit code is 0 when all went well.
    DWORD LetGo() {
        if (!process_) return exitCode_;
        SetEvent(release_.get());
        WaitForSingleObject(process_.get(), 30000);
        GetExitCodeProcess(process_.get(), &exitCode_);
        process_.reset();
        return exitCode_;
    }

private:
    std::string tag_;
    Handle held_;
    Handle release_;
    Handle process_;
    bool started_ = false;
    bool holding_ = false;
    DWORD exitCode_ = 1;
};

class LockedFiles : public testing::Test {
protected:
    void SetUp() override {
        old_ = Release(kEntry, kOlder);
        fresh_ = Release(kEntry, EntryCurrentRelease(kEntry));
        ASSERT_FALSE(old_.empty());
        ASSERT_FALSE(fresh_.empty());
        target_ = folder_.Dir() + EntryFileName(kEntry);
        ASSERT_TRUE(WriteBytes(target_, old_)) << target_;
    }
    std::vector<std::string> OnlyTarget() const { return {EntryFileName(kEntry)}; }

    ScratchFolder folder_;
    std::string target_;
    Bytes old_;
    Bytes fresh_;
};

// Held past the retries with every share mode that keeps a rename away: the replacement fails naming
// the file, and the file and its folder are as they were.
TEST_F(LockedFiles, HeldTargetIsReportedAndLeftAlone) {
    struct Case {
        const char* what;
        Hold hold;
    } cases[] = {
        {"reader sharing nothing", {GENERIC_READ, 0, false, 0}},
        {"reader sharing read", {GENERIC_READ, FILE_SHARE_READ, false, 0}},
        {"reader sharing read and write", {GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, false, 0}},
        {"writer sharing read", {GENERIC_WRITE, FILE_SHARE_READ, false, 0}},
        {"writer sharing read and write",
         {GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, false, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Holder holder(target_, c.hold);
        ASSERT_TRUE(holder.holding());
        ReplaceResult r = ReplaceFileDetailed(kEntry, target_, Pieces());
        EXPECT_EQ(r.outcome, ReplaceOutcome::NotReplaced) << ReplaceOutcomeName(r.outcome);
        EXPECT_EQ(r.detail, target_);
        EXPECT_EQ(folder_.Names(), OnlyTarget());
        EXPECT_EQ(holder.LetGo(), 0u);
        EXPECT_EQ(ReadFileBytes(target_), old_);
    }
}

// A holder that shares deleting too lets the new release take the name; either way the file is whole
// and the result says which.
TEST_F(LockedFiles, HolderSharingDeleteLeavesAWholeFile) {
    Holder holder(target_, {GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, false, 0});
    ASSERT_TRUE(holder.holding());
    ReplaceResult r = ReplaceFileDetailed(kEntry, target_, Pieces());
    EXPECT_EQ(holder.LetGo(), 0u);
    EXPECT_EQ(ReadFileBytes(target_), r ? fresh_ : old_) << ReplaceOutcomeName(r.outcome);
    EXPECT_EQ(folder_.Names(), OnlyTarget());
}

// A holder that lets go within the retries: the replacement goes through.
TEST_F(LockedFiles, BriefHolderIsWaitedFor) {
    for (DWORD share : {DWORD{0}, DWORD{FILE_SHARE_READ}}) {
        SCOPED_TRACE(share);
        ASSERT_TRUE(WriteBytes(target_, old_)) << target_;
        Holder holder(target_, {GENERIC_READ, share, false, 300});
        ASSERT_TRUE(holder.holding());
        ReplaceResult r = ReplaceFileDetailed(kEntry, target_, Pieces());
        EXPECT_TRUE(r) << ReplaceOutcomeName(r.outcome) << " " << r.detail;
        EXPECT_EQ(holder.LetGo(), 0u);
        EXPECT_EQ(ReadFileBytes(target_), fresh_);
        EXPECT_EQ(folder_.Names(), OnlyTarget());
    }
}

// A dictionary whose bytes another program has locked cannot be read to be recognised: after the
// retries nothing is done; a lock released within them is waited for.
TEST_F(LockedFiles, LockedDictionaryIsLeftOrWaitedFor) {
    std::string text;
    for (int i = 0; i < 2000; ++i) text += "haslo" + std::to_string(i) + "\r\n";
    const Bytes oldText(text.begin(), text.end());
    const std::string script = "DOD\r\n0\r\nnaglowek\r\n";
    const std::string fresh = "naglowek\r\n" + text;
    TPatchSlownikInfo patch;
    patch.OldFile = {"SLOWNIK.TXT", static_cast<std::int32_t>(oldText.size()),
                     Crc32(oldText.data(), oldText.size())};
    patch.NewFile = {"SLOWNIK.TXT", static_cast<std::int32_t>(fresh.size()),
                     Crc32(fresh.data(), fresh.size())};
    patch.ScriptResource = "SKRYPT";
    MemoryResources resources;
    resources.Add("SKRYPT", Bytes(script.begin(), script.end()));
    const std::string path = folder_.Dir() + "SLOWNIK.TXT";
    DeleteFileA(target_.c_str());

    struct Case {
        const char* what;
        DWORD forMs;
        DictionaryPatchResult expected;
    } cases[] = {
        {"locked for longer than the retries", 0, DictionaryPatchResult::NotFound},
        {"locked for a moment", 300, DictionaryPatchResult::Rewritten},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteBytes(path, oldText)) << path;
        Holder holder(path, {GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, true, c.forMs});
        ASSERT_TRUE(holder.holding());
        std::int32_t progress = 0;
        EXPECT_EQ(ApplyDictionaryPatch(folder_.Dir(), patch, progress, {}, resources), c.expected);
        EXPECT_EQ(holder.LetGo(), 0u);
        const Bytes now = ReadFileBytes(path);
        EXPECT_EQ(std::string(now.begin(), now.end()),
                  c.expected == DictionaryPatchResult::Rewritten ? fresh : text);
        EXPECT_EQ(folder_.Names(), std::vector<std::string>{"SLOWNIK.TXT"});
    }
}

// Runs only when started by a Holder.
TEST(HoldFile, Helper) {
    const char* path = std::getenv("LOCKS_HOLD_PATH");
    const char* holdArgs = std::getenv("LOCKS_HOLD_ARGS");
    const char* tag = std::getenv("LOCKS_HOLD_TAG");
    if (path == nullptr || holdArgs == nullptr || tag == nullptr) GTEST_SKIP() << "started only by a Holder";
    unsigned long access = 0, share = 0, lockRange = 0, forMs = 0;
    ASSERT_EQ(std::sscanf(holdArgs, "%lu %lu %lu %lu", &access, &share, &lockRange, &forMs), 4);
    Handle file(CreateFileA(path, static_cast<DWORD>(access), static_cast<DWORD>(share), nullptr,
                            OPEN_EXISTING, 0, nullptr));
    ASSERT_NE(file.get(), INVALID_HANDLE_VALUE) << GetLastError();
    if (lockRange) ASSERT_TRUE(LockFile(file.get(), 0, 0, 0xFFFFFFFF, 0)) << GetLastError();
    Handle held(OpenEventA(EVENT_MODIFY_STATE, FALSE, (std::string("locks-held-") + tag).c_str()));
    Handle release(OpenEventA(SYNCHRONIZE, FALSE, (std::string("locks-release-") + tag).c_str()));
    ASSERT_TRUE(held && release);
    SetEvent(held.get());
    WaitForSingleObject(release.get(), forMs != 0 ? static_cast<DWORD>(forMs) : 60000);
    if (lockRange) UnlockFile(file.get(), 0, 0, 0xFFFFFFFF, 0);
}

}  // namespace
