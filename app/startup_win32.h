#pragma once
// Win32 start-up pieces of the entry sequence.
#include <windows.h>

#include <memory>

#include "texts/language.h"
#include "ui/frm_main_patcher_win32.h"
#include "ui/frm_pytanie_win32.h"
#include "ui/run_services_win32.h"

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

// The installer's two windows: the main window, created first, and the question dialog; and the
// services the main window's update run works through, which outlive both.
struct Windows {
    std::unique_ptr<ui::RunServices> services;
    std::unique_ptr<ui::TfrmMainPatcher> main;
    std::unique_ptr<ui::TfrmPytanie> question;
};
Windows CreateInstallerWindows(HINSTANCE instance);
int RunMessageLoop(Windows& windows, int showCommand);
