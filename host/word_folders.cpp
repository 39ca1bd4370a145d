/*
 * Builds the name=value lines for Word's start-up folders from the default folder and the
 * STARTUP-PATH of each probed version, in kOfficeVersions order. A version with a folder of its
 * own gets its own line. The others are gathered into one label that is attached to the default
 * folder at the end.
 */
#include "host/word_folders.h"

#include "host/path_case.h"

namespace {

std::string WithoutTrailingBackslashes(std::string folder) {
    while (!folder.empty() && folder.back() == '\\') folder.pop_back();
    return folder;
}

}  // namespace

std::vector<std::string> WordFolderLines(const std::string& defaultFolder,
                                         const std::vector<WordStartupSetting>& settings) {
    std::vector<std::string> lines;
    std::string label;
    for (std::size_t row = 0; row < settings.size() && row < kOfficeVersions.size(); ++row) {
        if (!settings[row]) continue;  // not installed: not even in the label
        const char* name = kOfficeVersions[row].displayName;
        std::string folder = WithoutTrailingBackslashes(*settings[row]);
        // A setting that is empty, or equal to the default once trailing backslashes are trimmed
        // and case is ignored, joins the label. For example, 2000 and XP both on the default give
        // "Microsoft Word 2000/XP=<default>".
        if (!folder.empty() && !SamePathIgnoringCase(folder, defaultFolder)) {
            lines.push_back("Microsoft Word " + std::string(name) + "=" + folder);
            continue;
        }
        label += label.empty() ? "Microsoft Word " : "/";
        label += name;
    }
    // With no default folder, nothing is added, not even the label of the versions that use it.
    if (!defaultFolder.empty()) {
        if (!label.empty())
            lines.push_back(label + "=" + defaultFolder);
        else if (lines.empty())
            lines.push_back("Microsoft Word (nie znaleziono)=" + defaultFolder);
    }
    return lines;
}
