#pragma once
// Shell folders, shortcut files and folder paths. All but ShortcutWorkingDirectory and
// WithTrailingBackslash are Windows only; paths are UTF-8.
#include <string>
#include <string_view>

// The shell special folder `csidl` (SHGetSpecialFolderPathW, never creating it) with a trailing
// backslash; empty when it cannot be determined.
std::string SpecialFolderPath(int csidl);
inline constexpr int kCsidlAppData = 26;  // CSIDL_APPDATA

// The Start-menu Programs folder exactly as the shell folders key records it: with `allUsers`, the
// all-users one when there is one, else (and without `allUsers`) the current user's; empty when
// neither is recorded.
std::string ProgramsMenuFolder(bool allUsers);

// A name that the product's setup gave a Start-menu folder or link through the 8-bit calls, as the
// file system spells it: the bytes read in the system's code page.
std::string SetupShellName(std::string_view bytes);

// Makes the folder `path` (its parent must exist); false when it cannot.
bool CreateFolder(const std::string& path);

// Writes the shortcut file `shortcutFile` (replacing one of that name) to `target`, with the
// target's folder as working directory and `description` as comment. The link is saved under a fresh
// name in the same folder and then renamed over `shortcutFile`, whatever that name is: a link planted
// there is replaced itself, what it leads to is never written. COM must be initialised on the calling
// thread. False, with nothing written, when the shell link object is not available, refuses the
// target, working directory or description, or the file cannot be saved and put in place.
bool CreateShortcut(const std::string& target, const std::string& shortcutFile,
                    const std::string& description);

// The folder of `target` with its trailing backslash (or drive colon): everything up to and including
// the last '\\' or ':'; empty when there is neither.
std::string ShortcutWorkingDirectory(std::string_view target);

// `path` ending in one backslash: one is added when it has none (also to an empty path).
std::string WithTrailingBackslash(std::string path);
