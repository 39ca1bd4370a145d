#pragma once
// What decides the fonts of localized controls, apart from asking the system: the GDI character set
// names, the character set of each language, and the choice of the interface face. The Win32 half
// (asking GDI which character sets a face offers) is fonts_win32.h.
#include <functional>
#include <string>
#include <string_view>

#include "texts/language.h"

inline constexpr int kDefaultCharset = 1;
inline constexpr int kEastEuropeCharset = 238;
inline constexpr std::string_view kEastEuropeCharsetName = "EASTEUROPE_CHARSET";

// The GDI name of a character set number ("EASTEUROPE_CHARSET"), or "Unknown charset N".
std::string CharsetName(int charset);

// The character set a language's texts need: 238 for Polish, English, German and Hungarian, 0 for
// French, Italian and Spanish, 204 for Russian. Languages 8 and above have none of their own and get
// DEFAULT_CHARSET.
int LanguageCharset(Language language);

// "Arial" when Arial offers Central European letters; else "Tahoma" when Tahoma does; else "Arial".
using FontHasCharsetQuery = std::function<bool(std::string_view face, std::string_view charsetName)>;
std::string ChooseInterfaceFace(const FontHasCharsetQuery& fontHasCharset);
