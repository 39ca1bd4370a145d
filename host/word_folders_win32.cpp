#include <windows.h>

#include "host/registry_key_win32.h"
#include "host/shell.h"
#include "host/word_folders.h"

std::vector<std::string> FindWordStartupFolders() {
    std::string defaultFolder = SpecialFolderPath(kCsidlAppData);
    if (!defaultFolder.empty()) defaultFolder += "Microsoft\\Word\\Startup";

    std::vector<WordStartupSetting> settings;
    for (const OfficeVersion& version : kOfficeVersions) {
        RegistryKey versionKey = RegistryKey::OpenForReading(
            HKEY_CURRENT_USER, std::string("Software\\Microsoft\\Office\\") + version.key);
        if (!versionKey) {
            settings.emplace_back(std::nullopt);
            continue;
        }
        // No "Options" key, no value, or a value that is not a string: the version uses the default.
        RegistryKey options = RegistryKey::OpenForReading(versionKey.get(), "Options");
        std::optional<RegistryValue> value = options.Query("STARTUP-PATH");
        std::optional<std::string> folder = value ? RegistryString(*value) : std::nullopt;
        settings.emplace_back(folder.value_or(std::string()));
    }
    return WordFolderLines(defaultFolder, settings);
}
