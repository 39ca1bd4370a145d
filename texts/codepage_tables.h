#pragma once
// The byte tables behind codepage.h, exposed so tests can check them entry by entry.
#include <array>

using ByteTable = std::array<char16_t, 256>;
using ByteMap = std::array<unsigned char, 256>;

extern const ByteTable kCommonTable;
extern const ByteTable kCentralEuropeanTable;
extern const ByteTable kWesternTable;
extern const ByteTable kCyrillicTable;

extern const ByteMap kRussianTransliteration;
extern const ByteMap kLowerCase;
