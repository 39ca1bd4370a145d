// Shell folders and shortcut files against Wine's real shell.
#include "host/shell.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "host/com_ptr_win32.h"
#include "registry_fixture.h"
#include "host/shortcut_fixups.h"
#include "win/support/files.h"
#include "win/support/scratch_folder.h"

namespace {

using namespace test_support;
// The per-user and all-users start-menu folders are values of this key in HKCU and HKLM.
// ProgramsMenuFolderAsRecorded edits them and writes them back at its end.
const std::string kShellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

bool FileExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

struct ShortcutContents {
    std::string target;
    std::string workingDirectory;
    std::string description;
};

// Loads a .lnk file through the shell's link object and reads back its target, working directory
// and description. Any COM failure leaves the fields empty, which the callers' comparisons then
// report.
ShortcutContents ReadShortcut(const std::string& file) {
    ShortcutContents read;
    ComPtr<IShellLinkA> link;
    ComPtr<IPersistFile> persist;
    if (FAILED(
            CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, link.Put())) ||
        FAILED(link->QueryInterface(IID_IPersistFile, persist.Put())))
        return read;
    // Widens each byte to one wide character; the shortcut paths in these tests are plain ASCII.
    std::wstring wide(file.begin(), file.end());
    if (FAILED(persist->Load(wide.c_str(), STGM_READ))) return read;
    char buffer[1024] = {};
    link->GetPath(buffer, sizeof buffer, nullptr, 0);
    read.target = buffer;
    // The buffer is reset before each getter, so a getter that writes nothing leaves an empty
    // field rather than the previous one.
    buffer[0] = '\0';
    link->GetWorkingDirectory(buffer, sizeof buffer);
    read.workingDirectory = buffer;
    buffer[0] = '\0';
    link->GetDescription(buffer, sizeof buffer);
    read.description = buffer;
    return read;
}

// COM on the test's thread, as the installer has it on its user-interface thread.
class Shell : public ::testing::Test {
protected:
    // COM is apartment-threaded on the test thread. Without it CreateShortcut gets no link object,
    // as NoComNoShortcut shows on a thread of its own.
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
    void TearDown() override { CoUninitialize(); }
};

TEST_F(Shell, SpecialFolderPathEndsInABackslash) {
    char expected[MAX_PATH] = {};
    ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, expected, CSIDL_APPDATA, FALSE));
    // SpecialFolderPath adds the trailing backslash that the shell's own answer lacks. A CSIDL
    // that names no folder yields an empty string.
    EXPECT_EQ(SpecialFolderPath(kCsidlAppData), std::string(expected) + "\\");
    EXPECT_EQ(SpecialFolderPath(0x7F), "") << "no such folder";
}

TEST_F(Shell, ProgramsMenuFolderAsRecorded) {
    // Wine records the folders when the shell is first asked for them.
    char programs[MAX_PATH] = {};
    // Both calls are made only so the shell records the values before they are read; the buffer's
    // contents are not used.
    ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, programs, CSIDL_PROGRAMS, FALSE));
    ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, programs, CSIDL_COMMON_PROGRAMS, FALSE));
    std::optional<std::string> user =
        ReadRegistryString(RegistryRoot::CurrentUser, kShellFolders, "Programs");
    std::optional<std::string> common =
        ReadRegistryString(RegistryRoot::LocalMachine, kShellFolders, "Common Programs");
    ASSERT_TRUE(user && common);
    // The fallback checks below only mean something if the two recorded folders differ.
    ASSERT_NE(*user, *common);
    EXPECT_EQ(ProgramsMenuFolder(false), *user);
    EXPECT_EQ(ProgramsMenuFolder(true), *common);

    // A system without an all-users folder: the user's.
    ASSERT_EQ(RegDeleteKeyValueA(HKEY_LOCAL_MACHINE, kShellFolders.c_str(), "Common Programs"),
              ERROR_SUCCESS);
    // With the all-users value deleted, asking for the all-users folder falls back to the user's
    // folder.
    EXPECT_EQ(ProgramsMenuFolder(true), *user);
    // An empty all-users folder is no folder either.
    ASSERT_TRUE(WriteString(RegistryRoot::LocalMachine, kShellFolders, "Common Programs", ""));
    EXPECT_EQ(ProgramsMenuFolder(true), *user);
    // Neither recorded.
    ASSERT_EQ(RegDeleteKeyValueA(HKEY_CURRENT_USER, kShellFolders.c_str(), "Programs"), ERROR_SUCCESS);
    // With neither value recorded, both questions answer with an empty string.
    EXPECT_EQ(ProgramsMenuFolder(true), "");
    EXPECT_EQ(ProgramsMenuFolder(false), "");
    // Puts both values back, because they belong to the shared prefix.
    ASSERT_TRUE(WriteString(RegistryRoot::CurrentUser, kShellFolders, "Programs", *user));
    ASSERT_TRUE(WriteString(RegistryRoot::LocalMachine, kShellFolders, "Common Programs", *common));
}

TEST_F(Shell, ShortcutsReadBack) {
    const ScratchFolder scratch;
    // dir ends in a backslash so it can equal the read-back working directory, which is expected
    // to keep its trailing backslash.
    const std::string dir = scratch / "Mirvel skroty\\";
    CreateDirectoryA(dir.c_str(), nullptr);
    const std::string target = dir + "Tlumacz.exe";
    ASSERT_TRUE(test_support::WriteBytes(target, "")) << target;
    struct Case {
        const char* file;
        const char* description;
    } cases[] = {
        {"Tlumacz.lnk", "Tlumacz Mirvel"},
        {"Bez opisu.lnk", ""},
        {"Tlumacz.lnk", "written again over the first"},
    };
    // The third case reuses the first file name, so CreateShortcut must overwrite the existing
    // link, and the read-back shows the new description.
    for (const Case& c : cases) {
        const std::string file = dir + c.file;
        ASSERT_TRUE(CreateShortcut(target, file, c.description)) << c.file;
        ASSERT_TRUE(FileExists(file));
        ShortcutContents read = ReadShortcut(file);
        EXPECT_EQ(read.target, target);
        EXPECT_EQ(read.workingDirectory, dir) << "the target's folder with its backslash";
        EXPECT_EQ(read.description, c.description);
    }
}

// A shortcut that cannot be saved is reported, not claimed.
TEST_F(Shell, UnsavedShortcutIsAFailure) {
    const ScratchFolder scratch;
    const std::string target = scratch / "Tlumacz.exe";
    ASSERT_TRUE(test_support::WriteBytes(target, "")) << target;
    // The parent folder does not exist, so the save must fail and leave no file. An empty link
    // path must fail as well.
    const std::string missingDir = scratch / "no such folder\\Tlumacz.lnk";
    EXPECT_FALSE(CreateShortcut(target, missingDir, "x"));
    EXPECT_FALSE(FileExists(missingDir));
    EXPECT_FALSE(CreateShortcut(target, "", "x"));
}

// A target the shell link refuses (longer than a path may be) makes no shortcut: no file of that name
// is written, and one that was there already is left as it was. Kind 6's fix-up then keeps the old
// help shortcut that the pair was to replace.
TEST_F(Shell, ARefusedTargetMakesNoShortcut) {
    const ScratchFolder scratch;
    const std::string dir = scratch / "Mirvel odrzucone\\";
    CreateDirectoryA(dir.c_str(), nullptr);
    const std::string good = dir + "Tlumacz.exe";
    ASSERT_TRUE(test_support::WriteBytes(good, ""));
    // MAX_PATH + 40 characters in the file name alone make the target longer than a path may be.
    const std::string tooLong = dir + std::string(MAX_PATH + 40, 'x') + ".chm";
    const std::string fresh = dir + "Nowy.lnk", kept = dir + "Stary.lnk";
    DeleteFileA(fresh.c_str());
    // kept first gets a good target, so the refused overwrite below can be shown to leave it
    // intact.
    ASSERT_TRUE(CreateShortcut(good, kept, "stary"));

    EXPECT_FALSE(CreateShortcut(tooLong, fresh, "x"));
    EXPECT_FALSE(FileExists(fresh));
    EXPECT_FALSE(CreateShortcut(tooLong, kept, "x"));
    EXPECT_EQ(ReadShortcut(kept).target, good) << "the link already there is untouched";

    const std::string help = dir + "Hilfedatei";
    // The pair's link files are removed first, so leftovers cannot satisfy or spoil the checks.
    DeleteFileA((help + " (Polnisch).lnk").c_str());
    DeleteFileA((help + " (Deutsch).lnk").c_str());
    ASSERT_TRUE(CreateShortcut(good, help + ".lnk", "alt"));
    // One change replaces help.lnk with two new links, the Polnisch one to the good target and the
    // Deutsch one to the refused target. The callbacks bind the fix-up to the real shell and file
    // system.
    const ShortcutChange change{
        {{help + " (Polnisch).lnk", good, ""}, {help + " (Deutsch).lnk", tooLong, ""}}, help + ".lnk"};
    ApplyShortcutChanges(
        {change}, {[](const NewShortcut& s) { return CreateShortcut(s.target, s.link, s.description); },
                   [](const std::string& p) { return FileExists(p); },
                   [](const std::string& p) { return DeleteFileA(p.c_str()) != 0; }});
    // The Deutsch link could not be made, so the fix-up must keep the old help shortcut. Whether
    // the Polnisch link was written is not checked.
    EXPECT_FALSE(FileExists(help + " (Deutsch).lnk"));
    EXPECT_EQ(ReadShortcut(help + ".lnk").target, good) << "the old help shortcut stays";
}

// Without COM on the calling thread there is no shell link object: false, nothing written.
TEST_F(Shell, NoComNoShortcut) {
    const ScratchFolder scratch;
    const std::string file = scratch / "bez COM.lnk";
    bool created = true;
    // A new std::thread has not called CoInitializeEx. join() ensures that created and file
    // outlive the lambda that uses them by reference.
    std::thread([&] { created = CreateShortcut("C:\\windows\\notepad.exe", file, "x"); }).join();
    EXPECT_FALSE(created);
    EXPECT_FALSE(FileExists(file));
}

}  // namespace
