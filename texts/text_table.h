#pragma once
// The text table: every caption and message the installer shows, by text id (1..320) and language,
// stored as 8-bit texts (Windows-1250 for Polish and Russian, Western for the others). Russian is
// stored in Latin letters and transliterated when fetched. Ids outside 1..320 and empty cells give
// the empty string; no column ever stands in for another.
#include <string>
#include <string_view>

#include "texts/codepage.h"
#include "texts/format.h"
#include "texts/language.h"

inline constexpr int kTextIdCount = 320;
inline constexpr int kTextColumnCount = 7;

// Only the low 7 bits count: 1..6 read their own column, everything else (Polish, Hungarian, 8..127)
// the Polish one.
int LanguageToTextColumn(Language language);

// The stored bytes of one cell; empty outside the table.
std::string_view TextCell(int id, int column);

// Puts the `s` or `d` after each `%` of the source back into the transliterated text, so that "%s"
// and "%d" survive the transliteration; any other letter after a `%` stays transliterated.
std::string ProtectFormatSpecifiers(std::string_view source, std::string transliterated);

// The 8-bit text of id in language, ready for AnsiToWideByLanguage with the same language: the cell
// of the language's column, transliterated (placeholders kept) when the language is Russian.
std::string GetInstalText(Language language, int id);

// The text as UTF-16, converted with the language's table when `force` is set or the system is of
// the NT family, else with the locale language's. Exactly one code unit per byte.
std::u16string GetInstalTextW(Language language, int id, bool force);

// What the windows show: text id in language, `%s`/`%d` filled with args (FormatText), converted to
// UTF-16 (force clear). The arguments are 8-bit strings and integers and are converted with the text.
template <typename... Args>
std::u16string InstalTextW(Language language, int id, const Args&... args) {
    return AnsiToWideByLanguage(FormatText(GetInstalText(language, id), args...), language, false);
}

// Win32 controls take wchar_t strings, which are UTF-16 code units there.
inline std::wstring ToWideString(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }
