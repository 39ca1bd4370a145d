// The update run end to end: a sample installation made by samplesetup, the real installer driven
// from outside, and the files on disk checked before and after.
#include <gtest/gtest.h>

#include <cstdio>

#include "tools/wizarddriver/driver.h"
#include "engine/catalogue.h"
#include "win/support/installation.h"
#include "ui/captions.h"
#include "ui/control_ids.h"
#include "ui/window_win32.h"
#include "win/support/texts.h"

namespace {

using namespace test_support;
using namespace ui::main_ids;

constexpr int kEntry = 35;
// Not constexpr, because its value comes from a catalogue call at start-up.
const int kCurrent = EntryCurrentRelease(kEntry);
constexpr int kOlder = 2;

using test_support::GermanLocale;
using test_support::PolishText;

// Converts the UTF-16 texts built by ui into the wide strings that window captions are compared
// with.
std::wstring W(const std::u16string& text) { return ui::AsWide(text); }

// Reads the focus of the installer's own GUI thread, since the focused window of another process
// cannot be read from this thread.
HWND FocusOf(const Installer& app) {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(app.main(), nullptr), &info);
    return info.hwndFocus;
}

// Holds a file open for writing in this process (another process than the installer's).
class HeldOpen {
public:
    // An empty path fails to open. held() is then false and the destructor does nothing, which is
    // how the cases that hold nothing use this class.
    explicit HeldOpen(const std::wstring& path)
        : file_(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, 0, nullptr)) {}
    ~HeldOpen() {
        if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
    }
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;
    bool held() const { return file_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE file_;
};

// Each member is one way Prepare lays out the installation before a run.
enum class Install {
    OlderRelease,
    CurrentRelease,
    ModifiedFile,
    MissingFile,
    NoRegistryValue,
    HeldOpenForWriting
};
// What the entry's file must look like once the installer has closed.
enum class FileAfter { Current, Unchanged, Missing };

// A dialogText of nullopt means the run must end without showing the question dialog.
struct RunCase {
    const char* what;
    Install setup;
    const wchar_t* dir;
    std::optional<TextId> dialogText;
    TextId closingText;
    FileAfter after;
    int dialogClientWidth;  // 0: not checked
};

class UpdateRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (GermanLocale()) GTEST_SKIP() << "runs on the default locale";
        exe_ = WindowsPathFromEnv("WIZARD_INSTALLER");
        ASSERT_FALSE(exe_.empty());
        ASSERT_FALSE(WindowsPathFromEnv("WIZARD_SAMPLESETUP").empty());
    }
    // Makes the installation of one case; returns the path of the entry's file in it.
    std::wstring Prepare(Install setup, const std::wstring& dir) {
        // The recorded installation is forgotten first. A NoRegistryValue case therefore finds no
        // directory, and every other case records only the one samplesetup writes.
        ForgetInstallation();
        RemoveTree(dir);
        const std::wstring quoted = L" --dir \"" + dir + L"\"";
        switch (setup) {
            case Install::OlderRelease:
            case Install::HeldOpenForWriting:
                EXPECT_EQ(SampleSetup(L"--entry 35:" + std::to_wstring(kOlder) + quoted), 0);
                break;
            case Install::CurrentRelease:
            case Install::ModifiedFile:
                EXPECT_EQ(SampleSetup(L"--entry 35:" + std::to_wstring(kCurrent) + quoted), 0);
                break;
            // Entry 1 is installed instead of entry 35, so the directory is recorded but the
            // entry's file is absent.
            case Install::MissingFile: EXPECT_EQ(SampleSetup(L"--entry 1:1" + quoted), 0); break;
            // Nothing is installed, so neither the directory nor the file exists.
            case Install::NoRegistryValue: break;
        }
        std::wstring file = dir + L"\\" + Widen(EntryFileName(kEntry));
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // returning void.
        if (setup == Install::ModifiedFile) EXPECT_TRUE(Corrupt(file));
        return file;
    }
    std::wstring exe_;
};

TEST_F(UpdateRun, ScenariosOfTheDictionaryEntry) {
    const RunCase cases[] = {
        {"older release: replaced, UpdateFinished", Install::OlderRelease, L"C:\\Mirvel\\Older", std::nullopt,
         TextId::UpdateFinished, FileAfter::Current, 0},
        {"current release: nothing written, NothingToUpdate", Install::CurrentRelease, L"C:\\Mirvel\\Current",
         std::nullopt, TextId::NothingToUpdate, FileAfter::Unchanged, 0},
        {"modified file: unknown release, UnknownFileVersion, UpdateFailed", Install::ModifiedFile,
         L"C:\\Mirvel\\Modified", TextId::UnknownFileVersion, TextId::UpdateFailed, FileAfter::Unchanged, 0},
        {"missing file in a long path: FileNotFound wraps at 400, UpdateFailed", Install::MissingFile,
         L"C:\\Program Files\\Mirvel\\Translator German-Polish Professional Edition\\Dictionaries",
         TextId::FileNotFound, TextId::UpdateFailed, FileAfter::Missing, 432},
        {"no registry value: InstallDirNotFound, UpdateFailed", Install::NoRegistryValue,
         L"C:\\Mirvel\\Unrecorded", TextId::InstallDirNotFound, TextId::UpdateFailed, FileAfter::Missing, 0},
        {"file held open for writing: FileOpenError, UpdateFailed", Install::HeldOpenForWriting,
         L"C:\\Mirvel\\Held", TextId::FileOpenError, TextId::UpdateFailed, FileAfter::Unchanged, 0},
    };
    // Checked once; a case whose file must become current needs pieces in the installer, so such a
    // case is reported and skipped without them.
    const bool pieces = CarriesPieces(exe_, kEntry);
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.after == FileAfter::Current && !pieces) {
            std::printf("not run until the installer carries pieces: %s\n", c.what);
            continue;
        }
        const std::wstring file = Prepare(c.setup, c.dir);
        std::string before;
        // The result is ignored: for cases with no file, before simply stays empty.
        ReadBytes(file, before);
        HeldOpen holder(c.setup == Install::HeldOpenForWriting ? file : L"");
        if (c.setup == Install::HeldOpenForWriting) ASSERT_TRUE(holder.held());

        Installer app(exe_);
        ASSERT_TRUE(app.started());
        Press(app.Control(btnUpdate));
        if (c.dialogText) {
            HWND question = app.WaitForQuestion();
            ASSERT_TRUE(question);
            // InstallDirNotFound carries no path, so it is compared with the fixed Polish text.
            // Every other dialog text is the message formatted with the file's full path.
            std::wstring expected = c.dialogText == TextId::InstallDirNotFound
                                        ? PolishText(TextId::InstallDirNotFound)
                                        : W(ui::FormatText(0, *c.dialogText, {ui::AsUtf16(file)}));
            EXPECT_EQ(Caption(FindChild(question, ui::question_ids::lblPytanie)), expected);
            EXPECT_FALSE(IsWindowEnabled(app.main()));
            // Checked only when nonzero; in this table that is only the long-path case.
            if (c.dialogClientWidth) EXPECT_EQ(ClientSize(question).cx, c.dialogClientWidth);
            if (c.dialogText != TextId::InstallDirNotFound) {
                // The log so far: the opening text and the entry's progress line.
                std::wstring label = Caption(app.Control(lblMain));
                std::wstring line = W(
                    ui::FormatText(0, TextId::FileBeingUpdated, {ui::AsUtf16(Widen(EntryFileName(kEntry)))}));
                EXPECT_GE(label.size(), line.size());
                // Guarded by the size check above, so that substr cannot throw when the label is
                // shorter than the line.
                if (label.size() >= line.size()) EXPECT_EQ(label.substr(label.size() - line.size()), line);
            }
            Screenshot("error-dialog-" + std::to_string(static_cast<int>(*c.dialogText)), app.main());
            Click(FindChild(question, ui::question_ids::btnTak));
        }
        ASSERT_TRUE(app.WaitForRunEnd());
        EXPECT_EQ(Caption(app.Control(lblMain)), PolishText(c.closingText));
        EXPECT_TRUE(IsWindowEnabled(app.Control(btnUpdate)));
        EXPECT_TRUE(IsWindowEnabled(app.Control(btnZamknij)));
        // After a failed run the focus is not checked.
        if (c.closingText != TextId::UpdateFailed)
            EXPECT_EQ(FocusOf(app), app.Control(btnZamknij)) << "the focus moves to Finish";
        if (c.closingText == TextId::UpdateFinished) Screenshot("main-final", app.main());
        EXPECT_EQ(app.Close(), 0);

        std::string after;
        // Compares the file after the run: identical to the current release, byte-identical to the
        // copy read before the run, or still absent.
        switch (c.after) {
            case FileAfter::Current: EXPECT_TRUE(SameBytes(file, FamilyFile(kEntry, kCurrent))); break;
            case FileAfter::Unchanged:
                ASSERT_TRUE(ReadBytes(file, after));
                EXPECT_TRUE(after == before) << "the file is untouched";
                break;
            case FileAfter::Missing: EXPECT_FALSE(Exists(file)); break;
        }
    }
}

TEST_F(UpdateRun, LanguageChangeAfterARunShowsThatRunsClosingText) {
    struct Case {
        const char* what;
        Install setup;
        TextId closingText;
    };
    // After a run that changed nothing a language change shows NothingToUpdate again, not UpdateFinished.
    const Case cases[] = {{"nothing changed", Install::CurrentRelease, TextId::NothingToUpdate},
                          {"replaced", Install::OlderRelease, TextId::UpdateFinished}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The replacing case needs pieces; without them it is skipped.
        if (c.closingText == TextId::UpdateFinished && !CarriesPieces(exe_, kEntry)) continue;
        Prepare(c.setup, L"C:\\Mirvel\\Switch");
        Installer app(exe_);
        ASSERT_TRUE(app.started());
        Press(app.Control(btnUpdate));
        ASSERT_TRUE(app.WaitForRunEnd());
        ASSERT_EQ(Caption(app.Control(lblMain)), PolishText(c.closingText));
        Click(app.Control(btnNiemiecki));
        // Polls, because the click is handled in the installer's process some time later; on
        // failure the caption actually shown is printed in UTF-8.
        EXPECT_TRUE(WaitUntil([&] { return Caption(app.Control(lblMain)) == W(ui::Text(3, c.closingText)); }))
            << Utf8(Caption(app.Control(lblMain)));
        Click(app.Control(btnPolski));
        EXPECT_TRUE(WaitUntil([&] { return Caption(app.Control(lblMain)) == PolishText(c.closingText); }));
        // Update again repeats the same run.
        Press(app.Control(btnUpdate));
        ASSERT_TRUE(app.WaitForRunEnd());
        // In both cases the file is current by now: either it was current from the start, or the
        // first run replaced it.
        EXPECT_EQ(Caption(app.Control(lblMain)), PolishText(TextId::NothingToUpdate));
        EXPECT_EQ(app.Close(), 0);
    }
}

TEST_F(UpdateRun, LanguageChangeWhileADialogIsOpen) {
    const std::wstring file = Prepare(Install::ModifiedFile, L"C:\\Mirvel\\During");
    Installer app(exe_);
    ASSERT_TRUE(app.started());
    Press(app.Control(btnUpdate));
    HWND question = app.WaitForQuestion();
    ASSERT_TRUE(question);
    // The language changes while the question dialog of the modified-file case is still open.
    Click(app.Control(btnNiemiecki));
    const std::u16string title = ui::EntryTitleText(kEntry, 3), release = ui::EntryReleaseText(kEntry);
    // The main label restarts from the opening text in the new language; the dialog follows it.
    EXPECT_TRUE(WaitUntil([&] {
        return Caption(app.Control(lblMain)) == W(ui::FormatText(3, TextId::Welcome, {title, release}));
    }));
    // The dialog title comes from ForcedText, so it follows the new language regardless of the
    // platform's selection.
    EXPECT_EQ(Caption(question), W(ui::ForcedText(3, TextId::Attention)));
    EXPECT_EQ(Caption(FindChild(question, ui::question_ids::btnTak)), L"OK") << "the message keeps its OK";
    EXPECT_EQ(Caption(app.Control(btnUpdate)), W(ui::Text(3, TextId::Update)));
    Screenshot("error-dialog-german", app.main());
    Click(FindChild(question, ui::question_ids::btnTak));
    ASSERT_TRUE(app.WaitForRunEnd());
    // Every later text of the run comes in the new language.
    EXPECT_EQ(Caption(app.Control(lblMain)), W(ui::Text(3, TextId::UpdateFailed)));
    EXPECT_EQ(app.Close(), 0);
    std::string bytes;
    EXPECT_TRUE(ReadBytes(file, bytes));
}

}  // namespace

namespace {

// Closing is always allowed, but a close asked for in the middle of a run (here while its message is
// shown) waits for the run to end instead of destroying the window under it.
TEST_F(UpdateRun, CloseDuringARunHappensWhenTheRunEnds) {
    const std::wstring file = Prepare(Install::ModifiedFile, L"C:\\Mirvel\\Closing");
    std::string before;
    ASSERT_TRUE(ReadBytes(file, before));
    Installer app(exe_);
    ASSERT_TRUE(app.started());
    Press(app.Control(btnUpdate));
    HWND question = app.WaitForQuestion();
    ASSERT_TRUE(question);
    Click(app.Control(btnUpdate));  // disabled: a posted click must not start a second run
    // The close request arrives while the question dialog is still shown.
    PostMessageW(app.main(), WM_CLOSE, 0, 0);
    // Gives the window time to handle WM_CLOSE before the next checks confirm it is still there.
    Sleep(300);
    EXPECT_TRUE(IsWindow(app.main())) << "the window outlives the run";
    EXPECT_TRUE(IsWindowVisible(question));
    Click(FindChild(question, ui::question_ids::btnTak));
    // Once OK ends the run, the postponed close goes through and the main window goes away.
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(app.main()); }));
    std::string after;
    ASSERT_TRUE(ReadBytes(file, after));
    // The file of a failed run stays byte-identical.
    EXPECT_TRUE(after == before);
}

}  // namespace
