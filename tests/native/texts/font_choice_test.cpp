/*
 * Checks how the interface font is picked, using pure functions that need no Windows device
 * context. CharsetName turns a GDI charset number into the constant's name, and LanguageCharset
 * gives the charset each language's letters need. ChooseInterfaceFace is given a predicate instead
 * of a font enumeration, so each case can state exactly which face and charset pairs a system
 * offers.
 */
#include "texts/font_choice.h"

#include <set>
#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace {

// Numbers that match no named charset, including 3, 239 and the negative -1, are formatted as
// "Unknown charset N" and are not rejected.
TEST(CharsetName, NamesEveryGdiCharsetAndFormatsTheRest) {
    const std::pair<int, const char*> cases[] = {
        {0, "ANSI_CHARSET"},          {1, "DEFAULT_CHARSET"},      {2, "SYMBOL_CHARSET"},
        {128, "SHIFTJIS_CHARSET"},    {129, "HANGEUL_CHARSET"},    {134, "GB2312_CHARSET"},
        {136, "CHINESEBIG5_CHARSET"}, {255, "OEM_CHARSET"},        {130, "JOHAB_CHARSET"},
        {177, "HEBREW_CHARSET"},      {178, "ARABIC_CHARSET"},     {161, "GREEK_CHARSET"},
        {162, "TURKISH_CHARSET"},     {163, "VIETNAMESE_CHARSET"}, {222, "THAI_CHARSET"},
        {238, "EASTEUROPE_CHARSET"},  {204, "RUSSIAN_CHARSET"},    {77, "MAC_CHARSET"},
        {186, "BALTIC_CHARSET"},      {3, "Unknown charset 3"},    {239, "Unknown charset 239"},
        {-1, "Unknown charset -1"},
    };
    for (const auto& [number, name] : cases) EXPECT_EQ(CharsetName(number), name) << number;
}

TEST(LanguageCharset, FollowsTheLanguagesLetters) {
    // English and German map to EASTEUROPE_CHARSET like Polish and Hungarian, while French,
    // Italian and Spanish get ANSI_CHARSET; selectors 8 and 255 fall back to DEFAULT_CHARSET.
    const std::pair<Language, int> cases[] = {
        {kPolish, 238}, {kEnglish, 238}, {kFrench, 0},      {kGerman, 238}, {kItalian, 0},
        {kSpanish, 0},  {kRussian, 204}, {kHungarian, 238}, {8, 1},         {255, 1}};
    for (const auto& [language, charset] : cases)
        EXPECT_EQ(LanguageCharset(language), charset) << int{language};
}

TEST(ChooseInterfaceFace, PrefersArialThenTahomaForCentralEuropeanLetters) {
    using Offers = std::set<std::string>;  // "face/charset" pairs a system offers
    struct Case {
        const char* what;
        Offers offers;
        std::string face;
    };
    // Tahoma wins only when it offers EASTEUROPE_CHARSET and Arial does not; in every other case,
    // including an empty list, the answer is Arial.
    const Case cases[] = {
        {"Arial has it", {"Arial/EASTEUROPE_CHARSET", "Tahoma/EASTEUROPE_CHARSET"}, "Arial"},
        {"only Arial has it", {"Arial/EASTEUROPE_CHARSET"}, "Arial"},
        {"only Tahoma has it", {"Arial/ANSI_CHARSET", "Tahoma/EASTEUROPE_CHARSET"}, "Tahoma"},
        {"neither", {"Arial/ANSI_CHARSET", "Tahoma/RUSSIAN_CHARSET"}, "Arial"},
        {"nothing listed (no device context)", {}, "Arial"},
    };
    for (const Case& c : cases) {
        // The key is "face/charset", joined the same way as the strings in each case's offers set.
        const auto has = [&c](std::string_view face, std::string_view charset) {
            return c.offers.count(std::string(face) + "/" + std::string(charset)) > 0;
        };
        EXPECT_EQ(ChooseInterfaceFace(has), c.face) << c.what;
    }
}

}  // namespace
