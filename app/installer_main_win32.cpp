// The installer's entry sequence. The order matters: the windows are created before the build
// configuration is assigned, and nothing reads the configuration before the message loop runs.
#include <windows.h>
#include <objbase.h>

#include <cstring>
#include <string>

#include "profile/build_config.h"
#include "profile/product_profile.h"
#include "app/startup_win32.h"
#include "ui/window_win32.h"

namespace {

void ShowUnknownAppId(const char* caption, const char* text) { MessageBoxA(nullptr, text, caption, MB_OK); }

// Libraries that the system loads later on the installer's behalf by their bare names (themes,
// window composition, input methods, shell helpers). Loaded now from System32, a later load finds
// them in memory and never searches the installer's folder, even where the system's own loader
// does not follow the default directories set below.
constexpr const wchar_t* kPreloadedSystemLibraries[] = {
    L"uxtheme.dll", L"dwmapi.dll",  L"imm32.dll",     L"msimg32.dll", L"shfolder.dll",      L"userenv.dll",
    L"profapi.dll", L"propsys.dll", L"cryptbase.dll", L"winmm.dll",   L"windowscodecs.dll", L"riched20.dll",
};

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    // Libraries load from System32 only: a DLL planted beside the installer is never picked up.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    for (const wchar_t* library : kPreloadedSystemLibraries)
        LoadLibraryExW(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    InitialiseUnits();
    ComInitialisation com;

    ui::SetApplicationTitle(
        std::wstring(kApplicationTitle, kApplicationTitle + std::strlen(kApplicationTitle)));
    SetProductProfile(RecipeAppId(), ShowUnknownAppId);
    Windows windows = CreateInstallerWindows(instance);
    AssignConfiguration(RecipeConfiguration());
    return RunMessageLoop(windows, showCommand);
}
