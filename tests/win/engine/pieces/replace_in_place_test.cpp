// Whole-file replacement where others may write the installation folder, and of files that carry more
// than their bytes: the folder swapped for a link at the moment of the check before the rename (through
// the file layer's hook, from the Unix side as another local user could), and a replaced file that keeps
// its attributes and the name it has on disk. Access rights are not stored by Wine (it maps them to Unix
// mode bits), so that they are given to the new file is shown by the native recording test instead;
// neither does Wine keep a creation time that is set, so that is not tested here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "engine/catalogue.h"
#include "engine/file_layer.h"
#include "engine/replace.h"
#include "engine/temporary_file.h"
#include "win/support/wide_folder.h"
#include "win/support/pieces.h"

namespace {

using test_support::NamesIn;
using test_support::ReadWhole;
using test_support::RunUnix;
using test_support::UnixFolder;
using test_support::W;

constexpr int kEntry = 35;
constexpr int kOlder = 3;

std::string Bytes(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::string ReleaseBytes(int release) {
    char dirs[16];
    std::snprintf(dirs, sizeof dirs, "\\%02d\\%02d\\", kEntry, release);
    return Bytes(test_support::ReadFileBytes(test_support::WindowsPathFromEnvA("PIECES_FAMILY_DIR") + dirs +
                                             EntryFileName(kEntry)));
}

// Two product folders with an older release each, and beside them a folder outside the installation
// holding a file of the same name that must stay as it is.
class ReplaceInPlace : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(resources_.Loaded()) << "PIECES_INSTALLER names the installer";
        old_ = ReleaseBytes(kOlder);
        current_ = ReleaseBytes(EntryCurrentRelease(kEntry));
        ASSERT_FALSE(old_.empty());
        for (const char* dir : {"a", "b", "outside"})
            ASSERT_TRUE(CreateDirectoryW(W(root_.Windows(dir)).c_str(), nullptr));
        ASSERT_TRUE(test_support::WriteWhole(In("a"), old_));
        ASSERT_TRUE(test_support::WriteWhole(In("b"), old_));
        ASSERT_TRUE(test_support::WriteWhole(In("outside"), "sentinel"));
    }
    void TearDown() override { files::SetFolderCheckHook(nullptr); }

    std::string In(const std::string& dir) const { return root_.Windows(dir + "/" + EntryFileName(kEntry)); }
    ReplaceResult Replace(const std::string& dir) { return ReplaceFileDetailed(kEntry, In(dir), resources_); }

    test_support::InstallerResources resources_{test_support::WindowsPathFromEnvA("PIECES_INSTALLER")};
    UnixFolder root_;
    std::string old_, current_;
};

// At the check before the rename, the folder is moved away and a link to the outside folder put under
// its name. The rename would have put the new content in the outside folder under the product's file
// name; the entry fails instead, nothing outside changes, the moved folder keeps its old release and no
// temporary file, and the next entry, elsewhere, still updates.
TEST_F(ReplaceInPlace, AFolderSwappedForALinkAtTheCheckFailsTheEntryAndTouchesNothingOutside) {
    int swapped = -1;
    files::SetFolderCheckHook([&] {
        swapped = RunUnix("mv " + root_.Unix("a") + " " + root_.Unix("a.moved") + " && ln -s " +
                          root_.Unix("outside") + " " + root_.Unix("a"));
    });
    ReplaceResult r = Replace("a");
    files::SetFolderCheckHook(nullptr);
    ASSERT_EQ(swapped, 0);

    EXPECT_EQ(r.outcome, ReplaceOutcome::FolderChanged) << ReplaceOutcomeName(r.outcome);
    EXPECT_EQ(NamesIn(root_.Windows("outside/")), std::vector<std::string>{EntryFileName(kEntry)});
    EXPECT_EQ(ReadWhole(In("outside")), "sentinel");
    // The temporary file is removed through its handle. Wine removes it by the Unix name it was opened
    // under, which after a swap behind its back leads elsewhere, so there it may stay in the moved
    // folder; Windows removes the file the handle holds.
    std::vector<std::string> moved = NamesIn(root_.Windows("a.moved/"));
    moved.erase(std::remove_if(moved.begin(), moved.end(), IsTemporaryName), moved.end());
    EXPECT_EQ(moved, std::vector<std::string>{EntryFileName(kEntry)});
    EXPECT_EQ(ReadWhole(In("a.moved")), old_);

    ReplaceResult other = Replace("b");
    EXPECT_TRUE(other) << ReplaceOutcomeName(other.outcome);
    EXPECT_EQ(ReadWhole(In("b")), current_);
}

// While the replacement holds the folder, Windows (and Wine) refuse to rename it: the swap above needs
// a way around the system, which the check then catches.
TEST_F(ReplaceInPlace, TheFolderCannotBeRenamedThroughTheSystemWhileHeld) {
    DWORD error = 0;
    files::SetFolderCheckHook([&] {
        if (MoveFileExW(W(root_.Windows("a")).c_str(), W(root_.Windows("a.moved")).c_str(), 0))
            error = ERROR_SUCCESS;
        else
            error = GetLastError();
    });
    ReplaceResult r = Replace("a");
    files::SetFolderCheckHook(nullptr);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_TRUE(r) << ReplaceOutcomeName(r.outcome);
    EXPECT_EQ(ReadWhole(In("a")), current_);
}

// Attributes other than read-only stay (measured before: hidden + system + archive, 0x26, became 0x20),
// and so does the letter case the file's name has on disk.
TEST_F(ReplaceInPlace, AReplacedFileKeepsItsAttributesAndItsNameOnDisk) {
    struct Case {
        const char* what;
        DWORD attributes;
    } cases[] = {
        {"hidden, system, archive", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE},
        {"hidden only", FILE_ATTRIBUTE_HIDDEN},
        {"none", FILE_ATTRIBUTE_NORMAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(test_support::WriteWhole(In("a"), old_));
        ASSERT_TRUE(SetFileAttributesW(W(In("a")).c_str(), c.attributes));
        // As the system reports them (Wine adds archive to every file).
        const DWORD before = GetFileAttributesW(W(In("a")).c_str());
        ReplaceResult r = Replace("a");
        EXPECT_TRUE(r) << ReplaceOutcomeName(r.outcome);
        EXPECT_EQ(GetFileAttributesW(W(In("a")).c_str()), before);
        EXPECT_EQ(ReadWhole(In("a")), current_);
        SetFileAttributesW(W(In("a")).c_str(), FILE_ATTRIBUTE_NORMAL);
    }

    std::string lower = EntryFileName(kEntry);
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    ASSERT_TRUE(DeleteFileW(W(In("b")).c_str()));
    ASSERT_TRUE(test_support::WriteWhole(root_.Windows("b/" + lower), old_));
    ReplaceResult r = Replace("b");  // by the catalogue's spelling
    EXPECT_TRUE(r) << ReplaceOutcomeName(r.outcome);
    EXPECT_EQ(NamesIn(root_.Windows("b/")), std::vector<std::string>{lower});
    EXPECT_EQ(ReadWhole(root_.Windows("b/" + lower)), current_);
}

// A drive's root is a folder like any other (its final path alone ends with a separator).
TEST_F(ReplaceInPlace, AFileAtADrivesRootIsReplacedAndItsLeftoversGo) {
    const std::string target = std::string("C:\\") + EntryFileName(kEntry);
    const std::string left = "C:\\~upd00000000000000ff.tmp";
    ASSERT_TRUE(test_support::WriteWhole(target, old_));
    ASSERT_TRUE(test_support::WriteWhole(left, "left"));
    ReplaceResult r = ReplaceFileDetailed(kEntry, target, resources_);
    EXPECT_TRUE(r) << ReplaceOutcomeName(r.outcome);
    EXPECT_EQ(ReadWhole(target), current_);
    EXPECT_EQ(GetFileAttributesW(W(left).c_str()), INVALID_FILE_ATTRIBUTES);
    DeleteFileW(W(target).c_str());
    DeleteFileW(W(left).c_str());
}

}  // namespace
