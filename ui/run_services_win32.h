#pragma once
// RunServices: what the update run does to the machine, on the real file system, registry, shell
// and the installer's own resources. It holds no state and knows no window; the run decides, this
// carries out.
#include "ui/update_run.h"

namespace ui {

class RunServices final : public UpdateRunServices {
public:
    std::string FindInstallDir(std::int32_t appId) override;
    bool DirectoryExists(const std::string& path) override;
    bool FileExists(const std::string& path) override;
    std::vector<std::string> WordStartupFolders() override;
    ReleaseMatch IdentifyRelease(int entry, const std::string& path) override;
    bool ReplaceFile(int entry, const std::string& path) override;
    void RemoveLeftTemporaries(const std::string& path) override;
    DictionaryPatchResult ApplyDictionaryPatch(const std::string& dir, const TPatchSlownikInfo& patch,
                                               std::int32_t& progress, const PumpMessages& pump) override;
    std::vector<ShortcutChange> PlanShortcutFixups(std::int32_t patchKind, std::int32_t appId,
                                                   const std::string& installDir) override;
    void ApplyShortcutChanges(const std::vector<ShortcutChange>& changes) override;
};

}  // namespace ui
