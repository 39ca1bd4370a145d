#pragma once
// Win32 start-up pieces of the entry sequence.
#include <windows.h>

#include <memory>

#include "texts/language.h"
#include "ui/frm_main_patcher_win32.h"
#include "ui/frm_pytanie_win32.h"
#include "ui/run_services_win32.h"

// What the units set up before the entry sequence runs: the redirection-trust mitigation, the
// platform family and locale language for the code-page conversion, and the interface font.
void InitialiseUnits();

// Redirection trust: the process no longer follows a symbolic link, junction or mount point that a
// non-administrator made (Windows 10 and later, where SetProcessMitigationPolicy knows
// ProcessRedirectionTrustPolicy). An elevated run works in folders others may write into; a link they
// plant there must not lead it elsewhere.
enum class RedirectionTrust {
    NotOffered,  // the system has no SetProcessMitigationPolicy
    Enforced,
    Refused,  // the system has the call but not this policy (Windows before it), or refused it
};
using SetProcessMitigationPolicyFn = BOOL(WINAPI*)(PROCESS_MITIGATION_POLICY, PVOID, SIZE_T);
// Turns the policy on through `set` (nullptr: not offered).
RedirectionTrust EnforceRedirectionTrust(SetProcessMitigationPolicyFn set);
// SetProcessMitigationPolicy of this system's kernel32, looked up at run time so that systems without
// it still start; nullptr when it has none.
SetProcessMitigationPolicyFn FindSetProcessMitigationPolicy();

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
