#include "ui/run_services.h"

// Interim until the host and pieces rooms are on main.
namespace ui {

std::string RunFindInstallDir(std::int32_t) { return {}; }
std::vector<std::string> RunWordStartupFolders() { return {}; }
bool RunReplaceFile(int, const std::string&) { return false; }

}  // namespace ui
