// The installer's entry sequence. The order matters: the windows are created before the build
// configuration is assigned, and nothing reads the configuration before the message loop runs.
#include <windows.h>
#include <objbase.h>

#include "app/build_config.h"
#include "app/product_profile.h"
#include "app/startup_win32.h"

namespace {

void ShowUnknownAppId(const char* text) { MessageBoxA(nullptr, text, "", MB_OK); }

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    // Libraries load from System32 only: a DLL planted beside the installer is never picked up.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    InitialiseUnits();
    ComInitialisation com;

    SetApplicationTitle(L"Uaktualnienie - Update");
    SetProductProfile(RecipeAppId(), ShowUnknownAppId);
    Windows windows = CreateInstallerWindows(instance);
    AssignConfiguration(RecipeConfiguration());
    return RunMessageLoop(windows, showCommand);
}
