// The steps after the run: the dictionary step and the shortcut fix-ups. With the configurations
// built so far neither has anything to do.
#include <string>

#include "ui/frm_main_patcher_win32.h"

namespace ui {

bool TfrmMainPatcher::RunDictionaryStep(const std::string&) { return false; }

void TfrmMainPatcher::FixShortcutsAfterRun(const std::string&) {}

void TfrmMainPatcher::TimerPostepProcTimer() {
    std::string percent = std::to_string(progressPercent) + "%";
    SetMainLabel(savedLabelText + std::u16string(percent.begin(), percent.end()));
}

}  // namespace ui
