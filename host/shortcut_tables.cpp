/*
 * Accessors over the Start-menu tables that shortcuts.inc defines inside an unnamed namespace
 * here.
 */
#include "host/shortcut_tables.h"

#include <string_view>

namespace {
#include "shortcuts.inc"
}  // namespace

std::span<const ShortcutRecord> ShortcutTable() { return kShortcuts; }

std::string GroupName(std::int32_t appId, Language language) {
    if (appId < 1 || appId > 13 || language > 7) return {};
    // AppId 1 reads row 0.
    return kGroupNames[appId - 1][language];
}

bool IsAddedShortcut(const std::string& fileName) {
    // The brackets keep "a.exe" from matching inside "<ba.exe>".
    return std::string_view(kAddedShortcutList).find("<" + fileName + ">") != std::string_view::npos;
}

HelpFileNames HelpFiles() {
    return {kTranslatorHelpPolish, kTranslatorHelpGerman, kDictionaryHelpPolish, kDictionaryHelpGerman};
}
