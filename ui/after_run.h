#pragma once
// The steps after the run, as RunUpdate takes them: the dictionary step (each dictionary patch record
// of the build's product, with its log line and the percentage while it works) and the shortcut
// fix-ups of the two shortcut patch kinds. Portable like the run: the window and the machine are
// reached through the run's view and services.
#include <string>

#include "ui/update_run.h"

namespace ui {

struct DictionaryStepOutcome {
    bool changed = false;  // some dictionary was changed, or its patch failed
    bool failed = false;   // some dictionary could not be brought up to date
};

// `installDir` as the run left it: with its trailing backslash, or as found when it does not exist.
DictionaryStepOutcome RunDictionaryStep(UpdateRunView& view, UpdateRunServices& services,
                                        const RunSettings& settings, const std::string& installDir);
void FixShortcutsAfterRun(UpdateRunServices& services, const RunSettings& settings,
                          const std::string& installDir);

}  // namespace ui
