#pragma once
// The product family's Start-menu data (data/shortcuts.inc): program group names, the shortcut
// table of the family's setup, the programs whose shortcuts patch kind 9 adds, and the help files
// whose shortcuts patch kind 6 replaces.
#include <cstdint>
#include <span>
#include <string>

#include "engine/app_id_set.h"
#include "texts/language.h"

inline constexpr std::uint8_t kStartMenuShortcut = 4;  // flag: a shortcut in the Start menu

struct ShortcutRecord {
    std::uint8_t flags;
    AppIdSet appIds;         // products whose Start menu holds the shortcut
    std::uint8_t languages;  // bit n: it belongs to the program group of interface language n
    const char* fileName;    // inside the installation directory
    const char* title;       // link name (without ".lnk") and description
};

std::span<const ShortcutRecord> ShortcutTable();

// The product's program group folder name for an interface language; "" when there is none (also
// for an AppId outside 1..13 or a language above 7).
std::string GroupName(std::int32_t appId, Language language);

// Whether patch kind 9 adds shortcuts for this program: "<" + fileName + ">" occurs in the added
// shortcut list (case-sensitive).
bool IsAddedShortcut(const std::string& fileName);

struct HelpFileNames {
    const char* translatorPolish;
    const char* translatorGerman;
    const char* dictionaryPolish;
    const char* dictionaryGerman;
};
HelpFileNames HelpFiles();
