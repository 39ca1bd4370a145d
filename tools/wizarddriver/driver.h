#pragma once
// Drives the installer from outside, as a user would: launches it, finds its windows, reads
// captions and geometry, clicks, answers the question dialog and takes screenshots. Every wait
// has a timeout; clicks are posted, never sent (a click may open a modal loop).
#include <windows.h>

#include <functional>
#include <string>

namespace test_support {

inline constexpr DWORD kDefaultTimeoutMs = 15000;

// Polls `done` every 20 ms until it holds or `timeoutMs` passes; returns whether it held.
bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs = kDefaultTimeoutMs);

// A Unix path from the environment variable `name` as a Windows path (Wine's Z: drive).
std::wstring WindowsPathFromEnv(const char* name);

class Installer {
public:
    // Starts `exe` and waits for its main window to be shown.
    explicit Installer(const std::wstring& exe);
    ~Installer();
    Installer(const Installer&) = delete;
    Installer& operator=(const Installer&) = delete;

    bool started() const { return main_ != nullptr; }
    HWND main() const { return main_; }
    DWORD pid() const { return process_.dwProcessId; }

    // A control of the main window by id (any depth).
    HWND Control(int id) const;
    // The question dialog when it is shown, else nullptr.
    HWND VisibleQuestion() const;
    HWND WaitForQuestion(DWORD timeoutMs = kDefaultTimeoutMs) const;
    bool WaitForNoQuestion(DWORD timeoutMs = kDefaultTimeoutMs) const;

    // Waits until the Update button is enabled again and the main label holds no run log.
    bool WaitForRunEnd(DWORD timeoutMs = kDefaultTimeoutMs) const;
    // Closes the window and waits for the process to end; its exit code, or -1.
    int Close();

private:
    PROCESS_INFORMATION process_{};
    HWND main_ = nullptr;
};

// The visible top-level window of class `className` that process `pid` shows, or nullptr.
HWND FindTopLevel(DWORD pid, const wchar_t* className);
HWND FindChild(HWND root, int id);
std::wstring Caption(HWND hwnd);
bool IsPressed(HWND flagButton);
// The rectangle of `hwnd` in the client coordinates of its parent.
RECT RectInParent(HWND hwnd);
SIZE ClientSize(HWND hwnd);
void Click(HWND button);
// Clicks a button that its handler disables (Update) and waits until the handler has disabled it or
// returned: whatever is read afterwards is that handler's doing or later. A handler that runs on (a
// modal dialog, say) is not waited for.
void Press(HWND button, DWORD timeoutMs = kDefaultTimeoutMs);
void PressKey(HWND target, WPARAM key);

// Saves the screen as a PNG named `name`.png in the directory WIZARD_SHOTS_DIR names (ImageMagick
// on the X display the test runs on), cut to `window` and a margin when one is given; returns the
// file's Unix path, or "" when none was made.
std::string Screenshot(const std::string& name, HWND window = nullptr);

// Text as UTF-8 for test messages.
std::string Utf8(const std::wstring& text);

}  // namespace test_support
