#include "app/startup_win32.h"

#include <commctrl.h>
#include <objbase.h>

#include <string>

#include "profile/product_profile.h"
#include "texts/codepage.h"
#include "texts/fonts_win32.h"
#include "ui/frm_main_patcher_win32.h"
#include "ui/frm_pytanie_win32.h"
#include "ui/window_win32.h"

namespace {

// The icon resource of installer.rc.
constexpr int kMainIconId = 1;
}  // namespace

namespace {

// The manifest asks for Common Controls 6, whose buttons and labels carry the system's visual styles;
// its control classes exist once the library is loaded. Loaded here, after the library search is
// restricted, rather than imported (an import would load it before that).
void LoadCommonControls() {
    HMODULE library = LoadLibraryExW(L"comctl32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!library) return;  // the plain user32 controls stand in
    using InitFn = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
    auto init =
        reinterpret_cast<InitFn>(reinterpret_cast<void*>(GetProcAddress(library, "InitCommonControlsEx")));
    INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_STANDARD_CLASSES};
    if (init) init(&classes);
}

}  // namespace

RedirectionTrust EnforceRedirectionTrust(SetProcessMitigationPolicyFn set) {
    if (set == nullptr) return RedirectionTrust::NotOffered;
    PROCESS_MITIGATION_REDIRECTION_TRUST_POLICY policy = {};
    policy.EnforceRedirectionTrust = 1;
    return set(ProcessRedirectionTrustPolicy, &policy, sizeof policy) ? RedirectionTrust::Enforced
                                                                      : RedirectionTrust::Refused;
}

SetProcessMitigationPolicyFn FindSetProcessMitigationPolicy() {
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    FARPROC proc = kernel ? GetProcAddress(kernel, "SetProcessMitigationPolicy") : nullptr;
    return reinterpret_cast<SetProcessMitigationPolicyFn>(reinterpret_cast<void*>(proc));
}

void InitialiseUnits() {
    // First, before any file or folder is opened. Where it is refused the installer runs on: its own
    // checks of where a handle really is still hold.
    EnforceRedirectionTrust(FindSetProcessMitigationPolicy());
    LoadCommonControls();
    // The high bit of GetVersion is set on the older, non-NT family only.
    const bool systemIsNt = (GetVersion() & 0x80000000u) == 0;
    SetConversionEnvironment(systemIsNt, GetLocaleLanguage());
    ChooseInterfaceFont();
}

ComInitialisation::ComInitialisation()
    : initialised_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}

ComInitialisation::~ComInitialisation() {
    if (initialised_) CoUninitialize();
}

Windows CreateInstallerWindows(HINSTANCE instance) {
    Windows w;
    auto icon = static_cast<HICON>(
        LoadImageW(instance, MAKEINTRESOURCEW(kMainIconId), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
    w.services = std::make_unique<ui::RunServices>();
    w.main = std::make_unique<ui::TfrmMainPatcher>();
    if (!w.main->Create(instance, icon)) return w;
    w.main->AttachRunServices(w.services.get());
    w.question = std::make_unique<ui::TfrmPytanie>();
    if (w.question->Create(instance, w.main->hwnd(), w.main->Dpi())) {
        w.main->AttachQuestionDialog(w.question.get());
    }
    return w;
}

int RunMessageLoop(Windows& windows, int showCommand) {
    if (!windows.main || !windows.main->hwnd()) return 1;
    HWND main = windows.main->hwnd();
    ShowWindow(main, showCommand);
    UpdateWindow(main);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // Tab, Enter and Esc go to the dialog manager of the window they are meant for.
        HWND target = windows.main->hwnd();
        if (windows.question && windows.question->IsShowing()) target = windows.question->hwnd();
        if (target && IsDialogMessageW(target, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}
