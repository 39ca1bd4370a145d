#include "ui/run_services.h"

#include "engine/replace.h"
#include "host/install_location.h"
#include "host/word_folders.h"

namespace ui {

std::string RunFindInstallDir(std::int32_t appId) { return FindInstallDir(appId); }
std::vector<std::string> RunWordStartupFolders() { return FindWordStartupFolders(); }
bool RunReplaceFile(int entry, const std::string& path) {
    return ReplaceFile(entry, path, ExecutableResources());
}

}  // namespace ui
