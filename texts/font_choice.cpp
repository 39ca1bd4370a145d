/*
 * Maps GDI character set numbers to names and languages to the character set their texts need, and
 * picks the interface face through a query the caller supplies, so the choice needs no GDI of its
 * own. The query is asked in a fixed order and the first face that answers yes wins.
 */
#include "texts/font_choice.h"

#include <array>

#include "texts/format.h"

namespace {

struct CharsetEntry {
    int number;
    std::string_view name;
};

// Searched in this order; the first entry with the number names it.
constexpr CharsetEntry kCharsetNames[] = {
    {0, "ANSI_CHARSET"},          {1, "DEFAULT_CHARSET"},      {2, "SYMBOL_CHARSET"},
    {128, "SHIFTJIS_CHARSET"},    {129, "HANGEUL_CHARSET"},    {134, "GB2312_CHARSET"},
    {136, "CHINESEBIG5_CHARSET"}, {255, "OEM_CHARSET"},        {130, "JOHAB_CHARSET"},
    {177, "HEBREW_CHARSET"},      {178, "ARABIC_CHARSET"},     {161, "GREEK_CHARSET"},
    {162, "TURKISH_CHARSET"},     {163, "VIETNAMESE_CHARSET"}, {222, "THAI_CHARSET"},
    {238, "EASTEUROPE_CHARSET"},  {204, "RUSSIAN_CHARSET"},    {77, "MAC_CHARSET"},
    {186, "BALTIC_CHARSET"},
};

// By language index, Polish..Hungarian.
constexpr std::array<int, 8> kLanguageCharsets = {238, 238, 0, 238, 0, 0, 204, 238};

}  // namespace

// A linear scan of kCharsetNames; a number missing from it, such as 3, gives "Unknown charset 3"
// through FormatText.
std::string CharsetName(int charset) {
    for (const CharsetEntry& entry : kCharsetNames) {
        if (entry.number == charset) return std::string(entry.name);
    }
    return FormatText("Unknown charset %d", charset);
}

// Language is unsigned, so only the upper bound needs a check: 7 gives 238, and 8 or more gives
// kDefaultCharset, 1.
int LanguageCharset(Language language) {
    return language < kLanguageCharsets.size() ? kLanguageCharsets[language] : kDefaultCharset;
}

std::string ChooseInterfaceFace(const FontHasCharsetQuery& fontHasCharset) {
    if (fontHasCharset("Arial", kEastEuropeCharsetName)) return "Arial";
    if (fontHasCharset("Tahoma", kEastEuropeCharsetName)) return "Tahoma";
    return "Arial";
}
