#pragma once
// Shell folders, shortcut files and folder paths. All but ShortcutWorkingDirectory and
// WithTrailingBackslash are Windows only; paths are 8-bit strings in the ANSI code page.
#include <string>
#include <string_view>

// The shell special folder `csidl` (SHGetSpecialFolderPathA, never creating it) with a trailing
// backslash; empty when it cannot be determined.
std::string SpecialFolderPath(int csidl);
inline constexpr int kCsidlAppData = 26;  // CSIDL_APPDATA

// The Start-menu Programs folder exactly as the shell folders key records it: with `allUsers`, the
// all-users one when there is one, else (and without `allUsers`) the current user's; empty when
// neither is recorded.
std::string ProgramsMenuFolder(bool allUsers);

// Writes the shortcut file `shortcutFile` (overwriting one of that name) to `target`, with the
// target's folder as working directory and `description` as comment. COM must be initialised on the
// calling thread. False, with nothing written, when the shell link object is not available, refuses
// the target, working directory or description, or the file cannot be saved.
bool CreateShortcut(const std::string& target, const std::string& shortcutFile,
                    const std::string& description);

// The folder of `target` with its trailing backslash (or drive colon): everything up to and including
// the last '\\' or ':'; empty when there is neither.
std::string ShortcutWorkingDirectory(std::string_view target);

// `path` ending in one backslash: one is added when it has none (also to an empty path).
std::string WithTrailingBackslash(std::string path);
