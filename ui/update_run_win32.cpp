// RunUpdate: what the Update button does, synchronously on the user-interface thread. Messages are
// processed only at the points named below (and while a question dialog is open), so the language
// buttons can re-caption the window in the middle of a run; every text is fetched in the language
// current when it is shown.
#include <windows.h>
#include <commdlg.h>

#include <set>
#include <string>
#include <vector>

#include "app/build_config.h"
#include "app/product_profile.h"
#include "engine/catalogue.h"
#include "engine/file_layer.h"
#include "engine/identify.h"
#include "engine/temporary_file.h"
#include "ui/captions.h"
#include "ui/frm_main_patcher_win32.h"
#include "ui/run_services.h"
#include "ui/window_win32.h"

namespace ui {

namespace {

bool IsExistingDirectory(const std::string& path) { return !path.empty() && files::DirectoryExists(path); }

std::string WithBackslash(std::string path) {
    if (path.empty() || path.back() != '\\') path += '\\';
    return path;
}

// The directory in a "label=directory" string: everything after the first equals sign.
std::string DirectoryOf(const std::string& item) {
    std::size_t at = item.find('=');
    return at == std::string::npos ? std::string() : item.substr(at + 1);
}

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

bool TfrmMainPatcher::dlgOtworzExecute(std::string& directory) {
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
    if (!ShowOpenFileDialog(&ofn)) return false;
    file.resize(wcslen(file.c_str()));
    std::size_t slash = file.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return false;
    bool exact = true;
    std::string chosen = ToSystemCodePage(std::wstring_view(file).substr(0, slash), exact);
    // A folder the system code page cannot name cannot be opened by the 8-bit file layer either.
    if (!exact) return false;
    directory = chosen;
    return true;
}

void TfrmMainPatcher::RunUpdate() {
    running_ = true;
    const BuildConfiguration& config = Configuration();
    const int product = config.productEntry;
    auto title = [&] { return EntryTitleText(product, interfaceLanguage_); };

    // 1-3.
    successFlag = true;
    finishedFlag = false;
    bool changed = false;
    SetMainLabel(FormatText(interfaceLanguage_, 271, {title(), EntryReleaseText(product)}));
    EnableWindow(btnUpdate_, FALSE);
    EnableWindow(btnZamknij_, FALSE);
    PumpMessages();

    // 4-6.
    std::string installDir = RunFindInstallDir(CurrentProductProfile().appId);
    std::vector<std::string> directories;
    if (!IsExistingDirectory(installDir) && config.patchKind == 4) {
        std::string chosen;
        if (dlgOtworzExecute(chosen)) installDir = chosen;
    }
    if (!IsExistingDirectory(installDir)) {
        successFlag = false;
        ShowMessage(Text(interfaceLanguage_, 277));
    } else {
        // 7-8.
        installDir = WithBackslash(installDir);
        std::set<std::string> tidied;  // folders cleared of what cut-short runs left in them
        for (int entry = 1; entry <= kEntryCount; ++entry) {
            if (!config.fileSet.Contains(static_cast<unsigned>(entry))) continue;
            bool ok = false;
            const std::string name = EntryFileName(entry);
            AppendToMainLabel(FormatText(interfaceLanguage_, 276, {FromSystemCodePage(name)}));
            PumpMessages();

            directories.clear();
            if (entry == 29 || entry == 30) directories = RunWordStartupFolders();
            directories.insert(directories.begin(), "MAIN=" + installDir);
            for (std::size_t k = 0; k < directories.size(); ++k) {
                const std::string folder = WithBackslash(DirectoryOf(directories[k]));
                const std::string path = folder + name;
                // A run that was killed or lost its power left its temporary files here: they go also
                // where this run finds the files current and writes nothing.
                if (tidied.insert(folder).second) RemoveLeftTemporaries(path);
                if (files::FileExists(path)) {
                    switch (IdentifyRelease(entry, path)) {
                        case ReleaseMatch::Current: ok = true; break;
                        case ReleaseMatch::Older:
                            changed = true;
                            ok = RunReplaceFile(entry, path);
                            break;
                        case ReleaseMatch::Unknown:
                            ShowMessage(FormatText(interfaceLanguage_, 279, {FromSystemCodePage(path)}));
                            break;
                        case ReleaseMatch::ReadFailed:
                            ShowMessage(FormatText(interfaceLanguage_, 280, {FromSystemCodePage(path)}));
                            break;
                    }
                } else if (EntryCurrentRelease(entry) == 1) {
                    // New in this release: created.
                    changed = true;
                    ok = RunReplaceFile(entry, path);
                } else if (k > 0) {
                    ok = true;  // a start-up folder without the template is no error
                } else {
                    ShowMessage(FormatText(interfaceLanguage_, 278, {FromSystemCodePage(path)}));
                }
                if (k == 0) {
                    if (ok) {
                        AppendToMainLabel(Text(interfaceLanguage_, 267));
                    } else {
                        successFlag = false;
                        AppendToMainLabel(Text(interfaceLanguage_, 268));
                    }
                }
            }
        }
    }
    // 9-10. The steps after the run; they run also when no directory was found, with the directory
    // as it was found.
    if (config.options.RunDictionaryStep && RunDictionaryStep(installDir)) changed = true;
    FixShortcutsAfterRun(installDir);

    // 11-13.
    finishedFlag = true;
    changedFlag_ = changed;
    EnableWindow(btnUpdate_, TRUE);
    EnableWindow(btnZamknij_, TRUE);
    PumpMessages();
    if (successFlag) {
        SetMainLabel(Text(interfaceLanguage_, changed ? 272 : 274));
        SendMessageW(hwnd_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(btnZamknij_), TRUE);
    } else {
        SetMainLabel(Text(interfaceLanguage_, 273));
    }
    PumpMessages();
    running_ = false;
    if (closeRequested_) PostMessageW(hwnd_, WM_CLOSE, 0, 0);
}

}  // namespace ui
