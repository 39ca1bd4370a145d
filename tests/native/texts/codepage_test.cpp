// The byte tables are checked against the published code pages (glibc's iconv as the reference):
// each table must agree with its code page everywhere except at exactly the bytes where it is meant to
// differ, so both a wrong entry and a forgotten one show up.
#include <iconv.h>
#include <locale.h>
#include <wctype.h>

#include <optional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "texts/codepage.h"

namespace {

// Restores the start-up values after a test that pretends to run on an older platform.
class ConversionEnvironmentGuard {
public:
    ConversionEnvironmentGuard(bool systemIsNt, Language locale) {
        SetConversionEnvironment(systemIsNt, locale);
    }
    ~ConversionEnvironmentGuard() { SetConversionEnvironment(true, kPolish); }
};

std::optional<char32_t> Decode(const char* codePage, unsigned char byte) {
    iconv_t cd = iconv_open("UTF-32LE", codePage);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    char in[1] = {static_cast<char>(byte)};
    unsigned char out[8] = {};
    char* inPtr = in;
    char* outPtr = reinterpret_cast<char*>(out);
    size_t inLeft = 1, outLeft = sizeof out;
    const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1) || outLeft != 4) return std::nullopt;
    return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
}

std::set<int> BytesDifferingFrom(const char* codePage, Language language) {
    std::set<int> differing;
    for (int b = 0; b < 256; ++b) {
        const auto published = Decode(codePage, static_cast<unsigned char>(b));
        if (!published || *published != CharToWideByLanguage(static_cast<unsigned char>(b), language)) {
            differing.insert(b);
        }
    }
    return differing;
}

TEST(CodePageTables, DifferFromThePublishedCodePagesOnlyWhereIntended) {
    ASSERT_TRUE(Decode("WINDOWS-1250", 0xB9).has_value()) << "iconv lacks the Windows code pages";
    struct Case {
        const char* codePage;
        Language language;
        std::set<int> differences;
    };
    const Case cases[] = {
        // Primes; 0x8D 0x9D 0xA2 0xB2 0xBC 0xBD 0xBE map to themselves; undefined bytes likewise.
        {"WINDOWS-1250",
         kPolish,
         {0x27, 0x5E, 0x60, 0x8D, 0x9D, 0xA2, 0xB2, 0xBC, 0xBD, 0xBE, 0x81, 0x83, 0x88, 0x90, 0x98}},
        {"WINDOWS-1250",
         kHungarian,
         {0x27, 0x5E, 0x60, 0x8D, 0x9D, 0xA2, 0xB2, 0xBC, 0xBD, 0xBE, 0x81, 0x83, 0x88, 0x90, 0x98}},
        // Primes; Ş ş instead of ª º; 0x83 0x88 0x98 and the undefined bytes map to themselves.
        {"WINDOWS-1252",
         kEnglish,
         {0x27, 0x5E, 0x60, 0xAA, 0xBA, 0x83, 0x88, 0x98, 0x81, 0x8D, 0x8F, 0x90, 0x9D}},
        // Primes; the common table's Latin letters; a row of bytes that map to themselves.
        {"WINDOWS-1251", kRussian, {0x27, 0x5E, 0x60, 0x80, 0x8A, 0x8E, 0x9A, 0x9E, 0xAA, 0xBA, 0x81, 0x83,
                                    0x88, 0x8D, 0x90, 0x98, 0x9D, 0xA1, 0xA2, 0xB2, 0xBC, 0xBD, 0xBE}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BytesDifferingFrom(c.codePage, c.language), c.differences)
            << c.codePage << " language " << int{c.language};
    }
    // The Western languages share one table.
    for (Language l : {kFrench, kGerman, kItalian, kSpanish}) {
        for (int b = 0; b < 256; ++b) {
            EXPECT_EQ(CharToWideByLanguage(static_cast<unsigned char>(b), l),
                      CharToWideByLanguage(static_cast<unsigned char>(b), kEnglish));
        }
    }
}

TEST(CodePageTables, MapTheListedBytesAsDescribed) {
    struct Case {
        unsigned char byte;
        Language language;
        char16_t unit;
    };
    const Case cases[] = {
        // Primes in all four tables.
        {0x27, kPolish, u'\u2032'},
        {0x27, kEnglish, u'\u2032'},
        {0x27, kRussian, u'\u2032'},
        {0x27, 8, u'\u2032'},
        {0x5E, kGerman, u'\u2038'},
        {0x60, kRussian, u'\u2035'},
        {0x5E, 200, u'\u2038'},
        {0x60, kPolish, u'\u2035'},
        // 0xB9: ą, superscript one, numero sign.
        {0xB9, kPolish, u'\u0105'},
        {0xB9, kEnglish, u'\u00B9'},
        {0xB9, kRussian, u'\u2116'},
        // Bytes the Central European table keeps as themselves.
        {0x8D, kPolish, u'\u008D'},
        {0xBC, kPolish, u'\u00BC'},
        {0xBE, kHungarian, u'\u00BE'},
        // Western: Ş ş in place of ª º; Œ œ Ÿ; Latin-1 top half.
        {0xAA, kFrench, u'\u015E'},
        {0xBA, kSpanish, u'\u015F'},
        {0x9C, kFrench, u'\u0153'},
        {0x9F, kGerman, u'\u0178'},
        {0xD0, kEnglish, u'\u00D0'},
        {0xFF, kItalian, u'\u00FF'},
        // Cyrillic: А..я on the top half, Latin letters of the common table below it.
        {0xC0, kRussian, u'\u0410'},
        {0xFF, kRussian, u'\u044F'},
        {0x8A, kRussian, u'\u0160'},
        {0xA8, kRussian, u'\u0401'},
        {0xB8, kRussian, u'\u0451'},
        {0xA1, kRussian, u'\u00A1'},
        // Selector 8 and above: the common table alone.
        {0xC0, 8, u'\u00C0'},
        {0xFF, 8, u'\u02D9'},
        {0xD0, 255, u'\u0110'},
        {0x8C, 9, u'\u008C'},
        {0x41, 255, u'A'},
        {0x00, kPolish, u'\0'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<unsigned>(CharToWideByLanguage(c.byte, c.language)),
                  static_cast<unsigned>(c.unit))
            << "byte 0x" << std::hex << int{c.byte} << " language " << std::dec << int{c.language};
    }
}

TEST(AnsiToWideByLanguage, ConvertsEveryByteAndKeepsTheLength) {
    EXPECT_EQ(AnsiToWideByLanguage("", kPolish, false), u"");
    EXPECT_EQ(AnsiToWideByLanguage("'", kEnglish, false), u"\u2032");
    EXPECT_EQ(AnsiToWideByLanguage("B\xB3\xB9"
                                   "d",
                                   kPolish, false),
              u"B\u0142\u0105d");
    const std::string withNul("a\0b", 3);
    EXPECT_EQ(AnsiToWideByLanguage(withNul, kEnglish, false), std::u16string(u"a\0b", 3));
}

TEST(AnsiToWideByLanguage, FollowsTheLocaleOffNtUnlessForced) {
    const std::string german =
        "Gr\xFC\xDF"
        "e \xB9";  // "Grüße ¹" in Western bytes
    {
        ConversionEnvironmentGuard olderPlatform(false, kRussian);
        EXPECT_EQ(ConversionSelector(kGerman, false), kRussian);
        EXPECT_EQ(AnsiToWideByLanguage(german, kGerman, false), u"Gr\u044C\u042Fe \u2116");
        EXPECT_EQ(AnsiToWideByLanguage(german, kGerman, true), u"Gr\u00FC\u00DFe \u00B9");
    }
    {
        ConversionEnvironmentGuard olderPlatform(false, kPolish);
        EXPECT_EQ(AnsiToWideByLanguage("\xB9", kEnglish, false), u"\u0105");
        EXPECT_EQ(AnsiToWideByLanguage("\xB9", kEnglish, true), u"\u00B9");
    }
    ConversionEnvironmentGuard nt(true, kRussian);
    EXPECT_EQ(ConversionSelector(kGerman, false), kGerman);
    EXPECT_EQ(AnsiToWideByLanguage(german, kGerman, false), u"Gr\u00FC\u00DFe \u00B9");
}

TEST(TransliterateText, TurnsLatinLettersIntoCyrillicBytes) {
    struct Case {
        std::string source;
        std::string expected;
    };
    const Case cases[] = {
        {"", ""},
        {"Wersja %s", "W\xE5\xF0\xF1\xE9\xE0 %\xF1"},  // W е р с й а, blank, %, с
        {"ABCDEFGHIJKLMNOPRSTUVYZ",
         "\xC0\xC1\xD6\xC4\xC5\xD4\xC3\xD5\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF\xD0\xD1"
         "\xD2\xD3\xC2\xDB\xC7"},
        {"abcdefghijklmnoprstuvyz",
         "\xE0\xE1\xF6\xE4\xE5\xF4\xE3\xF5\xE8\xE9\xEA\xEB\xEC\xED\xEE\xEF\xF0\xF1"
         "\xF2\xF3\xE2\xFB\xE7"},
        {"$'", "\xFA\xFC"},  // ъ ь
        // Á á Â Ä â ä Č č É é Ę Ě ę ě Ë ë Í í Ó ó Ú ú Ű Ü ű ü Ý ý Š š Ž ž Ş ş
        {"\xC1\xE1\xC2\xC4\xE2\xE4\xC8\xE8\xC9\xE9\xCA\xCC\xEA\xEC\xCB\xEB\xCD\xED\xD3\xF3\xDA\xFA\xDB\xDC"
         "\xFB"
         "\xFC\xDD\xFD\x8A\x9A\x8E\x9E\xAA\xBA",
         "\xC0\xE0\xDF\xDF\xFF\xFF\xD7\xF7\xC5\xE5\xDD\xDD\xFD\xFD\xA8\xB8\xC8\xE8\xCE\xEE\xD3\xF3\xDE\xDE"
         "\xFE"
         "\xFE\xDB\xFB\xD8\xF8\xC6\xE6\xD9\xF9"},
        // Kept: Q W X q w x, digits, punctuation, ą ć ł ń ś ź ż Ą Ć Ł Ń Ś Ź Ż, %.
        {"QWXqwx0189.,%\\ \r\n", "QWXqwx0189.,%\\ \r\n"},
        {"\xB9\xE6\xB3\xF1\x9C\x9F\xBF\xA5\xC6\xA3\xD1\x8C\x8F\xAF",
         "\xB9\xE6\xB3\xF1\x9C\x9F\xBF\xA5\xC6\xA3\xD1\x8C\x8F\xAF"},
    };
    for (const Case& c : cases) EXPECT_EQ(TransliterateText(c.source), c.expected) << c.source;
}

TEST(LowerCase, LowersWindows1250CapitalsButNotTheLPair) {
    struct Case {
        unsigned char upper;
        unsigned char lower;
    };
    const Case cases[] = {
        {'A', 'a'},   {'Z', 'z'},   {'a', 'a'},   {'@', '@'},   {'[', '['},   {'0', '0'},   {'\\', '\\'},
        {'.', '.'},   {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D}, {0x8E, 0x9E}, {0x8F, 0x9F},  // Š Ś Ť Ž Ź
        {0x8B, 0x8B}, {0x9A, 0x9A}, {0xA3, 0xB3}, {0xA5, 0xB9}, {0xAA, 0xBA}, {0xAF, 0xBF},  // Ł Ą Ş Ż
        {0xBC, 0xBC}, {0xBE, 0xBE},                                                          // Ľ and ľ stay
        {0xC0, 0xE0}, {0xD6, 0xF6}, {0xD8, 0xF8}, {0xDE, 0xFE}, {0xD7, 0xD7}, {0xDF, 0xDF}, {0xE0, 0xE0},
        {0xFF, 0xFF},  // × and ß stay
    };
    for (const Case& c : cases) {
        EXPECT_EQ(int{LowerCaseChar(c.upper)}, int{c.lower}) << "byte 0x" << std::hex << int{c.upper};
    }
    EXPECT_EQ(LowerCaseText("C:\\Program Files\\T\xA3UMACZ\\Slownik.DIC"),
              "c:\\program files\\t\xB3umacz\\slownik.dic");
    EXPECT_EQ(LowerCaseText(""), "");
}

// Against glibc's Unicode lower-casing of Windows-1250: the only byte left alone on purpose is Ľ.
TEST(LowerCase, AgreesWithUnicodeLowerCasingOfWindows1250ExceptAtL) {
    locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    ASSERT_NE(utf8, nullptr);
    std::set<int> differing;
    for (int b = 0; b < 256; ++b) {
        const auto unit = Decode("WINDOWS-1250", static_cast<unsigned char>(b));
        if (!unit) continue;
        const auto lowered = static_cast<char32_t>(towlower_l(static_cast<wint_t>(*unit), utf8));
        if (Decode("WINDOWS-1250", LowerCaseChar(static_cast<unsigned char>(b))) != lowered)
            differing.insert(b);
    }
    freelocale(utf8);
    EXPECT_EQ(differing, std::set<int>{0xBC});
}

}  // namespace
