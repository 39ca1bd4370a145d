// The driver of scripts/verify-installer.sh: starts an installer, presses Update, answers every
// message with OK and waits for the run's end, then prints what the user saw, each line naming the
// text's id in the text table where it is one of the run's:
//   message: 279 <text>      a message of the question dialog
//   closing: 272 <text>      the main label at the end of the run
// Console program; exit code 0 when the run ended and the window closed, 1 otherwise.
//   verify_driver INSTALLER.exe
#include <windows.h>

#include <cstdio>
#include <string>

#include "tools/wizarddriver/driver.h"
#include "texts/text_table.h"
#include "ui/control_ids.h"

namespace {

using namespace test_support;

constexpr DWORD kRunTimeoutMs = 300000;
constexpr int kRunTextIds[] = {272, 273, 274, 277, 278, 279, 280};
constexpr int kLanguages = 8;

// The id of the run's text that `shown` is, in any language (the arguments of a "%s" matched by
// anything), or 0.
int TextId(const std::wstring& shown) {
    for (int id : kRunTextIds) {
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
    std::printf("%s: %d %s\n", what, TextId(text), Utf8(text).c_str());
    std::fflush(stdout);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::printf("usage: verify_driver INSTALLER.exe\n");
        return 2;
    }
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
