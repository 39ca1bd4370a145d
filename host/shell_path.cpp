/*
 * Plain string helpers for shortcut paths that, unlike the rest of the shell code, need no Windows
 * calls.
 */
#include "host/shell.h"

std::string ShortcutWorkingDirectory(std::string_view target) {
    std::size_t last = target.find_last_of("\\:");
    if (last == std::string_view::npos) return {};
    // For example, "C:\Apps\tool.exe" keeps "C:\Apps\" and "D:x.exe" keeps "D:".
    return std::string(target.substr(0, last + 1));
}

std::string WithTrailingBackslash(std::string path) {
    if (path.empty() || path.back() != '\\') path += '\\';
    return path;
}
