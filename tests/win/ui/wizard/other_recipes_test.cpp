// Installers of the other recipes: patch kind 4 asks for the program file when the registry does not
// say where the product is; the add-in recipe patches the template in the installation directory and
// in the word processor's start-up folder and creates a file that is new in this release.
#include <gtest/gtest.h>

#include "tools/wizarddriver/driver.h"
#include "engine/catalogue.h"
#include "host/word_folders.h"
#include "win/support/installation.h"
#include "ui/captions.h"
#include "ui/control_ids.h"
#include "ui/window_win32.h"
#include "win/support/texts.h"

namespace {

using namespace test_support;
using namespace ui::main_ids;

using test_support::GermanLocale;
using test_support::PolishText;

// The common open-file dialog of the installer, when shown.
HWND OpenFileDialog(DWORD pid) { return FindTopLevel(pid, L"#32770"); }

TEST(PatchKind4, TheOpenFileDialogChoosesTheInstallation) {
    if (GermanLocale()) GTEST_SKIP();
    const std::wstring exe = WindowsPathFromEnv("WIZARD_INSTALLER_KIND4");
    ASSERT_FALSE(exe.empty());
    const std::wstring dir = L"C:\\Mirvel\\Chosen";
    const std::wstring file = dir + L"\\" + Widen(EntryFileName(35));
    struct Case {
        const char* what;
        bool choose;
        TextId closingText;
    };
    const Case cases[] = {{"cancelled: InstallDirNotFound, then UpdateFailed", false, TextId::UpdateFailed},
                          {"program file chosen: replaced, UpdateFinished", true, TextId::UpdateFinished}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.choose && !CarriesPieces(exe, 35)) continue;
        RemoveTree(dir);
        ASSERT_EQ(SampleSetup(L"--no-registry --entry 1:1 --entry 35:1 --dir \"" + dir + L"\""), 0);
        ForgetInstallation();
        Installer app(exe);
        ASSERT_TRUE(app.started());
        Press(app.Control(btnUpdate));
        HWND dialog = nullptr;
        ASSERT_TRUE(WaitUntil(
            [&] { return (dialog = OpenFileDialog(app.pid())) != nullptr && FindChild(dialog, 1148); }));
        Sleep(500);  // let the dialog paint its controls for the picture
        Screenshot(c.choose ? "open-file-dialog" : "open-file-dialog-cancel", dialog);
        if (c.choose) {
            std::wstring program = dir + L"\\" + Widen(EntryFileName(1));
            HWND name = FindChild(dialog, 1148);
            ASSERT_TRUE(name);
            SendMessageTimeoutW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(program.c_str()),
                                SMTO_ABORTIFHUNG, 3000, nullptr);
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        } else {
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            HWND question = app.WaitForQuestion();
            ASSERT_TRUE(question);
            EXPECT_EQ(Caption(FindChild(question, ui::question_ids::lblPytanie)),
                      PolishText(TextId::InstallDirNotFound));
            Click(FindChild(question, ui::question_ids::btnTak));
        }
        ASSERT_TRUE(app.WaitForRunEnd());
        EXPECT_EQ(Caption(app.Control(lblMain)), PolishText(c.closingText));
        EXPECT_EQ(app.Close(), 0);
        EXPECT_EQ(SameBytes(file, FamilyFile(35, EntryCurrentRelease(35))), c.choose);
        EXPECT_EQ(SameBytes(file, FamilyFile(35, 1)), !c.choose);
    }
}

TEST(AddInRecipe, TemplateInBothPlacesAndTheNewFileCreated) {
    if (GermanLocale()) GTEST_SKIP();
    const std::wstring exe = WindowsPathFromEnv("WIZARD_INSTALLER_ADDIN");
    ASSERT_FALSE(exe.empty());
    if (!CarriesPieces(exe, 29)) GTEST_SKIP() << "the installer carries no pieces yet";
    std::vector<std::string> folders = FindWordStartupFolders();
    ASSERT_FALSE(folders.empty()) << "the machine names a Word start-up folder";
    const std::wstring startup = Widen(folders.front().substr(folders.front().find('=') + 1));
    const std::wstring dir = L"C:\\Mirvel\\AddIn";
    const std::wstring name29 = Widen(EntryFileName(29)), name32 = Widen(EntryFileName(32));
    RemoveTree(dir);
    // The template's older release goes to the Word start-up folders (samplesetup puts it there) and,
    // copied by hand, into the installation directory; the quiz help (new in this release) is absent.
    ASSERT_EQ(SampleSetup(L"--entry 1:1 --entry 29:1 --dir \"" + dir + L"\""), 0);
    ASSERT_TRUE(CopyFileW(FamilyFile(29, 2).c_str(), (dir + L"\\" + name29).c_str(), FALSE));
    ASSERT_FALSE(Exists(dir + L"\\" + name32));

    Installer app(exe);
    ASSERT_TRUE(app.started());
    Press(app.Control(btnUpdate));
    ASSERT_TRUE(app.WaitForRunEnd());
    EXPECT_EQ(Caption(app.Control(lblMain)), PolishText(TextId::UpdateFinished));
    Screenshot("addin-final", app.main());
    EXPECT_EQ(app.Close(), 0);
    EXPECT_TRUE(SameBytes(dir + L"\\" + name29, FamilyFile(29, EntryCurrentRelease(29))));
    std::wstring folderCopy = startup + (startup.back() == L'\\' ? L"" : L"\\") + name29;
    EXPECT_TRUE(SameBytes(folderCopy, FamilyFile(29, EntryCurrentRelease(29)))) << Utf8(folderCopy);
    EXPECT_TRUE(SameBytes(dir + L"\\" + name32, FamilyFile(32, EntryCurrentRelease(32))));
}

// A start-up folder's copy that cannot be replaced has no log line of its own: the run says so in a
// message naming that copy and ends as failed, though the installation directory's file is fine.
TEST(AddInRecipe, TemplateThatCannotBeReplacedInAStartupFolderFailsTheRun) {
    if (GermanLocale()) GTEST_SKIP();
    const std::wstring exe = WindowsPathFromEnv("WIZARD_INSTALLER_ADDIN");
    ASSERT_FALSE(exe.empty());
    if (!CarriesPieces(exe, 29)) GTEST_SKIP() << "the installer carries no pieces yet";
    std::vector<std::string> folders = FindWordStartupFolders();
    ASSERT_FALSE(folders.empty()) << "the machine names a Word start-up folder";
    const std::wstring startup = Widen(folders.front().substr(folders.front().find('=') + 1));
    const std::wstring dir = L"C:\\Mirvel\\AddInLocked";
    const std::wstring name29 = Widen(EntryFileName(29));
    RemoveTree(dir);
    ASSERT_EQ(SampleSetup(L"--entry 1:1 --entry 29:1 --dir \"" + dir + L"\""), 0);
    ASSERT_TRUE(
        CopyFileW(FamilyFile(29, EntryCurrentRelease(29)).c_str(), (dir + L"\\" + name29).c_str(), FALSE));
    const std::wstring folderCopy = startup + (startup.back() == L'\\' ? L"" : L"\\") + name29;
    std::string before;
    ASSERT_TRUE(ReadBytes(folderCopy, before));
    ASSERT_TRUE(SetFileAttributesW(folderCopy.c_str(), FILE_ATTRIBUTE_READONLY));

    Installer app(exe);
    ASSERT_TRUE(app.started());
    Press(app.Control(btnUpdate));
    HWND question = app.WaitForQuestion();
    ASSERT_TRUE(question);
    EXPECT_EQ(Caption(FindChild(question, ui::question_ids::lblPytanie)),
              ui::AsWide(ui::FormatText(0, TextId::FileOpenError, {ui::AsUtf16(folderCopy)})));
    Click(FindChild(question, ui::question_ids::btnTak));
    ASSERT_TRUE(app.WaitForRunEnd());
    EXPECT_EQ(Caption(app.Control(lblMain)), PolishText(TextId::UpdateFailed));
    EXPECT_EQ(app.Close(), 0);
    SetFileAttributesW(folderCopy.c_str(), FILE_ATTRIBUTE_NORMAL);
    std::string after;
    ASSERT_TRUE(ReadBytes(folderCopy, after));
    EXPECT_TRUE(after == before) << "the folder's copy is untouched";
}

}  // namespace
