/*
 * Implements the shared Win32 helpers: registering dialog-managed and panel window classes,
 * creating and placing children, reading and setting captions, pumping pending messages and
 * converting text encodings. A panel keeps its colour in its window extra bytes from creation.
 * PanelProc reads that colour back through PanelBrush when erasing, and forwards control
 * notifications to the top-level window so its owner handles them.
 */
#include "ui/window_win32.h"

#include "host/system_code_page.h"
#include "ui/control_ids.h"

namespace ui {

namespace {

// Backs ApplicationTitle; the returned pointer stays valid only until the next
// SetApplicationTitle.
std::wstring g_applicationTitle;

// Panel extra bytes: the panel's colour.
constexpr int kPanelColourOffset = 0;

LRESULT CALLBACK PanelProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        // Returning 1 marks the background as erased, so the default grey fill never flashes over
        // the panel colour.
        case WM_ERASEBKGND: {
            RECT rc;
            GetClientRect(hwnd, &rc);
            FillRect(reinterpret_cast<HDC>(wparam), &rc, PanelBrush(hwnd));
            return 1;
        }
        case WM_COMMAND:
        case WM_NOTIFY:
        case WM_DRAWITEM:
        case WM_CTLCOLORSTATIC:
        // GA_ROOT skips nested panels, so the top-level window receives commands and colour
        // requests from controls at any depth.
        case WM_CTLCOLORBTN: return SendMessageW(GetAncestor(hwnd, GA_ROOT), message, wparam, lparam);
        default: return DefWindowProcW(hwnd, message, wparam, lparam);
    }
}

}  // namespace

void RegisterObjectClass(HINSTANCE instance, const wchar_t* name, WNDPROC proc, HICON icon) {
    WNDCLASSEXW wc = {};
    // An already registered class returns early, so repeated calls are harmless instead of failing
    // inside RegisterClassExW.
    if (GetClassInfoExW(instance, name, &wc)) return;
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    // DefDlgProcW needs DLGWINDOWEXTRA bytes, and ObjectWindowProc routes every message through
    // DefDlgProcW.
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.hInstance = instance;
    wc.hIcon = icon;
    wc.hIconSm = icon;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = name;
    RegisterClassExW(&wc);
}

void RegisterPanelClass(HINSTANCE instance) {
    WNDCLASSEXW wc = {};
    if (GetClassInfoExW(instance, kPanelClass, &wc)) return;
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = PanelProc;
    // One LONG_PTR slot holds the colour read at kPanelColourOffset.
    wc.cbWndExtra = sizeof(LONG_PTR);
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpszClassName = kPanelClass;
    RegisterClassExW(&wc);
}

HWND CreatePanel(HWND parent, int id, COLORREF colour, int tabOrderStyle) {
    HWND panel = CreateChild(parent, kPanelClass, id, WS_CLIPSIBLINGS | static_cast<DWORD>(tabOrderStyle),
                             WS_EX_CONTROLPARENT);
    SetWindowLongPtrW(panel, kPanelColourOffset, static_cast<LONG_PTR>(colour));
    return panel;
}

COLORREF PanelColour(HWND panel) {
    return static_cast<COLORREF>(GetWindowLongPtrW(panel, kPanelColourOffset));
}

HBRUSH PanelBrush(HWND panel) {
    COLORREF colour = PanelColour(panel);
    // Only exact white gets the white stock brush; for example, RGB(240,240,240) falls through to
    // the button-face brush. Neither brush may be deleted.
    if (colour == RGB(255, 255, 255)) return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    return GetSysColorBrush(COLOR_BTNFACE);
}

HWND CreateChild(HWND parent, const wchar_t* windowClass, int id, DWORD style, DWORD exStyle) {
    // Children start at zero size, so callers must position them, for example with PlaceScaled.
    return CreateWindowExW(exStyle, windowClass, L"", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)), nullptr);
}

// Both conversions copy unit by unit, which works because wchar_t and char16_t are both UTF-16
// units on Windows.
std::wstring AsWide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }
std::u16string AsUtf16(std::wstring_view text) { return std::u16string(text.begin(), text.end()); }

std::wstring CaptionOf(HWND hwnd) {
    int length = GetWindowTextLengthW(hwnd);
    // The extra element holds the terminator. The resize below trims the string to the count
    // actually copied, or to zero.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    int got = GetWindowTextW(hwnd, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(got < 0 ? 0 : got));
    return text;
}

void SetCaption(HWND hwnd, std::u16string_view text) { SetWindowTextW(hwnd, AsWide(text).c_str()); }

void PlaceScaled(HWND hwnd, int left, int top, int width, int height, int dpi) {
    // MulDiv scales and rounds; for example, 10 at 144 DPI gives 15.
    auto s = [dpi](int v) { return MulDiv(v, dpi, 96); };
    SetWindowPos(hwnd, nullptr, s(left), s(top), s(width), s(height), SWP_NOZORDER | SWP_NOACTIVATE);
}

void ProcessPendingMessages(HWND dialog) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Re-posting WM_QUIT lets the outer loop still see it and end.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        if (dialog && IsDialogMessageW(dialog, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void SetApplicationTitle(std::wstring_view title) { g_applicationTitle = title; }
const wchar_t* ApplicationTitle() { return g_applicationTitle.c_str(); }

std::u16string FromSystemCodePage(std::string_view text) { return AsUtf16(WideFromSystemCodePage(text)); }

std::string ToSystemCodePage(std::wstring_view text, bool& exact) {
    return SystemCodePageFromWide(text, exact);
}

}  // namespace ui
