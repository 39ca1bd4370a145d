// The dictionary patch on the Win32 file layer: the one-step replacement (MoveFileEx), failures of
// every file operation, a dictionary in use by another handle, and a read-only dictionary.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/crc32.h"
#include "engine/dictionary_patch.h"
#include "engine/file_layer.h"
#include "win/support/wide_folder.h"
#include "win/support/files.h"
#include "win/support/scratch_folder.h"

namespace {

std::string ReadAll(const std::string& path) {
    std::string bytes;
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "<missing>";
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
    CloseHandle(h);
    return bytes;
}

// Over a dictionary that an earlier step may have made read-only.
void WriteAll(const std::string& path, const std::string& bytes) {
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_TRUE(test_support::WriteBytes(path, bytes)) << path;
}

using test_support::NamesIn;

class DictionaryPatchWin32 : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = scratch_.Dir();
        // Lines 0..2999; the new release drops line 10 and inserts a line before line 2000.
        std::string script = "USUN\r\n10\r\nDOD\r\n1999\r\nneu\tczas.\tnowy\r\n";
        for (int i = 0; i < 3000; ++i) {
            std::string line =
                "Wort" + std::to_string(i) + "\tprzym.\tslowo" + std::to_string(i * 7) + "\r\n";
            old_ += line;
            if (i == 2000) new_ += "neu\tczas.\tnowy\r\n";
            if (i != 10) new_ += line;
        }
        patch_ = {AppIdSetOf({12}),
                  {"SLOWNIK.TXT", static_cast<std::int32_t>(old_.size()), Crc32(old_.data(), old_.size())},
                  {"SLOWNIK.TXT", static_cast<std::int32_t>(new_.size()), Crc32(new_.data(), new_.size())},
                  "SKRYPT"};
        resources_.Add("SKRYPT", std::vector<std::uint8_t>(script.begin(), script.end()));
        path_ = dir_ + "SLOWNIK.TXT";
    }
    DictionaryPatchResult Apply() {
        std::int32_t progress = 0;
        return ApplyDictionaryPatch(dir_, patch_, progress, {}, resources_);
    }
    const test_support::ScratchFolder scratch_;
    std::string dir_, path_, old_, new_;
    TPatchSlownikInfo patch_;
    MemoryResources resources_;
};

TEST_F(DictionaryPatchWin32, ReplacesTheDictionaryInOneStep) {
    WriteAll(path_, old_);
    EXPECT_EQ(Apply(), DictionaryPatchResult::Rewritten);
    EXPECT_TRUE(ReadAll(path_) == new_);
    EXPECT_EQ(NamesIn(dir_), std::vector<std::string>{"SLOWNIK.TXT"});
    EXPECT_EQ(Apply(), DictionaryPatchResult::AlreadyNew);
}

TEST_F(DictionaryPatchWin32, NoFailedFileOperationLosesTheDictionary) {
    int faults = 0;
    for (std::uint64_t n = 1;; ++n) {
        WriteAll(path_, old_);
        files::InjectFault(n, false);
        const DictionaryPatchResult r = Apply();
        const std::uint64_t calls = files::CallsSinceInjection();
        files::InjectFault(0, false);
        const std::string now = ReadAll(path_);
        ASSERT_TRUE(now == old_ || now == new_) << "fault at call " << n;
        ASSERT_EQ(now == new_, r == DictionaryPatchResult::Rewritten) << "fault at call " << n;
        ASSERT_EQ(NamesIn(dir_), std::vector<std::string>{"SLOWNIK.TXT"}) << "fault at call " << n;
        if (calls < n) break;
        ++faults;
    }
    EXPECT_GT(faults, 20);
}

// The old and the new name are two spellings of one file: in another letter case, or a long name and
// its 8.3 short name. The rewritten dictionary stays in place under its one name.
TEST_F(DictionaryPatchWin32, AnotherSpellingOfTheSameNameKeepsTheRewrittenDictionary) {
    const std::string longName = "Slownik ogolny.txt";
    WriteAll(dir_ + longName, "");
    char shortPath[MAX_PATH] = {};
    ASSERT_GT(GetShortPathNameA((dir_ + longName).c_str(), shortPath, MAX_PATH), 0u);
    const std::string shortName =
        std::string(shortPath).substr(std::string(shortPath).find_last_of('\\') + 1);
    ASSERT_NE(shortName, longName);
    DeleteFileA((dir_ + longName).c_str());
    struct Case {
        std::string onDisk, oldName, newName;
    };
    const Case cases[] = {
        {"SLOWNIK.TXT", "SLOWNIK.TXT", "slownik.txt"},
        {"SLOWNIK.TXT", "slownik.txt", "Slownik.Txt"},
        {longName, longName, shortName},
        {longName, shortName, longName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.oldName + " -> " + c.newName);
        for (const std::string& name : NamesIn(dir_)) DeleteFileA((dir_ + name).c_str());
        WriteAll(dir_ + c.onDisk, old_);
        patch_.OldFile.Name = c.oldName;
        patch_.NewFile.Name = c.newName;
        EXPECT_EQ(Apply(), DictionaryPatchResult::Rewritten);
        EXPECT_TRUE(ReadAll(dir_ + c.onDisk) == new_);
        // One file, under whichever spelling the system kept.
        EXPECT_EQ(NamesIn(dir_).size(), 1u);
        EXPECT_EQ(Apply(), DictionaryPatchResult::AlreadyNew);
    }
}

// A program that has the dictionary open without sharing deletion blocks the replacement: the
// rewrite fails, the old dictionary stays whole and the temporary file goes.
TEST_F(DictionaryPatchWin32, ADictionaryInUseIsLeftAsItWas) {
    WriteAll(path_, old_);
    HANDLE reader =
        CreateFileA(path_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Apply(), DictionaryPatchResult::RewriteFailed);
    CloseHandle(reader);
    EXPECT_TRUE(ReadAll(path_) == old_);
    EXPECT_EQ(NamesIn(dir_), std::vector<std::string>{"SLOWNIK.TXT"});

    // Open for writing by another program: not even recognised, nothing touched.
    HANDLE writer = CreateFileA(path_.c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Apply(), DictionaryPatchResult::NotFound);
    CloseHandle(writer);
    EXPECT_TRUE(ReadAll(path_) == old_);
}

TEST_F(DictionaryPatchWin32, AReadOnlyDictionaryIsLeftAsItWas) {
    WriteAll(path_, old_);
    ASSERT_TRUE(SetFileAttributesA(path_.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(Apply(), DictionaryPatchResult::RewriteFailed);
    EXPECT_TRUE(ReadAll(path_) == old_);
    EXPECT_EQ(NamesIn(dir_), std::vector<std::string>{"SLOWNIK.TXT"});
    SetFileAttributesA(path_.c_str(), FILE_ATTRIBUTE_NORMAL);
}

}  // namespace

namespace {

// The rewritten dictionary keeps the attributes other than read-only that the old one had, and its
// name as it stands on disk (here in small letters, where the patch spells it in capitals). Wine keeps
// neither access rights nor a creation time that is set: the native recording test shows those.
TEST_F(DictionaryPatchWin32, TheRewrittenDictionaryKeepsItsAttributesAndItsNameOnDisk) {
    ASSERT_TRUE(DeleteFileA(path_.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND);
    const std::string onDisk = dir_ + "slownik.txt";
    WriteAll(onDisk, old_);
    ASSERT_TRUE(SetFileAttributesA(onDisk.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    const DWORD before = GetFileAttributesA(onDisk.c_str());  // as Wine reports them: archive added
    EXPECT_EQ(Apply(), DictionaryPatchResult::Rewritten);
    EXPECT_EQ(GetFileAttributesA(onDisk.c_str()), before);
    EXPECT_EQ(NamesIn(dir_), std::vector<std::string>{"slownik.txt"});
    EXPECT_EQ(ReadAll(onDisk), new_);
    SetFileAttributesA(onDisk.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The dictionary's folder is swapped for a link to a folder outside the installation at the moment of
// the check before the rename (from the Unix side, as another local user could): the rewrite fails and
// writes nothing outside; the moved folder keeps the old dictionary.
TEST_F(DictionaryPatchWin32, AFolderSwappedForALinkAtTheCheckFailsTheRewriteAndTouchesNothingOutside) {
    test_support::UnixFolder root;
    for (const char* dir : {"product", "outside"})
        ASSERT_TRUE(CreateDirectoryW(test_support::W(root.Windows(dir)).c_str(), nullptr));
    ASSERT_TRUE(test_support::WriteBytes(root.Windows("product/SLOWNIK.TXT"), old_));
    ASSERT_TRUE(test_support::WriteBytes(root.Windows("outside/SLOWNIK.TXT"), "sentinel"));
    int swapped = -1;
    files::SetFolderCheckHook([&] {
        swapped = test_support::RunUnix("mv " + root.Unix("product") + " " + root.Unix("moved") +
                                        " && ln -s " + root.Unix("outside") + " " + root.Unix("product"));
    });
    std::int32_t progress = 0;
    const DictionaryPatchResult r =
        ApplyDictionaryPatch(root.Windows("product/"), patch_, progress, {}, resources_);
    files::SetFolderCheckHook(nullptr);
    ASSERT_EQ(swapped, 0);
    EXPECT_EQ(r, DictionaryPatchResult::RewriteFailed);
    EXPECT_EQ(test_support::NamesIn(root.Windows("outside/")), std::vector<std::string>{"SLOWNIK.TXT"});
    EXPECT_EQ(ReadAll(root.Windows("outside/SLOWNIK.TXT")), "sentinel");
    EXPECT_TRUE(ReadAll(root.Windows("moved/SLOWNIK.TXT")) == old_);
}

}  // namespace
