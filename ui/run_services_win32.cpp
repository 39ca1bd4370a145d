#include "ui/run_services.h"

#include "host/install_location.h"
#include "host/word_folders.h"

namespace ui {

std::string RunFindInstallDir(std::int32_t appId) { return FindInstallDir(appId); }
std::vector<std::string> RunWordStartupFolders() { return FindWordStartupFolders(); }

// Interim until whole-file replacement is on main: nothing is replaced.
bool RunReplaceFile(int, const std::string&) { return false; }

}  // namespace ui
