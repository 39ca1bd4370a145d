// The steps after the run: the dictionary step with its percentage, and the shortcut fix-ups of the
// two shortcut patch kinds (planned in host/shortcut_fixups.cpp, written through the shell here).
#include <string>

#include "profile/build_config.h"
#include "profile/patch_kinds.h"
#include "profile/product_profile.h"
#include "engine/dictionary_patches.h"
#include "engine/file_layer.h"
#include "engine/resources.h"
#include "host/shell.h"
#include "host/shortcut_trust.h"
#include "ui/captions.h"
#include "ui/frm_main_patcher_win32.h"
#include "host/shortcut_fixups.h"
#include "ui/window_win32.h"

namespace ui {

DictionaryStepOutcome TfrmMainPatcher::RunDictionaryStep(const std::string& dir) {
    // A run that found no directory has none to add a backslash to: nothing is then found.
    const bool haveDir = !dir.empty() && files::DirectoryExists(dir);
    const std::string installDir = WithTrailingBackslash(dir);
    const std::int32_t appId = CurrentProductProfile().appId;
    DictionaryStepOutcome outcome;
    for (const TPatchSlownikInfo& patch : DictionaryPatches()) {
        if (!patch.Products.Contains(appId)) continue;
        AppendToMainLabel(FormatText(interfaceLanguage_, TextId::FileBeingUpdated,
                                     {FromSystemCodePage(patch.OldFile.Name)}));
        savedLabelText = MainLabel();
        EnableProgressTimer(true);
        const DictionaryPatchResult result = haveDir ? ApplyDictionaryPatch(
                                                           installDir, patch, progressPercent,
                                                           [this] { PumpMessages(); }, ExecutableResources())
                                                     : DictionaryPatchResult::NotFound;
        EnableProgressTimer(false);
        // A rewrite that failed leaves the old dictionary in place: that is an error, not "OK".
        const bool ok =
            result == DictionaryPatchResult::AlreadyNew || result == DictionaryPatchResult::Rewritten;
        if (result != DictionaryPatchResult::AlreadyNew) outcome.changed = true;
        if (!ok) outcome.failed = true;
        SetMainLabel(savedLabelText + Text(interfaceLanguage_, ok ? TextId::LogOk : TextId::LogError));
    }
    return outcome;
}

void TfrmMainPatcher::FixShortcutsAfterRun(const std::string& installDir) {
    const std::int32_t kind = Configuration().patchKind;
    if (kind != kPatchKindHelpShortcuts && kind != kPatchKindAddedShortcuts) return;
    ShortcutHost host{[](const std::string& p) { return files::DirectoryExists(p); },
                      [](const std::string& p) { return files::FileExists(p); },
                      [](const std::string& name) { return SetupShellName(name); },
                      [](const std::string& target) { return OnlyAdministratorsCanChange(target); }};
    const std::string dir =
        !installDir.empty() && files::DirectoryExists(installDir) ? installDir : std::string();
    const std::vector<ShortcutChange> changes = PlanShortcutFixups(
        kind, CurrentProductProfile().appId, dir, ProgramsMenuFolder(false), ProgramsMenuFolder(true), host);
    // Start-menu folders are the user's (or, for all users, an administrator's) to write into: the
    // shortcuts there are put in place and removed without following links.
    ApplyShortcutChanges(
        changes, {[](const NewShortcut& s) { return CreateShortcut(s.target, s.link, s.description); },
                  [](const std::string& p) { return files::FileExists(p); },
                  [](const std::string& p) { return files::RemovePlainFile(p); },
                  [](const std::string& p) { return files::DirectoryExists(p); },
                  [](const std::string& p) { return CreateFolder(p); }});
}

void TfrmMainPatcher::TimerPostepProcTimer() {
    std::string percent = std::to_string(progressPercent) + "%";
    SetMainLabel(savedLabelText + std::u16string(percent.begin(), percent.end()));
}

}  // namespace ui
