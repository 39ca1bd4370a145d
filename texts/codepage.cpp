/*
 * Converts the installer's 8-bit texts to UTF-16 byte by byte through fixed tables, and maps bytes
 * through per-byte tables for transliteration and lower-casing. Each conversion picks a table from
 * a language. AnsiToWideByLanguage first passes the language through ConversionSelector, which
 * consults the start-up environment stored by SetConversionEnvironment. CharToWideByLanguage uses
 * the language as given. The UTF-8 reader and ByteForCodePoint run the other way, from code points
 * back to the bytes a table shows them as.
 */
#include "texts/codepage.h"

#include "texts/codepage_tables.h"

namespace {

// Written once at start-up, before the user-interface thread shows a window; read-only afterwards.
struct ConversionEnvironment {
    // Until SetConversionEnvironment runs, the conversion follows the text's own language.
    bool systemIsNt = true;
    Language localeLanguage = kPolish;
};
ConversionEnvironment g_environment;

// Any language not listed gets the common table.
const ByteTable& TableFor(Language selector) {
    switch (selector) {
        case kPolish:
        case kHungarian: return kCentralEuropeanTable;
        case kEnglish:
        case kFrench:
        case kGerman:
        case kItalian:
        case kSpanish: return kWesternTable;
        case kRussian: return kCyrillicTable;
        default: return kCommonTable;
    }
}

// The output has exactly as many bytes as the input; each byte is replaced by its entry in the
// 256-entry map.
template <typename Map>
std::string MapBytes(std::string_view text, const Map& map) {
    std::string out(text.size(), '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        out[i] = static_cast<char>(map[static_cast<unsigned char>(text[i])]);
    }
    return out;
}

}  // namespace

void SetConversionEnvironment(bool systemIsNt, Language localeLanguage) {
    g_environment = {systemIsNt, localeLanguage};
}

Language ConversionSelector(Language language, bool force) {
    // Parsed as (force || systemIsNt) ? language : localeLanguage, so the locale language is used
    // only without force on a system outside the NT family.
    return force || g_environment.systemIsNt ? language : g_environment.localeLanguage;
}

char16_t CharToWideByLanguage(unsigned char c, Language language) { return TableFor(language)[c]; }

std::u16string AnsiToWideByLanguage(std::string_view text, Language language, bool force) {
    const ByteTable& table = TableFor(ConversionSelector(language, force));
    std::u16string out(text.size(), u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) out[i] = table[static_cast<unsigned char>(text[i])];
    return out;
}

std::string TransliterateText(std::string_view text) { return MapBytes(text, kRussianTransliteration); }

unsigned char LowerCaseChar(unsigned char c) { return kLowerCase[c]; }

std::string LowerCaseText(std::string_view text) { return MapBytes(text, kLowerCase); }

// For example, bytes C5 82: lead 0xC5 gives extra 1 and cp 0x05, the continuation byte adds 0x02,
// so cp is 0x05 << 6 | 0x02 = 0x142, and i moves by 2. Precondition: i < text.size().
std::optional<char32_t> NextUtf8CodePoint(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    int extra = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1, cp = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2, cp = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3, cp = lead & 0x07u;
    } else {
        return std::nullopt;
    }
    // The last continuation byte would lie at i + extra; at or past the end, the sequence is
    // truncated.
    if (i + static_cast<std::size_t>(extra) >= text.size()) return std::nullopt;
    for (int k = 1; k <= extra; ++k) {
        const unsigned char b = byte(i + static_cast<std::size_t>(k));
        if ((b & 0xC0u) != 0x80u) return std::nullopt;
        cp = (cp << 6) | (b & 0x3Fu);
    }
    constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    // kMinimum rejects overlong forms, such as E0 80 80, which decodes to 0, below 0x800.
    if (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

// Searches bytes 0x80 to 0xFF in order, so the lowest matching byte wins. The table is used
// without the platform selection, and a cp above 0xFFFF never matches a char16_t.
std::optional<unsigned char> ByteForCodePoint(char32_t cp, Language encoding) {
    if (cp < 0x80) return static_cast<unsigned char>(cp);
    for (unsigned b = 0x80; b <= 0xFF; ++b) {
        if (CharToWideByLanguage(static_cast<unsigned char>(b), encoding) == cp) {
            return static_cast<unsigned char>(b);
        }
    }
    return std::nullopt;
}
