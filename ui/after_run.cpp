#include "ui/after_run.h"

#include "host/shell.h"
#include "profile/patch_kinds.h"
#include "ui/captions.h"

namespace ui {

namespace {

bool IsExistingDirectory(UpdateRunServices& services, const std::string& path) {
    return !path.empty() && services.DirectoryExists(path);
}

// What a dictionary patch's result means for the log and the run. A rewrite that failed leaves the
// old dictionary in place: that is an error, not "OK"; anything but a dictionary found already new
// counts as a change, so that a failure is never reported as "nothing to update".
bool DictionaryIsCurrent(DictionaryPatchResult result) {
    return result == DictionaryPatchResult::AlreadyNew || result == DictionaryPatchResult::Rewritten;
}
bool DictionaryCountsAsChange(DictionaryPatchResult result) {
    return result != DictionaryPatchResult::AlreadyNew;
}

}  // namespace

DictionaryStepOutcome RunDictionaryStep(UpdateRunView& view, UpdateRunServices& services,
                                        const RunSettings& settings, const std::string& dir) {
    // A run that found no directory has none to add a backslash to: nothing is then found.
    const bool haveDir = IsExistingDirectory(services, dir);
    const std::string installDir = WithTrailingBackslash(dir);
    DictionaryStepOutcome outcome;
    for (const TPatchSlownikInfo& patch : settings.dictionaryPatches) {
        if (!patch.Products.Contains(settings.appId)) continue;
        view.AppendToMainLabel(FormatText(view.InterfaceLanguage(), TextId::FileBeingUpdated,
                                          {view.SystemText(patch.OldFile.Name)}));
        // The line the percentage follows while the patch works, and the "OK" or error after it.
        const std::u16string line = view.MainLabel();
        view.StartProgress(line);
        const DictionaryPatchResult result =
            haveDir ? services.ApplyDictionaryPatch(installDir, patch, view.ProgressPercent(),
                                                    [&view] { view.ProcessMessages(); })
                    : DictionaryPatchResult::NotFound;
        view.StopProgress();
        const bool ok = DictionaryIsCurrent(result);
        if (DictionaryCountsAsChange(result)) outcome.changed = true;
        if (!ok) outcome.failed = true;
        view.SetMainLabel(line + Text(view.InterfaceLanguage(), ok ? TextId::LogOk : TextId::LogError));
    }
    return outcome;
}

void FixShortcutsAfterRun(UpdateRunServices& services, const RunSettings& settings,
                          const std::string& installDir) {
    const std::int32_t kind = settings.patchKind;
    if (kind != kPatchKindHelpShortcuts && kind != kPatchKindAddedShortcuts) return;
    // A run that found no directory plans with none, so that no shortcut is touched.
    const std::string dir = IsExistingDirectory(services, installDir) ? installDir : std::string();
    services.ApplyShortcutChanges(services.PlanShortcutFixups(kind, settings.appId, dir));
}

}  // namespace ui
