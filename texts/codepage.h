#pragma once
// The installer keeps its texts, file names and paths as 8-bit strings and shows them in UTF-16
// controls. Conversion works byte by byte through fixed tables chosen by language; it never asks the
// operating system's code-page services, so a text looks the same on every machine.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "texts/language.h"

// The code unit of byte c in the table that `language` chooses: 1..5 Western, 0 and 7 Central
// European, 6 Cyrillic, 8 and above the common table alone. The language is used as it stands (as
// if forced); AnsiToWideByLanguage is the one that applies the platform's selection.
char16_t CharToWideByLanguage(unsigned char c, Language language);

// Code unit i is byte i converted. The table follows `language` when `force` is set or the system is
// of the NT family; otherwise it follows the locale language (older systems show the user's code page
// whatever the text's language). The result has exactly as many code units as the text has bytes.
std::u16string AnsiToWideByLanguage(std::string_view text, Language language, bool force);

// The language whose table AnsiToWideByLanguage uses for these arguments.
Language ConversionSelector(Language language, bool force);

// Russian texts are stored as Latin letters (Windows-1250); this turns them byte by byte into the
// Windows-1251 letters meant for the Cyrillic table. Same length; unlisted bytes stay.
std::string TransliterateText(std::string_view text);

// Windows-1250 lower-casing without the pair 0xBC/0xBE, for case-blind comparison of names and paths.
unsigned char LowerCaseChar(unsigned char c);
std::string LowerCaseText(std::string_view text);

// Start-up values, set once before any window exists: whether the platform is of the NT family and
// the language of the user's locale. Until set, the conversion behaves as on NT.
void SetConversionEnvironment(bool systemIsNt, Language localeLanguage);

// The code point of strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF) that starts
// at text[i], moving i past it; nullopt, with i unmoved, when the bytes there are no such code point.
// For the tools that turn UTF-8 sources into the 8-bit texts the installer keeps.
std::optional<char32_t> NextUtf8CodePoint(std::string_view text, std::size_t& i);

// The byte that the table of `language` shows as `cp`: ASCII as itself, any other letter only where
// that table has it (the reverse of CharToWideByLanguage); nullopt when it has none.
std::optional<unsigned char> ByteForCodePoint(char32_t cp, Language language);
