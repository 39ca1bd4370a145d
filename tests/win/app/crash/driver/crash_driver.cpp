// Drives an installer that scripts/crash-test.sh started (and may kill): finds its window and presses
// Update, or runs it to the end. Console program; prints what it did; exit code 0 when it did it.
//   crash_driver press D  press Update as soon as the window is there, D ms later print "kill"
//   crash_driver finish   press Update, answer every message with OK, wait for the run's end, close
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ui/control_ids.h"

namespace {

constexpr DWORD kTimeoutMs = 120000;

template <typename Condition>
bool WaitUntil(Condition condition, DWORD timeoutMs = kTimeoutMs) {
    const DWORD start = GetTickCount();
    while (!condition()) {
        if (GetTickCount() - start > timeoutMs) return false;
        Sleep(20);
    }
    return true;
}

struct ChildSearch {
    int id;
    HWND found;
};

BOOL CALLBACK FindById(HWND hwnd, LPARAM param) {
    auto* search = reinterpret_cast<ChildSearch*>(param);
    if (GetDlgCtrlID(hwnd) != search->id) return TRUE;
    search->found = hwnd;
    return FALSE;
}

HWND Child(HWND root, int id) {
    ChildSearch search{id, nullptr};
    EnumChildWindows(root, &FindById, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring Caption(HWND hwnd) {
    wchar_t text[4096] = L"";
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(hwnd, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 2000, &ignored);
    return text;
}

HWND Visible(const wchar_t* windowClass) {
    HWND w = FindWindowW(windowClass, nullptr);
    return w && IsWindowVisible(w) ? w : nullptr;
}

HWND MainWindowWithUpdate(HWND& update) {
    HWND main = nullptr;
    WaitUntil([&] { return (main = Visible(ui::kMainWindowClass)) != nullptr; });
    update = main ? Child(main, ui::main_ids::btnUpdate) : nullptr;
    if (update) WaitUntil([&] { return IsWindowEnabled(update) != 0; });
    return update ? main : nullptr;
}

// Presses Update, waits `delayMs` and says "kill" at once: the script kills the installer on that word.
int Press(DWORD delayMs) {
    HWND update = nullptr;
    if (!MainWindowWithUpdate(update)) {
        std::printf("no installer window\n");
        return 1;
    }
    PostMessageW(update, BM_CLICK, 0, 0);
    Sleep(delayMs);
    std::printf("kill\n");
    std::fflush(stdout);
    return 0;
}

int Finish() {
    HWND update = nullptr;
    HWND main = MainWindowWithUpdate(update);
    if (!main) {
        std::printf("no installer window\n");
        return 1;
    }
    HWND label = Child(main, ui::main_ids::lblMain);
    const std::wstring before = Caption(label);
    const DWORD start = GetTickCount();
    PostMessageW(update, BM_CLICK, 0, 0);
    // The run has begun when Update is disabled or the label changed (a short run may be over before
    // Update is seen disabled); it has ended when Update is enabled, no message is open and the label
    // holds the closing text (no run log).
    const bool began = WaitUntil([&] { return !IsWindowEnabled(update) || Caption(label) != before; }, 30000);
    int questions = 0;
    int seenClosing = 0;
    const bool ended = began && WaitUntil([&] {
                           if (HWND question = Visible(ui::kQuestionWindowClass)) {
                               ++questions;
                               std::string text;
                               for (wchar_t c : Caption(Child(question, ui::question_ids::lblPytanie)))
                                   text += c < 128 ? static_cast<char>(c) : '?';
                               std::printf("message: %s\n", text.c_str());
                               SendMessageTimeoutW(Child(question, ui::question_ids::btnTak), BM_CLICK, 0, 0,
                                                   SMTO_NORMAL, 100, nullptr);
                               WaitUntil([&] { return !Visible(ui::kQuestionWindowClass); }, 5000);
                               return false;
                           }
                           // Seen twice in a row: between the opening text and the disabling of Update the
                           // window may answer once, but by the next answer the run has written its first log
                           // line.
                           const std::wstring now = Caption(label);
                           const bool closing = IsWindowEnabled(update) && now != before &&
                                                now.find(L"\r\n") == std::wstring::npos;
                           seenClosing = closing ? seenClosing + 1 : 0;
                           return seenClosing >= 2;
                       });
    std::printf("run took %lu ms\n", static_cast<unsigned long>(GetTickCount() - start));
    std::printf("%s, %d messages\n", ended ? "run ended" : "run did not end", questions);
    PostMessageW(main, WM_CLOSE, 0, 0);
    return ended ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "press") == 0) return Press(static_cast<DWORD>(std::atoi(argv[2])));
    if (argc == 2 && std::strcmp(argv[1], "finish") == 0) return Finish();
    std::printf("usage: crash_driver press DELAY_MS | finish\n");
    return 2;
}
