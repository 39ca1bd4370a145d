// The installer on a profile named in another script than the system's code page has, end to end:
// the prefix is made and every program runs as a user such as "Łukasz" (code page 1252) or "Иван"
// (code page 1250), so the profile, the application-data folder, Word's start-up folder and the
// Start menu are folders the 8-bit calls can only name by a look-alike ("Lukasz") or '?'. Each case
// checks the real folder is the one updated, that a look-alike twin stays as it was, and the closing
// text.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tools/wizarddriver/driver.h"
#include "engine/catalogue.h"
#include "engine/utf8_win32.h"
#include "host/shortcut_tables.h"
#include "win/support/installation.h"
#include "ui/captions.h"
#include "ui/control_ids.h"
#include "ui/window_win32.h"
#include "win/support/wide_folder.h"
#include "win/support/texts.h"

namespace {

using namespace test_support;
using namespace ui::main_ids;

// The window starts in German on a German locale for a product with a German side, in Polish
// otherwise.
std::wstring WindowText(TextId id) {
    return ui::AsWide(ui::Text(test_support::GermanLocale() ? kGerman : kPolish, id));
}

// Text `id` in whichever language the window started in.
::testing::AssertionResult IsText(const std::wstring& caption, TextId id) {
    for (Language language : {kPolish, kGerman})
        if (caption == ui::AsWide(ui::Text(language, id))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Utf8(caption);
}

std::wstring Special(int csidl) {
    wchar_t path[MAX_PATH] = {};
    return SHGetSpecialFolderPathW(nullptr, path, csidl, FALSE) ? path : L"";
}

// `path` as the 8-bit calls see it: each character that the code page lacks becomes its look-alike.
std::wstring LookAlike(const std::wstring& path) {
    char narrow[MAX_PATH * 2] = {};
    WideCharToMultiByte(CP_ACP, 0, path.c_str(), -1, narrow, sizeof narrow, nullptr, nullptr);
    wchar_t back[MAX_PATH * 2] = {};
    MultiByteToWideChar(CP_ACP, 0, narrow, -1, back, MAX_PATH * 2);
    return back;
}

bool HasLookAlike(const std::wstring& path) {
    const std::wstring other = LookAlike(path);
    return other != path && other.find(L'?') == std::wstring::npos;
}

// Makes `dir` and every folder above it.
void MakeFolders(const std::wstring& dir) {
    for (std::size_t at = dir.find(L'\\', 3); at != std::wstring::npos; at = dir.find(L'\\', at + 1))
        CreateDirectoryW(dir.substr(0, at).c_str(), nullptr);
    CreateDirectoryW(dir.c_str(), nullptr);
}

std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

// Presses Update, answers every question with OK (their texts are kept), waits for the end.
struct Outcome {
    std::vector<std::wstring> messages;
    std::wstring closing;
};
Outcome RunInstaller(const char* env) {
    Outcome outcome;
    Installer app(WindowsPathFromEnv(env));
    EXPECT_TRUE(app.started());
    if (!app.started()) return outcome;
    Press(app.Control(btnUpdate));
    for (;;) {
        HWND question = nullptr;
        const bool ended = WaitUntil(
            [&] {
                question = app.VisibleQuestion();
                return question != nullptr || IsWindowEnabled(app.Control(btnUpdate));
            },
            60000);
        if (!ended || question == nullptr) break;
        outcome.messages.push_back(Caption(FindChild(question, ui::question_ids::lblPytanie)));
        Click(FindChild(question, ui::question_ids::btnTak));
        app.WaitForNoQuestion();
    }
    EXPECT_TRUE(app.WaitForRunEnd(60000));
    outcome.closing = Caption(app.Control(lblMain));
    EXPECT_EQ(app.Close(), 0);
    return outcome;
}

class UnicodeProfile : public ::testing::Test {
protected:
    void SetUp() override {
        appData_ = Special(CSIDL_APPDATA);
        ASSERT_FALSE(appData_.empty());
        if (LookAlike(appData_) == appData_) {
            // The profile is one the code page can name: these cases need a prefix of their own.
            ASSERT_EQ(std::getenv("UNICODE_PROFILE"), nullptr)
                << "the profile " << Utf8(appData_)
                << " should be beyond the code page: the prefix is not set up";
            GTEST_SKIP() << "a profile the code page can name";
        }
    }
    std::wstring appData_;
};

// The add-in recipe updates Word's template in the user's own start-up folder, and leaves
// a look-alike profile's folder ("Lukasz" for "Łukasz") alone.
TEST_F(UnicodeProfile, TheTemplateInTheUsersOwnStartupFolderIsUpdated) {
    if (!CarriesPieces(WindowsPathFromEnv("WIZARD_INSTALLER_ADDIN"), 29)) GTEST_SKIP() << "no pieces yet";
    const std::wstring startup = appData_ + L"\\Microsoft\\Word\\Startup";
    const std::wstring name29 = Widen(EntryFileName(29));
    const std::wstring dir = L"C:\\Mirvel\\AddIn";
    for (bool twin : {false, true}) {
        if (twin && !HasLookAlike(startup)) continue;  // '?' makes no folder name: no twin to mislead
        SCOPED_TRACE(twin ? "with a look-alike twin folder" : "alone");
        const std::wstring twinFolder = LookAlike(startup);
        RemoveTree(dir);
        RemoveTree(startup);
        if (twin) {
            MakeFolders(twinFolder);
            ASSERT_TRUE(CopyFileW(FamilyFile(29, 1).c_str(), (twinFolder + L"\\" + name29).c_str(), FALSE));
        }
        // The sample setup puts the template's first release into the machine's Word folders.
        ASSERT_EQ(SampleSetup(L"--entry 1:1 --entry 29:1 --dir " + Quoted(dir)), 0);
        ASSERT_TRUE(SameBytes(startup + L"\\" + name29, FamilyFile(29, 1))) << Utf8(startup);
        ASSERT_TRUE(CopyFileW(FamilyFile(29, EntryCurrentRelease(29)).c_str(), (dir + L"\\" + name29).c_str(),
                              FALSE));

        const Outcome outcome = RunInstaller("WIZARD_INSTALLER_ADDIN");
        EXPECT_TRUE(outcome.messages.empty()) << Utf8(outcome.messages.front());
        EXPECT_EQ(outcome.closing, WindowText(TextId::UpdateFinished));
        EXPECT_TRUE(SameBytes(startup + L"\\" + name29, FamilyFile(29, EntryCurrentRelease(29))))
            << "Word's own copy is brought up to date";
        if (twin)
            EXPECT_TRUE(SameBytes(twinFolder + L"\\" + name29, FamilyFile(29, 1)))
                << "the look-alike folder is someone else's: untouched";
        RemoveTree(twinFolder);
    }
}

// Word's STARTUP-PATH names a folder the code page cannot ("C:\Vorlagen\Łódź" under 1252).
TEST_F(UnicodeProfile, AStartupPathBeyondTheCodePageIsUpdated) {
    if (!CarriesPieces(WindowsPathFromEnv("WIZARD_INSTALLER_ADDIN"), 29)) GTEST_SKIP() << "no pieces yet";
    const std::wstring folder = L"C:\\Vorlagen\\\u0141\u00f3d\u017a";
    const std::wstring name29 = Widen(EntryFileName(29));
    const std::wstring dir = L"C:\\Mirvel\\AddInPath";
    RemoveTree(dir);
    RemoveTree(L"C:\\Vorlagen");
    MakeFolders(folder);
    ASSERT_EQ(SampleSetup(L"--entry 1:1 --entry 29:1 --word-folder C:\\Vorlagen --dir " + Quoted(dir)), 0);
    ASSERT_TRUE(CopyFileW(FamilyFile(29, 1).c_str(), (folder + L"\\" + name29).c_str(), FALSE));
    ASSERT_TRUE(
        CopyFileW(FamilyFile(29, EntryCurrentRelease(29)).c_str(), (dir + L"\\" + name29).c_str(), FALSE));
    HKEY options = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Office\\11.0\\Word\\Options", 0,
                              nullptr, 0, KEY_WRITE, nullptr, &options, nullptr),
              ERROR_SUCCESS);
    const std::wstring value = folder + L"\\";
    RegSetValueExW(options, L"STARTUP-PATH", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(options);

    const Outcome outcome = RunInstaller("WIZARD_INSTALLER_ADDIN");
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Office\\11.0");
    EXPECT_TRUE(outcome.messages.empty()) << Utf8(outcome.messages.front());
    EXPECT_EQ(outcome.closing, WindowText(TextId::UpdateFinished));
    EXPECT_TRUE(SameBytes(folder + L"\\" + name29, FamilyFile(29, EntryCurrentRelease(29))));
    RemoveTree(L"C:\\Vorlagen");
}

// The installation directory as the product's setup recorded it, through the 8-bit calls: a folder
// named in the code page ("Wörterbuch" under 1252) is found, read as that code page.
TEST_F(UnicodeProfile, TheRecordedDirectoryIsReadInTheCodePage) {
    if (!CarriesPieces(WindowsPathFromEnv("WIZARD_INSTALLER"), 35)) GTEST_SKIP() << "no pieces yet";
    const std::wstring dir = L"C:\\Mirvel\\W\u00f6rterbuch";
    if (LookAlike(dir) != dir) GTEST_SKIP() << "the code page has no o with diaeresis";
    RemoveTree(dir);
    ForgetInstallation();
    ASSERT_EQ(SampleSetup(L"--entry 35:1 --dir " + Quoted(dir)), 0);
    const Outcome outcome = RunInstaller("WIZARD_INSTALLER");
    EXPECT_TRUE(outcome.messages.empty()) << Utf8(outcome.messages.front());
    EXPECT_EQ(outcome.closing, WindowText(TextId::UpdateFinished));
    EXPECT_TRUE(SameBytes(dir + L"\\" + Widen(EntryFileName(35)), FamilyFile(35, EntryCurrentRelease(35))));
    ForgetInstallation();
}

// Patch kind 4: the user picks the program in a folder the code page cannot name.
TEST_F(UnicodeProfile, TheChosenFolderIsUsed) {
    const std::wstring exe = WindowsPathFromEnv("WIZARD_INSTALLER_KIND4");
    if (!CarriesPieces(exe, 35)) GTEST_SKIP() << "no pieces yet";
    const std::wstring dir = L"C:\\Mirvel\\S\u0142ownik";
    RemoveTree(dir);
    ForgetInstallation();
    ASSERT_EQ(SampleSetup(L"--no-registry --entry 1:1 --entry 35:1 --dir " + Quoted(dir)), 0);
    Installer app(exe);
    ASSERT_TRUE(app.started());
    Press(app.Control(btnUpdate));
    HWND dialog = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] { return (dialog = FindTopLevel(app.pid(), L"#32770")) != nullptr && FindChild(dialog, 1148); }));
    const std::wstring program = dir + L"\\" + Widen(EntryFileName(1));
    SendMessageTimeoutW(FindChild(dialog, 1148), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(program.c_str()),
                        SMTO_ABORTIFHUNG, 3000, nullptr);
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(app.WaitForRunEnd(60000));
    EXPECT_EQ(app.VisibleQuestion(), nullptr);
    EXPECT_EQ(Caption(app.Control(lblMain)), WindowText(TextId::UpdateFinished));
    EXPECT_EQ(app.Close(), 0);
    EXPECT_TRUE(SameBytes(dir + L"\\" + Widen(EntryFileName(35)), FamilyFile(35, EntryCurrentRelease(35))));
}

// A shortcut as the shell reads it back.
struct Link {
    bool exists = false;
    std::wstring target, description;
};

Link ReadLink(const std::wstring& path) {
    Link link;
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return link;
    link.exists = true;
    IShellLinkW* shell = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&shell))))
        return link;
    IPersistFile* persist = nullptr;
    if (SUCCEEDED(shell->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist)))) {
        if (SUCCEEDED(persist->Load(path.c_str(), STGM_READ))) {
            wchar_t buffer[MAX_PATH * 2] = {};
            shell->GetPath(buffer, MAX_PATH * 2, nullptr, 0);
            link.target = buffer;
            buffer[0] = L'\0';
            shell->GetDescription(buffer, MAX_PATH * 2);
            link.description = buffer;
        }
        persist->Release();
    }
    shell->Release();
    return link;
}

// A name of data/shortcuts.inc as the setup's 8-bit calls made it on this system.
std::wstring SetupName(const std::string& bytes) {
    wchar_t wide[MAX_PATH] = {};
    MultiByteToWideChar(CP_ACP, 0, bytes.c_str(), -1, wide, MAX_PATH);
    return wide;
}

// COM, as the installer has it, and the user's Start-menu programs folder.
class StartMenu : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        programs_ = Special(CSIDL_PROGRAMS);
        ASSERT_FALSE(programs_.empty());
    }
    void TearDown() override { CoUninitialize(); }
    std::wstring programs_;
};

class UnicodeStartMenu : public StartMenu {
protected:
    void SetUp() override {
        StartMenu::SetUp();
        if (LookAlike(programs_) == programs_) {
            ASSERT_EQ(std::getenv("UNICODE_PROFILE"), nullptr) << "the prefix is not set up";
            GTEST_SKIP() << "a profile the code page can name";
        }
    }
};

// Kind 9 puts the added program's shortcut into the user's own program group, as the setup's
// 8-bit calls named it on this system ("Mirvel T³umacz Angielski 5" under 1252), and never into a
// look-alike profile's Start menu.
TEST_F(UnicodeStartMenu, KindNineCreatesTheShortcutInTheRealProgramGroup) {
    const std::wstring group = programs_ + L"\\" + SetupName(GroupName(2, kPolish));
    const std::wstring title = SetupName("Quiz j\xEAzykowy");
    const std::wstring dir = L"C:\\Mirvel\\Angielski";
    for (bool twin : {false, true}) {
        if (twin && !HasLookAlike(group)) continue;
        SCOPED_TRACE(twin ? "with a look-alike twin group" : "alone");
        const std::wstring twinGroup = LookAlike(group);
        RemoveTree(group);
        if (twin) MakeFolders(twinGroup);
        MakeFolders(group);
        RemoveTree(dir);
        ASSERT_EQ(
            RunProgram(WindowsPathFromEnv("WIZARD_SAMPLESETUP"),
                       L"--app-id 2 --family " + Quoted(WindowsPathFromEnv("WIZARD_FAMILY")) + L" --dir " +
                           Quoted(dir) + L" --entry 23:" + std::to_wstring(EntryCurrentRelease(23))),
            0);

        EXPECT_TRUE(IsText(RunInstaller("AFTERRUN_ADDED_INSTALLER").closing, TextId::NothingToUpdate));

        const Link link = ReadLink(group + L"\\" + title + L".lnk");
        EXPECT_TRUE(link.exists) << Utf8(group);
        EXPECT_EQ(link.target, dir + L"\\MVQUIZ.EXE");
        EXPECT_EQ(link.description, title);
        if (twin) EXPECT_FALSE(ReadLink(twinGroup + L"\\" + title + L".lnk").exists) << "nothing in the twin";
        RemoveTree(twinGroup);
        RemoveTree(group);
    }
}

// The Unix name of a Windows path in this prefix, for the Unix commands that plant links.
std::string UnixPath(const std::wstring& path) {
    using Fn = char*(CDECL*)(const wchar_t*);
    static const Fn toUnix = reinterpret_cast<Fn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (toUnix == nullptr) return {};
    char* unix = toUnix(path.c_str());
    if (unix == nullptr) return {};
    std::string result = unix;
    HeapFree(GetProcessHeap(), 0, unix);
    return result;
}

// What another local user could do in a folder they may write into: plant a Unix symbolic link (which
// Wine follows and shows as a plain file) under a name the installer writes or removes, leading to a
// file of someone else's. Any profile will do.
class PlantedLinks : public StartMenu {
protected:
    void Plant(const std::wstring& link, const std::wstring& sentinel) {
        ASSERT_TRUE(WriteText(sentinel, "someone else's file"));
        DeleteFileW(link.c_str());
        ASSERT_EQ(test_support::RunUnix("/bin/ln -s '" + UnixPath(sentinel) + "' '" + UnixPath(link) + "'"),
                  0);
        ASSERT_TRUE(Exists(link)) << "the link leads to the sentinel";
    }
    static bool WriteText(const std::wstring& path, const std::string& text) {
        return test_support::WriteWhole(utf8::FromWide(path).value(), text);
    }
    static bool IsUnixLink(const std::wstring& path) {
        return test_support::RunUnix("/usr/bin/test -L '" + UnixPath(path) + "'") == 0;
    }
    static std::string Contents(const std::wstring& path) {
        std::string bytes;
        return ReadBytes(path, bytes) ? bytes : "(missing)";
    }
};

// Kind 9 saves its shortcut over a planted link: the link itself is replaced, the file it led
// to keeps its bytes.
TEST_F(PlantedLinks, KindNineReplacesALinkAtTheShortcutsNameNotItsTarget) {
    const std::wstring group = programs_ + L"\\" + SetupName(GroupName(2, kPolish));
    const std::wstring shortcut = group + L"\\" + SetupName("Quiz j\xEAzykowy") + L".lnk";
    const std::wstring sentinel = L"C:\\sentinel-kind9.txt";
    const std::wstring dir = L"C:\\Mirvel\\Planted";
    RemoveTree(group);
    MakeFolders(group);
    RemoveTree(dir);
    ASSERT_EQ(RunProgram(WindowsPathFromEnv("WIZARD_SAMPLESETUP"),
                         L"--app-id 2 --family " + Quoted(WindowsPathFromEnv("WIZARD_FAMILY")) + L" --dir " +
                             Quoted(dir) + L" --entry 23:" + std::to_wstring(EntryCurrentRelease(23))),
              0);
    Plant(shortcut, sentinel);

    EXPECT_TRUE(IsText(RunInstaller("AFTERRUN_ADDED_INSTALLER").closing, TextId::NothingToUpdate));

    EXPECT_EQ(Contents(sentinel), "someone else's file") << "the link's target is never written";
    EXPECT_FALSE(IsUnixLink(shortcut)) << "the link itself was replaced";
    EXPECT_EQ(ReadLink(shortcut).target, dir + L"\\MVQUIZ.EXE");
    RemoveTree(group);
}

// Kind 6 removes the old help shortcut only when it is a plain file: a link planted under its
// name stays, and so does the file it leads to; the new shortcuts are written over links planted
// under their names.
TEST_F(PlantedLinks, KindSixNeverRemovesOrWritesALinksTarget) {
    const std::wstring group = programs_ + L"\\" + SetupName(GroupName(12, kGerman));
    const std::wstring base = group + L"\\" +
                              SetupName(
                                  "Hilfedatei des \xDC"
                                  "bersetzungsprogramms");
    const std::wstring oldSentinel = L"C:\\sentinel-old-help.txt", newSentinel = L"C:\\sentinel-new-help.txt";
    const std::wstring dir = L"C:\\Mirvel\\Hilfe";
    RemoveTree(group);
    MakeFolders(group);
    RemoveTree(dir);
    ForgetInstallation();
    ASSERT_EQ(
        SampleSetup(L"--entry 28:" + std::to_wstring(EntryCurrentRelease(28)) + L" --dir " + Quoted(dir)), 0);
    const HelpFileNames help = HelpFiles();
    // Entry 28 is the Polish edition; the German one is no file of the patch.
    ASSERT_TRUE(Exists(dir + L"\\" + Widen(help.translatorPolish)));
    ASSERT_TRUE(WriteText(dir + L"\\" + Widen(help.translatorGerman), "Hilfe"));
    Plant(base + L".lnk", oldSentinel);
    Plant(base + L" (Polnisch).lnk", newSentinel);

    EXPECT_TRUE(IsText(RunInstaller("AFTERRUN_HELP_INSTALLER").closing, TextId::NothingToUpdate));

    EXPECT_EQ(Contents(oldSentinel), "someone else's file")
        << "the old shortcut's link target is not deleted";
    EXPECT_EQ(Contents(newSentinel), "someone else's file")
        << "the new shortcut's link target is not written";
    EXPECT_TRUE(IsUnixLink(base + L".lnk")) << "a link under the old name is left: it is no plain file";
    EXPECT_EQ(ReadLink(base + L" (Polnisch).lnk").target, dir + L"\\" + Widen(help.translatorPolish));
    EXPECT_EQ(ReadLink(base + L" (Deutsch).lnk").target, dir + L"\\" + Widen(help.translatorGerman));
    RemoveTree(group);
    ForgetInstallation();
}

// A group found only among all users' programs gets the shortcut there only when the program's
// folder is writable by administrators alone; otherwise the user's own group of that name gets it. Wine
// makes a folder's rights from its Unix mode: a folder everyone may write into (0777) is the lab case.
TEST_F(PlantedLinks, AnAllUsersShortcutOnlyForAFolderAdministratorsAloneMayChange) {
    const std::wstring common = Special(CSIDL_COMMON_PROGRAMS);
    ASSERT_FALSE(common.empty());
    ASSERT_NE(common, programs_);
    const std::wstring name = SetupName(GroupName(2, kPolish));
    const std::wstring title = SetupName("Quiz j\xEAzykowy");
    const std::wstring dir = L"C:\\Mirvel\\Pracownia";
    struct Case {
        const char* what;
        const char* mode;
        bool allUsers;
    } cases[] = {
        {"a folder only its administrator owner may write", "0755", true},
        {"a folder every user may write into", "0777", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RemoveTree(programs_ + L"\\" + name);
        RemoveTree(common + L"\\" + name);
        MakeFolders(common + L"\\" + name);
        RemoveTree(dir);
        ASSERT_EQ(
            RunProgram(WindowsPathFromEnv("WIZARD_SAMPLESETUP"),
                       L"--app-id 2 --family " + Quoted(WindowsPathFromEnv("WIZARD_FAMILY")) + L" --dir " +
                           Quoted(dir) + L" --entry 23:" + std::to_wstring(EntryCurrentRelease(23))),
            0);
        ASSERT_EQ(test_support::RunUnix(std::string("/bin/chmod ") + c.mode + " '" + UnixPath(dir) + "'"), 0);

        EXPECT_TRUE(IsText(RunInstaller("AFTERRUN_ADDED_INSTALLER").closing, TextId::NothingToUpdate));

        EXPECT_EQ(ReadLink(common + L"\\" + name + L"\\" + title + L".lnk").exists, c.allUsers);
        const Link own = ReadLink(programs_ + L"\\" + name + L"\\" + title + L".lnk");
        EXPECT_EQ(own.exists, !c.allUsers);
        if (own.exists) EXPECT_EQ(own.target, dir + L"\\MVQUIZ.EXE");
        test_support::RunUnix("/bin/chmod 0755 '" + UnixPath(dir) + "'");
    }
    RemoveTree(programs_ + L"\\" + name);
    RemoveTree(common + L"\\" + name);
}

}  // namespace
