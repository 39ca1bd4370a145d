#include <windows.h>

#include "host/registry_key_win32.h"
#include "host/shell.h"
#include "host/word_folders.h"

std::vector<std::string> FindWordStartupFolders() {
    std::string defaultFolder = SpecialFolderPath(kCsidlAppData);
    const bool defaultKnown = !defaultFolder.empty();
    if (defaultKnown) defaultFolder += "Microsoft\\Word\\Startup";

    std::vector<WordStartupSetting> settings;
    std::vector<std::string> unusable;
    for (const OfficeVersion& version : kOfficeVersions) {
        RegistryKey versionKey = RegistryKey::OpenForReading(
            HKEY_CURRENT_USER, std::string("Software\\Microsoft\\Office\\") + version.key);
        if (!versionKey) {
            settings.emplace_back(std::nullopt);
            continue;
        }
        // No "Options" key, no value, or a value that is not a string: the version uses the default.
        // Word writes the folder as it names it, in UTF-16: it is read so.
        RegistryKey options = RegistryKey::OpenForReading(versionKey.get(), "Options");
        std::optional<RegistryValue> value = options.QueryWide("STARTUP-PATH");
        if (value && RegistryWideString(*value) && !Utf8StringOf(value)) {
            // A folder that no path can name: Word's copy there cannot be brought up to date.
            settings.emplace_back(std::nullopt);
            unusable.push_back(std::string("Microsoft Word ") + version.displayName);
            continue;
        }
        settings.emplace_back(Utf8StringOf(value).value_or(std::string()));
    }
    std::vector<std::string> lines = WordFolderLines(defaultFolder, settings);
    // A folder that could not be found out gets a line without a folder, so that the run says it
    // could not update the copy there instead of passing it over.
    if (!defaultKnown) unusable.push_back("Microsoft Word");
    for (const std::string& label : unusable) lines.push_back(label + "=");
    return lines;
}
