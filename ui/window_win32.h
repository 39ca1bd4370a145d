#pragma once
// What the installer's windows share: the window-procedure trampoline, the panel class, captions
// and the message pump.
#include <windows.h>

#include <string>
#include <string_view>

namespace ui {

// A window class whose instances are C++ objects: the static procedure picks up `this` from
// lpCreateParams on WM_NCCREATE, keeps it in GWLP_USERDATA and forwards every message to
// Owner::OnMessage. No exception crosses it. The windows are dialog-managed (DefDlgProc), so
// the dialog manager does tab order, default buttons, Enter and Esc.
template <class Owner>
LRESULT CALLBACK ObjectWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    Owner* self = nullptr;
    if (message == WM_NCCREATE) {
        self = static_cast<Owner*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
        self = reinterpret_cast<Owner*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    if (!self) return DefDlgProcW(hwnd, message, wparam, lparam);
    try {
        return self->OnMessage(message, wparam, lparam);
    } catch (...) {
        return DefDlgProcW(hwnd, message, wparam, lparam);
    }
}

// Registers a dialog-managed window class once per process.
void RegisterObjectClass(HINSTANCE instance, const wchar_t* name, WNDPROC proc, HICON icon);

// A panel: a plain child container painted in its colour, which passes its children's
// notifications on to the top-level window.
void RegisterPanelClass(HINSTANCE instance);
HWND CreatePanel(HWND parent, int id, COLORREF colour, int tabOrderStyle);
HBRUSH PanelBrush(HWND panel);
COLORREF PanelColour(HWND panel);

HWND CreateChild(HWND parent, const wchar_t* windowClass, int id, DWORD style, DWORD exStyle = 0);

std::wstring AsWide(std::u16string_view text);
std::u16string AsUtf16(std::wstring_view text);
std::wstring CaptionOf(HWND hwnd);
void SetCaption(HWND hwnd, std::u16string_view text);

// Moves a child to (left, top, width, height) given in 96-DPI pixels.
void PlaceScaled(HWND hwnd, int left, int top, int width, int height, int dpi);

// Dispatches every message waiting for this thread (the update run calls it at its named points).
// Keyboard messages for `dialog` go through the dialog manager. A WM_QUIT met here is put back for
// the main loop.
void ProcessPendingMessages(HWND dialog);

// 8-bit strings of the system code page (paths, registry strings) to and from UTF-16. `exact` is
// false when some character has no 8-bit form.
std::u16string FromSystemCodePage(std::string_view text);
std::string ToSystemCodePage(std::wstring_view text, bool& exact);

// The text of the taskbar button while no window has a caption of its own.
void SetApplicationTitle(std::wstring_view title);
const wchar_t* ApplicationTitle();

}  // namespace ui
