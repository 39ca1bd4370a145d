#pragma once
// What the update run asks of the engine and the host, in one place.
#include <cstdint>
#include <string>
#include <vector>

namespace ui {

// The installation directory as the product's setup stored it (possibly empty or not existing).
std::string RunFindInstallDir(std::int32_t appId);
// The word processor's start-up folders as "label=folder" strings.
std::vector<std::string> RunWordStartupFolders();
// Rewrites (or creates) the file of catalogue entry `entry` at `path` with the new release carried
// in the installer; true when the new file is in place.
bool RunReplaceFile(int entry, const std::string& path);

}  // namespace ui
