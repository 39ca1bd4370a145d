#pragma once
// Word's start-up folders, where two of the family's files (Word add-ins) live, as name=value lines:
// the name is a label for people, the value a folder without a trailing backslash (UTF-8).
#include <array>
#include <optional>
#include <string>
#include <vector>

struct OfficeVersion {
    const char* key;          // below HKEY_CURRENT_USER\Software\Microsoft\Office\ .
    const char* displayName;  // in labels
};

// The Word versions probed, in this order.
inline constexpr std::array<OfficeVersion, 4> kOfficeVersions = {{
    {"8.0\\Word\\", "97"},
    {"9.0\\Word\\", "2000"},
    {"10.0\\Word\\", "XP"},
    {"11.0\\Word\\", "2003"},
}};

// What the registry says of one version: nullopt when it is not installed (its key does not open);
// otherwise its "STARTUP-PATH" as stored (UTF-8), empty when it has none.
using WordStartupSetting = std::optional<std::string>;

// The folder list from the default start-up folder (the application-data folder followed by
// "Microsoft\Word\Startup", empty when unknown) and the settings of the first settings.size() versions of
// kOfficeVersions: one "Microsoft Word <version>=<folder>" line per version with a folder of its own
// (compared without letter case, as the file system does, and trailing backslashes), then one line for the
// default folder labelled with the versions that use it ("Microsoft Word 2000/XP=..."), or, when the list
// would otherwise be empty, "Microsoft Word (nie znaleziono)=<default folder>".
std::vector<std::string> WordFolderLines(const std::string& defaultFolder,
                                         const std::vector<WordStartupSetting>& settings);

// The list for this machine (Windows only): reads the settings of every version below
// HKEY_CURRENT_USER, read-only. A folder that cannot be found out (the application-data folder
// unknown, a "STARTUP-PATH" that no path can name) ends the list as a line with an empty folder
// ("Microsoft Word=" for the default one), so that the copy there is never passed over in silence.
std::vector<std::string> FindWordStartupFolders();
