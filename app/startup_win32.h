#pragma once
// Win32 start-up pieces of the entry sequence.
#include <windows.h>

#include "texts/language.h"

// The thread locale's interface language (GetThreadLocale).
Language GetLocaleLanguage();

// What the units set up before the entry sequence runs: the platform family and locale language
// for the code-page conversion, and the interface font.
void InitialiseUnits();

// Owns the COM initialisation of the user-interface thread.
class ComInitialisation {
public:
    ComInitialisation();
    ~ComInitialisation();
    ComInitialisation(const ComInitialisation&) = delete;
    ComInitialisation& operator=(const ComInitialisation&) = delete;

private:
    bool initialised_;
};

// The text of the taskbar button while no window has a caption of its own.
void SetApplicationTitle(const wchar_t* title);
const wchar_t* ApplicationTitle();

struct Windows {
    HWND main = nullptr;
};
Windows CreateInstallerWindows(HINSTANCE instance);
int RunMessageLoop(Windows& windows, int showCommand);
