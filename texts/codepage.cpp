#include "texts/codepage.h"

#include "texts/codepage_tables.h"

namespace {

// Written once at start-up, before the user-interface thread shows a window; read-only afterwards.
struct ConversionEnvironment {
    bool systemIsNt = true;
    Language localeLanguage = kPolish;
};
ConversionEnvironment g_environment;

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
