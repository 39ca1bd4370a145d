// The main window as the update run's view: starting the run with this build's settings, the
// open-file dialog, and the paths of the system's code page as the window shows them.
#include <windows.h>
#include <commdlg.h>

#include "profile/build_config.h"
#include "profile/product_profile.h"
#include "engine/dictionary_patches.h"
#include "engine/utf8_win32.h"
#include "ui/frm_main_patcher_win32.h"
#include "ui/window_win32.h"

namespace ui {

namespace {

// The common dialog library is loaded from System32 when the dialog is first needed, not imported:
// under Wine it pulls in comctl32, whose start-up would load theme libraries before the installer
// has restricted where libraries come from.
BOOL ShowOpenFileDialog(OPENFILENAMEW* ofn) {
    using GetOpenFileNameFn = BOOL(WINAPI*)(OPENFILENAMEW*);
    static const GetOpenFileNameFn getOpenFileName = [] {
        HMODULE library = LoadLibraryExW(L"comdlg32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        FARPROC proc = library ? GetProcAddress(library, "GetOpenFileNameW") : nullptr;
        return reinterpret_cast<GetOpenFileNameFn>(reinterpret_cast<void*>(proc));
    }();
    return getOpenFileName != nullptr && getOpenFileName(ofn);
}

}  // namespace

void TfrmMainPatcher::RunUpdate() {
    // A window without the machine's services (one a test only shows) has nothing to run on.
    if (runServices_ == nullptr) return;
    running_ = true;
    const BuildConfiguration& config = Configuration();
    RunSettings settings;
    settings.appId = CurrentProductProfile().appId;
    settings.patchKind = config.patchKind;
    settings.fileSet = config.fileSet;
    settings.productEntry = config.productEntry;
    settings.runDictionaryStep = config.options.RunDictionaryStep;
    settings.dictionaryPatches = DictionaryPatches();
    ui::RunUpdate(*this, *runServices_, settings, runState_);
    running_ = false;
    if (closeRequested_) PostMessageW(hwnd_, WM_CLOSE, 0, 0);
}

std::optional<std::string> TfrmMainPatcher::ChooseProgramFolder() {
    std::wstring file(MAX_PATH * 4, L'\0');
    static constexpr wchar_t kFilter[] = L"Pliki program\u00f3w\0*.exe\0";
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = hwnd_;
    ofn.lpstrFilter = kFilter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrTitle =
        openDialogTitle_.empty() ? nullptr : openDialogTitle_.c_str();  // empty: the system's title
    ofn.Flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    if (!ShowOpenFileDialog(&ofn)) return std::nullopt;
    file.resize(wcslen(file.c_str()));
    std::size_t slash = file.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return std::nullopt;
    // The folder as the system names it: paths are UTF-8 from here to the file layer.
    return utf8::FromWide(std::wstring_view(file).substr(0, slash));
}

std::u16string TfrmMainPatcher::SystemText(std::string_view text) {
    if (std::optional<std::wstring> wide = utf8::ToWide(text)) return AsUtf16(*wide);
    return FromSystemCodePage(text);  // no UTF-8: bytes of an 8-bit name, shown as the system reads them
}

}  // namespace ui
