// Whole-file replacement on Win32 files: the real read-only attribute, a target another process holds
// open, and the pieces as the installer carries them.
#include <gtest/gtest.h>

#include "engine/catalogue.h"
#include "engine/replace.h"
#include "win/support/pieces.h"
#include "win/support/scratch_folder.h"

namespace {

using test_support::Handle;
using test_support::ScratchFolder;

// kEntry is the catalogue entry every test replaces; kOlder is the release the target starts from,
// whose bytes each refused replacement must leave in place.
constexpr int kEntry = 35;
constexpr int kOlder = 3;

// Builds PIECES_FAMILY_DIR followed by two-digit entry and release folders and the entry's file
// name: entry 35, release 3 gives "\35\03\" and then the name.
std::string ReleasePath(int entry, int release) {
    char dirs[16];
    std::snprintf(dirs, sizeof dirs, "\\%02d\\%02d\\", entry, release);
    return test_support::WindowsPathFromEnvA("PIECES_FAMILY_DIR") + dirs + EntryFileName(entry);
}

// Each test starts from its own scratch folder holding only the entry's file with the older
// release's bytes; old_ and current_ are the bytes expected before and after a replacement.
class ReplaceOnWindows : public testing::Test {
protected:
    void SetUp() override {
        // Without the installer's resources every test would fail for that reason alone, so the
        // message names the variable to set.
        ASSERT_TRUE(resources_.Loaded()) << "PIECES_INSTALLER names the installer";
        old_ = test_support::ReadFileBytes(ReleasePath(kEntry, kOlder));
        current_ = test_support::ReadFileBytes(ReleasePath(kEntry, EntryCurrentRelease(kEntry)));
        // An empty read means the release tree was not found, and comparing against empty bytes
        // would prove nothing.
        ASSERT_FALSE(old_.empty());
        ASSERT_FALSE(current_.empty());
        target_ = folder_.Dir() + EntryFileName(kEntry);
        ASSERT_TRUE(CopyFileA(ReleasePath(kEntry, kOlder).c_str(), target_.c_str(), FALSE));
    }

    // The listing expected after every test: the target alone, so a temporary file left beside it
    // fails the comparison.
    std::vector<std::string> OnlyTarget() const { return {EntryFileName(kEntry)}; }

    test_support::InstallerResources resources_{test_support::WindowsPathFromEnvA("PIECES_INSTALLER")};
    ScratchFolder folder_;
    std::string target_;
    std::vector<std::uint8_t> old_;
    std::vector<std::uint8_t> current_;
};

TEST_F(ReplaceOnWindows, OlderReleaseIsReplacedFromTheInstallersPieces) {
    ReplaceResult r = ReplaceFileDetailed(kEntry, target_, resources_);
    EXPECT_TRUE(r) << ReplaceOutcomeName(r.outcome) << " " << r.detail;
    EXPECT_EQ(test_support::ReadFileBytes(target_), current_);
    // The temporary file the new content was written through is gone after a successful
    // replacement.
    EXPECT_EQ(folder_.Names(), OnlyTarget());
}

TEST_F(ReplaceOnWindows, ReadOnlyAttributeIsRespected) {
    // The attribute alone makes the engine refuse; unchanged bytes and listing show it neither
    // wrote the target nor left a temporary file.
    ASSERT_TRUE(SetFileAttributesA(target_.c_str(), FILE_ATTRIBUTE_READONLY));
    ReplaceResult r = ReplaceFileDetailed(kEntry, target_, resources_);
    EXPECT_EQ(r.outcome, ReplaceOutcome::ReadOnlyTarget);
    EXPECT_EQ(test_support::ReadFileBytes(target_), old_);
    EXPECT_EQ(folder_.Names(), OnlyTarget());
}

TEST_F(ReplaceOnWindows, MissingFolderIsRefused) {
    // The temporary file goes beside the target, so a missing folder fails at that first step and
    // is reported as NoTemporaryFile rather than as a missing target.
    ReplaceResult r =
        ReplaceFileDetailed(kEntry, folder_.Dir() + "absent\\" + EntryFileName(kEntry), resources_);
    EXPECT_EQ(r.outcome, ReplaceOutcome::NoTemporaryFile);
}

// A target held open in this process without delete sharing, as a running program holds its files.
TEST_F(ReplaceOnWindows, TargetOpenHereIsNotReplaced) {
    // FILE_SHARE_READ without FILE_SHARE_DELETE refuses deleting or renaming over the file while
    // the handle is open, which the engine reports as NotReplaced.
    Handle holder(
        CreateFileA(target_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_NE(holder.get(), INVALID_HANDLE_VALUE);
    ReplaceResult r = ReplaceFileDetailed(kEntry, target_, resources_);
    EXPECT_EQ(r.outcome, ReplaceOutcome::NotReplaced) << ReplaceOutcomeName(r.outcome);
    holder.reset();
    EXPECT_EQ(test_support::ReadFileBytes(target_), old_);
    EXPECT_EQ(folder_.Names(), OnlyTarget());
}

// The same with the target held by another process: this test executable started again, running only
// the helper below, which opens the file and waits.
TEST_F(ReplaceOnWindows, TargetHeldByAnotherProcessIsNotReplaced) {
    // The process id makes the event names unique to this run, so two runs at once never signal
    // each other's helper.
    const std::string tag = std::to_string(GetCurrentProcessId());
    // Manual-reset and initially unset: the helper sets ready once it holds the file; this test
    // sets release when the helper may end.
    Handle ready(CreateEventA(nullptr, TRUE, FALSE, ("pieces-held-" + tag).c_str()));
    Handle release(CreateEventA(nullptr, TRUE, FALSE, ("pieces-release-" + tag).c_str()));
    ASSERT_TRUE(ready && release);

    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    // The child runs this executable with only HoldTarget.Helper selected, so it runs nothing
    // else.
    std::string command = "\"" + std::string(self) + "\" --gtest_filter=HoldTarget.Helper";
    // The child inherits this environment (its environment argument is null); clearing it right
    // after start makes HoldTarget.Helper skip if it later runs in this process.
    SetEnvironmentVariableA("PIECES_HOLD_TARGET", target_.c_str());
    SetEnvironmentVariableA("PIECES_HOLD_TAG", tag.c_str());
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    BOOL started =
        CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
    SetEnvironmentVariableA("PIECES_HOLD_TARGET", nullptr);
    SetEnvironmentVariableA("PIECES_HOLD_TAG", nullptr);
    ASSERT_TRUE(started);
    Handle process(pi.hProcess);
    Handle thread(pi.hThread);
    // Replacing before the helper holds the file would succeed and prove nothing; the wait is
    // bounded at 30 seconds.
    ASSERT_EQ(WaitForSingleObject(ready.get(), 30000), WAIT_OBJECT_0) << "the helper did not open the target";

    ReplaceResult r = ReplaceFileDetailed(kEntry, target_, resources_);
    EXPECT_EQ(r.outcome, ReplaceOutcome::NotReplaced) << ReplaceOutcomeName(r.outcome);
    EXPECT_EQ(folder_.Names(), OnlyTarget());

    // Ending the helper's wait lets it exit; code starts at 1 so a failed GetExitCodeProcess also
    // counts as failure, and 0 shows the helper's own assertions held.
    SetEvent(release.get());
    EXPECT_EQ(WaitForSingleObject(process.get(), 30000), WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeProcess(process.get(), &code);
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(test_support::ReadFileBytes(target_), old_);
}

// Runs only when started by the test above.
TEST(HoldTarget, Helper) {
    // Without both variables the helper was reached in an ordinary run of the suite, not started
    // by the test above.
    const char* target = std::getenv("PIECES_HOLD_TARGET");
    const char* tag = std::getenv("PIECES_HOLD_TAG");
    if (target == nullptr || tag == nullptr)
        GTEST_SKIP() << "started only by TargetHeldByAnotherProcessIsNotReplaced";
    // The same share mode as TargetOpenHereIsNotReplaced: reading shared, deletion not.
    Handle file(CreateFileA(target, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_NE(file.get(), INVALID_HANDLE_VALUE);
    // EVENT_MODIFY_STATE is enough to set ready, SYNCHRONIZE to wait on release.
    Handle ready(OpenEventA(EVENT_MODIFY_STATE, FALSE, (std::string("pieces-held-") + tag).c_str()));
    Handle release(OpenEventA(SYNCHRONIZE, FALSE, (std::string("pieces-release-") + tag).c_str()));
    ASSERT_TRUE(ready && release);
    // Set only after the file is open, which is what the parent waits for before replacing.
    SetEvent(ready.get());
    // A failed expectation here makes the child exit non-zero, which the parent checks.
    EXPECT_EQ(WaitForSingleObject(release.get(), 60000), WAIT_OBJECT_0);
}

}  // namespace
