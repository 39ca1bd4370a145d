// The driver of scripts/verify-installer.sh: starts an installer, presses Update, answers every
// message with OK and the open-file dialog (where the run asks for the program's folder) with FILE
// or, without --choose, by cancelling it, and waits for the run's end, then prints what the user saw,
// each line naming the text's id in the text table where it is one of the run's:
//   open: FILE | cancelled   the open-file dialog and how it was answered
//   message: 279 <text>      a message of the question dialog
//   closing: 272 <text>      the main label at the end of the run
// Console program; exit code 0 when the run ended and the window closed, 1 otherwise.
//   verify_driver INSTALLER.exe [--choose FILE]
#include <windows.h>

#include <cstdio>
#include <string>

#include "data/text_ids.h"
#include "tools/wizarddriver/driver.h"
#include "texts/text_table.h"
#include "ui/control_ids.h"

namespace {

using namespace test_support;

constexpr DWORD kRunTimeoutMs = 300000;
constexpr TextId kRunTextIds[] = {
    TextId::UpdateFinished, TextId::UpdateFailed,       TextId::NothingToUpdate, TextId::InstallDirNotFound,
    TextId::FileNotFound,   TextId::UnknownFileVersion, TextId::FileOpenError};
constexpr int kLanguages = 8;
constexpr int kOpenDialogFileName = 1148;  // the file name box of the common open-file dialog

// The id of the run's text that `shown` is, in any language (the arguments of a "%s" matched by
// anything), or 0.
int IdOfShownText(const std::wstring& shown) {
    for (TextId textId : kRunTextIds) {
        const int id = static_cast<int>(textId);
        for (int language = 0; language < kLanguages; ++language) {
            const std::wstring pattern =
                ToWideString(GetInstalTextW(static_cast<Language>(language), id, false));
            const std::size_t hole = pattern.find(L"%s");
            if (hole == std::wstring::npos) {
                if (shown == pattern) return id;
                continue;
            }
            const std::wstring before = pattern.substr(0, hole), after = pattern.substr(hole + 2);
            if (shown.size() >= before.size() + after.size() && shown.starts_with(before) &&
                shown.ends_with(after))
                return id;
        }
    }
    return 0;
}

void Say(const char* what, const std::wstring& text) {
    std::printf("%s: %d %s\n", what, IdOfShownText(text), Utf8(text).c_str());
    std::fflush(stdout);
}

// Answers the common open-file dialog: types `file` into its file name box (control 1148) and
// confirms, or cancels when `file` is empty. The answer is posted: the run goes on inside the
// dialog's caller and must not hold the driver up.
void Answer(HWND dialog, const std::wstring& file) {
    if (file.empty()) {
        std::printf("open: cancelled\n");
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    } else {
        std::printf("open: %s\n", Utf8(file).c_str());
        SendMessageTimeoutW(FindChild(dialog, kOpenDialogFileName), WM_SETTEXT, 0,
                            reinterpret_cast<LPARAM>(file.c_str()), SMTO_ABORTIFHUNG, 3000, nullptr);
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    }
    std::fflush(stdout);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const bool choose = argc == 4 && std::wstring(argv[2]) == L"--choose";
    if (argc != 2 && !choose) {
        std::printf("usage: verify_driver INSTALLER.exe [--choose FILE]\n");
        return 2;
    }
    const std::wstring chosen = choose ? argv[3] : L"";
    Installer installer(argv[1]);
    if (!installer.started()) {
        std::printf("error: the installer showed no window\n");
        return 1;
    }
    HWND update = installer.Control(ui::main_ids::btnUpdate);
    HWND label = installer.Control(ui::main_ids::lblMain);
    if (!update || !label || !WaitUntil([&] { return IsWindowEnabled(update) != 0; })) {
        std::printf("error: no enabled Update button\n");
        return 1;
    }
    Press(update);
    bool ended = false;
    WaitUntil(
        [&] {
            // The dialog is answered once its file name box exists: before that a posted IDOK or
            // IDCANCEL may arrive while the dialog is still being built.
            HWND open = FindTopLevel(installer.pid(), L"#32770");
            if (open && FindChild(open, kOpenDialogFileName)) {
                Answer(open, chosen);
                WaitUntil([&] { return FindTopLevel(installer.pid(), L"#32770") != open; });
                return false;
            }
            if (HWND question = installer.VisibleQuestion()) {
                Say("message", Caption(FindChild(question, ui::question_ids::lblPytanie)));
                Click(FindChild(question, ui::question_ids::btnTak));
                WaitUntil([&] { return installer.VisibleQuestion() != question; });
                return false;
            }
            ended = installer.WaitForRunEnd(0);
            return ended;
        },
        kRunTimeoutMs);
    if (!ended) {
        std::printf("error: the run did not end; the label holds: %s\n", Utf8(Caption(label)).c_str());
        return 1;
    }
    Say("closing", Caption(label));
    const int code = installer.Close();
    std::printf("exit: %d\n", code);
    return code == 0 ? 0 : 1;
}
