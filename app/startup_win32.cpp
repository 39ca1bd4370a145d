#include "app/startup_win32.h"

#include <objbase.h>

#include <string>

#include "app/product_profile.h"

namespace {
std::wstring g_title;

LRESULT CALLBACK PlaceholderProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}
}  // namespace

Language GetLocaleLanguage() { return LanguageForLocale(GetThreadLocale()); }

void InitialiseUnits() {}

ComInitialisation::ComInitialisation()
    : initialised_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}

ComInitialisation::~ComInitialisation() {
    if (initialised_) CoUninitialize();
}

void SetApplicationTitle(const wchar_t* title) { g_title = title; }
const wchar_t* ApplicationTitle() { return g_title.c_str(); }

// Until the wizard exists: one plain top-level window with the application title.
Windows CreateInstallerWindows(HINSTANCE instance) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = PlaceholderProc;
    wc.hInstance = instance;
    wc.lpszClassName = L"TfrmMainPatcher";
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    RegisterClassW(&wc);
    Windows w;
    w.main = CreateWindowExW(0, wc.lpszClassName, g_title.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                             CW_USEDEFAULT, 513, 383, nullptr, nullptr, instance, nullptr);
    return w;
}

int RunMessageLoop(Windows& windows, int showCommand) {
    ShowWindow(windows.main, showCommand);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}
