/*
 * Drives the installer's windows from a test process. Installer starts the executable, waits for
 * its main window, finds controls by id, watches for the question dialog and for the end of a run,
 * and on destruction closes or kills the process. The free helpers find windows by process and
 * class or by control id, read captions and check states through time-limited messages, click,
 * press keys and take screenshots through a shell on Wine's Z: drive. Most waits poll through
 * WaitUntil every 20 ms until a timeout, and every message to the windows is either posted or sent
 * with a time limit.
 */
#include "driver.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "ui/control_ids.h"

namespace test_support {

namespace {

// Upper bound for each sent query (WM_GETTEXT, BM_GETCHECK), so a window that stops answering
// costs a test at most 3 s per call.
constexpr UINT kMessageTimeoutMs = 3000;

// Input and output of FindVisibleTopLevel: EnumWindows passes a pointer to this through its
// LPARAM.
struct FindState {
    DWORD pid;
    const wchar_t* className;
    HWND found;
};

// Returning FALSE stops EnumWindows at the first match; class names longer than the 63 characters
// the buffer holds are cut off and so never match.
BOOL CALLBACK FindVisibleTopLevel(HWND hwnd, LPARAM param) {
    auto* state = reinterpret_cast<FindState*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    if (pid == state->pid && wcscmp(name, state->className) == 0 && IsWindowVisible(hwnd)) {
        state->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

struct ChildState {
    int id;
    HWND found;
};

// EnumChildWindows visits every descendant, not only direct children, so controls nested inside
// panels are found; the first match in enumeration order wins.
BOOL CALLBACK FindChildById(HWND hwnd, LPARAM param) {
    auto* state = reinterpret_cast<ChildState*>(param);
    if (GetDlgCtrlID(hwnd) == state->id) {
        state->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

HWND FindTopLevel(DWORD pid, const wchar_t* className) {
    FindState state{pid, className, nullptr};
    EnumWindows(&FindVisibleTopLevel, reinterpret_cast<LPARAM>(&state));
    return state.found;
}

// GetTickCount's unsigned subtraction stays correct across its wrap-around; `done` is checked once
// more before the timeout is tested, so a condition that already holds never fails even with a
// zero timeout.
bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    DWORD start = GetTickCount();
    for (;;) {
        if (done()) return true;
        if (GetTickCount() - start > timeoutMs) return false;
        Sleep(20);
    }
}

// Maps each byte to one wide character and each '/' to '\', e.g. "/tmp/setup.exe" becomes
// "Z:\tmp\setup.exe"; an unset or empty variable gives an empty string.
std::wstring WindowsPathFromEnv(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return {};
    std::wstring path = L"Z:";
    for (const char* p = value; *p; ++p) path.push_back(*p == '/' ? L'\\' : static_cast<wchar_t>(*p));
    return path;
}

Installer::Installer(const std::wstring& exe) {
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    // CreateProcessW may write into the command-line buffer, hence a writable std::wstring rather
    // than a literal.
    std::wstring commandLine = L"\"" + exe + L"\"";
    if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &process_)) {
        // A failed start leaves process_ zeroed, so the destructor and Close touch no handles and
        // started() is false.
        process_ = {};
        return;
    }
    // Stops as soon as the main window is visible or the process has already exited, so a crashing
    // installer does not cost the full default timeout.
    WaitUntil([&] {
        main_ = FindTopLevel(process_.dwProcessId, ui::kMainWindowClass);
        return main_ != nullptr || WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0;
    });
}

Installer::~Installer() {
    if (process_.hProcess) {
        // A process still running gets a normal close first (up to 10 s in Close), then 3 s more,
        // and only then TerminateProcess with exit code 1.
        if (WaitForSingleObject(process_.hProcess, 0) != WAIT_OBJECT_0) {
            Close();
            if (WaitForSingleObject(process_.hProcess, 3000) != WAIT_OBJECT_0)
                TerminateProcess(process_.hProcess, 1);
        }
        CloseHandle(process_.hProcess);
        CloseHandle(process_.hThread);
    }
}

HWND Installer::Control(int id) const { return main_ ? FindChild(main_, id) : nullptr; }

HWND Installer::VisibleQuestion() const {
    return FindTopLevel(process_.dwProcessId, ui::kQuestionWindowClass);
}

HWND Installer::WaitForQuestion(DWORD timeoutMs) const {
    HWND found = nullptr;
    // `found` keeps the last value the polling read, so the result is nullptr when the dialog
    // never appeared within the timeout.
    WaitUntil([&] { return (found = VisibleQuestion()) != nullptr; }, timeoutMs);
    return found;
}

bool Installer::WaitForNoQuestion(DWORD timeoutMs) const {
    return WaitUntil([&] { return VisibleQuestion() == nullptr; }, timeoutMs);
}

bool Installer::WaitForRunEnd(DWORD timeoutMs) const {
    // The handles are fetched once; Caption of a null label answers "<no answer>", which holds no
    // CRLF.
    HWND update = Control(ui::main_ids::btnUpdate), label = Control(ui::main_ids::lblMain);
    return WaitUntil(
        [&] {
            // A run counts as over only when all three hold together: Update re-enabled, no line
            // break left in the main label, and no question dialog on screen.
            return IsWindowEnabled(update) && Caption(label).find(L"\r\n") == std::wstring::npos &&
                   VisibleQuestion() == nullptr;
        },
        timeoutMs);
}

int Installer::Close() {
    // -1 covers both a process that never started and one still running after 10 s.
    if (!process_.hProcess) return -1;
    // Posted, so a modal loop in the installer cannot block this thread; the 10 s wait below
    // covers the close handling.
    if (main_ && IsWindow(main_)) PostMessageW(main_, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process_.hProcess, 10000) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(process_.hProcess, &code);
    return static_cast<int>(code);
}

HWND FindChild(HWND root, int id) {
    ChildState state{id, nullptr};
    EnumChildWindows(root, &FindChildById, reinterpret_cast<LPARAM>(&state));
    return state.found;
}

std::wstring Caption(HWND hwnd) {
    // One round trip: a busy window answers at its next message point, and the caption it gives must be
    // that moment's (a length asked first could belong to an earlier moment than the text).
    std::vector<wchar_t> buffer(16384, L'\0');
    for (;;) {
        DWORD_PTR got = 0;
        if (!hwnd ||
            !SendMessageTimeoutW(hwnd, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()),
                                 SMTO_ABORTIFHUNG, kMessageTimeoutMs, &got)) {
            return L"<no answer>";
        }
        // The text fits only when the copied length leaves room for the terminator; otherwise it
        // may have been cut, and the buffer grows fourfold (16384, then 65536) and the whole query
        // is repeated.
        if (got + 1 < buffer.size()) return std::wstring(buffer.data(), got);
        buffer.resize(buffer.size() * 4);
    }
}

bool IsPressed(HWND flagButton) {
    DWORD_PTR state = 0;
    // A failed or timed-out send leaves state at 0, which reads as not pressed.
    SendMessageTimeoutW(flagButton, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, kMessageTimeoutMs, &state);
    return state == BST_CHECKED;
}

RECT RectInParent(HWND hwnd) {
    RECT rc = {};
    GetWindowRect(hwnd, &rc);
    // The RECT's two corners are mapped as two POINTs from screen to parent client coordinates.
    MapWindowPoints(HWND_DESKTOP, GetParent(hwnd), reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

SIZE ClientSize(HWND hwnd) {
    RECT rc = {};
    GetClientRect(hwnd, &rc);
    // A client rectangle always starts at (0,0), so right and bottom are the width and height.
    return {rc.right, rc.bottom};
}

// Posted: returns before the handler runs, so nothing read right afterwards is guaranteed to show
// its effect.
void Click(HWND button) { PostMessageW(button, BM_CLICK, 0, 0); }

void Press(HWND button, DWORD timeoutMs) {
    // The click is sent from a thread of its own, which waits for the whole handler (modal loops
    // included); this thread goes on as soon as the handler has disabled the button or returned.
    auto returned = std::make_shared<std::atomic<bool>>(false);
    std::thread([button, returned] {
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(button, BM_CLICK, 0, 0, SMTO_NORMAL, 120000, &ignored);
        *returned = true;
    }).detach();
    WaitUntil([&] { return *returned || !IsWindowEnabled(button); }, timeoutMs);
}

void PressKey(HWND target, WPARAM key) {
    // lParam 1 is a repeat count of one; 0xC0000001 adds the previous-state and transition bits a
    // key release carries.
    PostMessageW(target, WM_KEYDOWN, key, 1);
    PostMessageW(target, WM_KEYUP, key, 0xC0000001);
}

std::string Screenshot(const std::string& name, HWND window) {
    const char* dir = std::getenv("WIZARD_SHOTS_DIR");
    const char* display = std::getenv("DISPLAY");
    if (!dir || !*dir || !display || !*display) return {};
    std::string final = std::string(dir) + "/" + name + ".png";
    std::string partial = final + ".part";
    // ImageMagick writes the partial file; the rename tells the picture is complete.
    std::string crop;
    RECT rc;
    if (window && GetWindowRect(window, &rc)) {
        constexpr int kMargin = 16;
        // Window rectangle plus a 16-pixel margin, clamped at the screen's left and top edges;
        // e.g. rc {100,50,300,250} gives a 232x232 crop at +84+34.
        LONG left = rc.left > kMargin ? rc.left - kMargin : 0, top = rc.top > kMargin ? rc.top - kMargin : 0;
        crop = " -crop " + std::to_string(rc.right + kMargin - left) + "x" +
               std::to_string(rc.bottom + kMargin - top) + "+" + std::to_string(left) + "+" +
               std::to_string(top) + " +repage";
    }
    std::string script = "mkdir -p '" + std::string(dir) + "' && DISPLAY='" + display +
                         "' import -window root" + crop + " png:'" + partial + "' && mv '" + partial + "' '" +
                         final + "'";
    std::wstring command = L"Z:\\bin\\sh -c \"";
    for (char c : script) command.push_back(static_cast<wchar_t>(c));
    command += L"\"";
    std::wstring finalWindows = L"Z:";
    for (char c : final) finalWindows.push_back(c == '/' ? L'\\' : static_cast<wchar_t>(c));
    // Removing an older picture first keeps the existence poll below from returning a stale file.
    DeleteFileW(finalWindows.c_str());
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    // A Unix program started by Wine gives no handle to wait on: poll for the renamed file.
    if (!CreateProcessW(L"Z:\\bin\\sh", command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi)) {
        return {};
    }
    // The handles are not needed: completion is judged by the renamed file alone.
    if (pi.hProcess) CloseHandle(pi.hProcess);
    if (pi.hThread) CloseHandle(pi.hThread);
    bool made =
        WaitUntil([&] { return GetFileAttributesW(finalWindows.c_str()) != INVALID_FILE_ATTRIBUTES; }, 20000);
    return made ? final : std::string();
}

std::string Utf8(const std::wstring& text) {
    // First call measures the UTF-8 length, second fills the string; empty text gives an empty
    // string.
    int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), n, nullptr,
                        nullptr);
    return out;
}

}  // namespace test_support
