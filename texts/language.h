#pragma once
#include <cstdint>

// Interface and product languages. The window offers buttons for Polish..Italian only; Russian is
// shown transliterated; Hungarian reads the Polish column of the text table.
using Language = std::uint8_t;
inline constexpr Language kPolish = 0;
inline constexpr Language kEnglish = 1;
inline constexpr Language kFrench = 2;
inline constexpr Language kGerman = 3;
inline constexpr Language kItalian = 4;
inline constexpr Language kSpanish = 5;
inline constexpr Language kRussian = 6;
inline constexpr Language kHungarian = 7;
