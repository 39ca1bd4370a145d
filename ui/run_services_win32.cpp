/*
 * Carries out the update run's requests by forwarding each UpdateRunServices member to the engine
 * or host function of the same name. Where the engine writes from the installer's own executable
 * resources, it also passes ExecutableResources(). The two shortcut members build callback tables,
 * so the shortcut planner and applier reach the file system and shell only through these lambdas.
 */
#include "ui/run_services_win32.h"

#include "engine/file_layer.h"
#include "engine/replace.h"
#include "engine/resources.h"
#include "engine/temporary_file.h"
#include "host/install_location.h"
#include "host/shell.h"
#include "host/shortcut_trust.h"
#include "host/word_folders.h"

namespace ui {

std::string RunServices::FindInstallDir(std::int32_t appId) { return ::FindInstallDir(appId); }
bool RunServices::DirectoryExists(const std::string& path) { return files::DirectoryExists(path); }
bool RunServices::FileExists(const std::string& path) { return files::FileExists(path); }
std::vector<std::string> RunServices::WordStartupFolders() { return FindWordStartupFolders(); }
ReleaseMatch RunServices::IdentifyRelease(int entry, const std::string& path) {
    return ::IdentifyRelease(entry, path);
}
bool RunServices::ReplaceFile(int entry, const std::string& path) {
    // The engine gets the installer's resources here, so callers of ReplaceFile need only the
    // catalogue entry and the target path.
    return ::ReplaceFile(entry, path, ExecutableResources());
}
void RunServices::RemoveLeftTemporaries(const std::string& path) { ::RemoveLeftTemporaries(path); }

DictionaryPatchResult RunServices::ApplyDictionaryPatch(const std::string& dir,
                                                        const TPatchSlownikInfo& patch,
                                                        std::int32_t& progress, const PumpMessages& pump) {
    return ::ApplyDictionaryPatch(dir, patch, progress, pump, ExecutableResources());
}

std::vector<ShortcutChange> RunServices::PlanShortcutFixups(std::int32_t kind, std::int32_t appId,
                                                            const std::string& dir) {
    // The host answers four questions for the planner: whether folders and files exist, what the
    // setup's shell name is for a given name, and whether only administrators may change a target.
    ShortcutHost host{[](const std::string& p) { return files::DirectoryExists(p); },
                      [](const std::string& p) { return files::FileExists(p); },
                      [](const std::string& name) { return SetupShellName(name); },
                      [](const std::string& target) { return OnlyAdministratorsCanChange(target); }};
    // Both ProgramsMenuFolder results, for false and for true, go to the planner, so a plan can
    // involve either menu folder.
    return ::PlanShortcutFixups(kind, appId, dir, ProgramsMenuFolder(false), ProgramsMenuFolder(true), host);
}

void RunServices::ApplyShortcutChanges(const std::vector<ShortcutChange>& changes) {
    // Start-menu folders are the user's (or, for all users, an administrator's) to write into: the
    // shortcuts there are put in place and removed without following links.
    ::ApplyShortcutChanges(
        changes, {[](const NewShortcut& s) { return CreateShortcut(s.target, s.link, s.description); },
                  [](const std::string& p) { return files::FileExists(p); },
                  [](const std::string& p) { return files::RemovePlainFile(p); },
                  [](const std::string& p) { return files::DirectoryExists(p); },
                  [](const std::string& p) { return CreateFolder(p); }});
}

}  // namespace ui
