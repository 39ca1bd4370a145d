// Each table is written as the bytes where it departs from the one beneath it, so it can be read
// against the published code page line by line. All four map 0x27, 0x5E and 0x60 to primes (PRIME,
// CARET, REVERSED PRIME), which keeps quoting apostrophes from being taken for ASCII quotes.
#include "texts/codepage_tables.h"

#include <cstddef>
#include <span>

namespace {

struct ByteUnit {
    unsigned char byte;
    char16_t unit;
};

struct BytePair {
    unsigned char from;
    unsigned char to;
};

constexpr ByteTable Identity() {
    ByteTable table{};
    for (std::size_t b = 0; b < table.size(); ++b) table[b] = static_cast<char16_t>(b);
    return table;
}

constexpr ByteTable Overlay(ByteTable base, std::span<const ByteUnit> changes) {
    for (const ByteUnit& c : changes) base[c.byte] = c.unit;
    return base;
}

// Bytes not listed map to the code unit of the same value.
constexpr ByteUnit kCommonChanges[] = {
    {0x27, u'\u2032'},  // ' -> PRIME
    {0x5E, u'\u2038'},  // ^ -> CARET
    {0x60, u'\u2035'},  // ` -> REVERSED PRIME
    {0x80, u'\u20AC'},  // €
    {0x82, u'\u201A'},  // ‚
    {0x84, u'\u201E'},  // „
    {0x85, u'\u2026'},  // …
    {0x86, u'\u2020'},  // †
    {0x87, u'\u2021'},  // ‡
    {0x89, u'\u2030'},  // ‰
    {0x8A, u'\u0160'},  // Š
    {0x8B, u'\u2039'},  // ‹
    {0x8E, u'\u017D'},  // Ž
    {0x91, u'\u2018'},  // ‘
    {0x92, u'\u2019'},  // ’
    {0x93, u'\u201C'},  // “
    {0x94, u'\u201D'},  // ”
    {0x95, u'\u2022'},  // •
    {0x96, u'\u2013'},  // –
    {0x97, u'\u2014'},  // —
    {0x99, u'\u2122'},  // ™
    {0x9A, u'\u0161'},  // š
    {0x9B, u'\u203A'},  // ›
    {0x9E, u'\u017E'},  // ž
    {0xAA, u'\u015E'},  // Ş
    {0xBA, u'\u015F'},  // ş
    {0xD0, u'\u0110'},  // Đ
    {0xF0, u'\u0111'},  // đ
    {0xFF, u'\u02D9'},  // ˙
};

// Windows-1250 on these bytes; the common table elsewhere (so 0x8D, 0x9D, 0xA2, 0xB2, 0xBC, 0xBD,
// 0xBE and the bytes Windows-1250 leaves undefined map to themselves).
constexpr ByteUnit kCentralEuropeanChanges[] = {
    {0x8A, u'\u0160'}, {0x8C, u'\u015A'}, {0x8E, u'\u017D'}, {0x8F, u'\u0179'},  // Š Ś Ž Ź
    {0x9A, u'\u0161'}, {0x9C, u'\u015B'}, {0x9E, u'\u017E'}, {0x9F, u'\u017A'},  // š ś ž ź
    {0xA1, u'\u02C7'}, {0xA3, u'\u0141'}, {0xA5, u'\u0104'}, {0xAA, u'\u015E'},  // ˇ Ł Ą Ş
    {0xAF, u'\u017B'}, {0xB3, u'\u0142'}, {0xB9, u'\u0105'}, {0xBA, u'\u015F'},  // Ż ł ą ş
    {0xBF, u'\u017C'},                                                           // ż
    {0xC0, u'\u0154'}, {0xC1, u'\u00C1'}, {0xC2, u'\u00C2'}, {0xC3, u'\u0102'},  // Ŕ Á Â Ă
    {0xC4, u'\u00C4'}, {0xC5, u'\u0139'}, {0xC6, u'\u0106'}, {0xC7, u'\u00C7'},  // Ä Ĺ Ć Ç
    {0xC8, u'\u010C'}, {0xC9, u'\u00C9'}, {0xCA, u'\u0118'}, {0xCB, u'\u00CB'},  // Č É Ę Ë
    {0xCC, u'\u011A'}, {0xCD, u'\u00CD'}, {0xCE, u'\u00CE'}, {0xCF, u'\u010E'},  // Ě Í Î Ď
    {0xD0, u'\u0110'}, {0xD1, u'\u0143'}, {0xD2, u'\u0147'}, {0xD3, u'\u00D3'},  // Đ Ń Ň Ó
    {0xD4, u'\u00D4'}, {0xD5, u'\u0150'}, {0xD6, u'\u00D6'}, {0xD7, u'\u00D7'},  // Ô Ő Ö ×
    {0xD8, u'\u0158'}, {0xD9, u'\u016E'}, {0xDA, u'\u00DA'}, {0xDB, u'\u0170'},  // Ř Ů Ú Ű
    {0xDC, u'\u00DC'}, {0xDD, u'\u00DD'}, {0xDE, u'\u0162'}, {0xDF, u'\u00DF'},  // Ü Ý Ţ ß
    {0xE0, u'\u0155'}, {0xE1, u'\u00E1'}, {0xE2, u'\u00E2'}, {0xE3, u'\u0103'},  // ŕ á â ă
    {0xE4, u'\u00E4'}, {0xE5, u'\u013A'}, {0xE6, u'\u0107'}, {0xE7, u'\u00E7'},  // ä ĺ ć ç
    {0xE8, u'\u010D'}, {0xE9, u'\u00E9'}, {0xEA, u'\u0119'}, {0xEB, u'\u00EB'},  // č é ę ë
    {0xEC, u'\u011B'}, {0xED, u'\u00ED'}, {0xEE, u'\u00EE'}, {0xEF, u'\u010F'},  // ě í î ď
    {0xF0, u'\u0111'}, {0xF1, u'\u0144'}, {0xF2, u'\u0148'}, {0xF3, u'\u00F3'},  // đ ń ň ó
    {0xF4, u'\u00F4'}, {0xF5, u'\u0151'}, {0xF6, u'\u00F6'}, {0xF7, u'\u00F7'},  // ô ő ö ÷
    {0xF8, u'\u0159'}, {0xF9, u'\u016F'}, {0xFA, u'\u00FA'}, {0xFB, u'\u0171'},  // ř ů ú ű
    {0xFC, u'\u00FC'}, {0xFD, u'\u00FD'}, {0xFE, u'\u0163'}, {0xFF, u'\u02D9'},  // ü ý ţ ˙
};

// Œ œ Ÿ and Latin-1 letters on 0xC0..0xFF; the common table elsewhere (so 0xAA/0xBA stay Ş/ş and
// 0x83, 0x88, 0x98 and the bytes Windows-1252 leaves undefined map to themselves).
constexpr ByteUnit kWesternChanges[] = {
    {0x8C, u'\u0152'},  // Œ
    {0x9C, u'\u0153'},  // œ
    {0x9F, u'\u0178'},  // Ÿ
    {0xD0, u'\u00D0'},  // Ð (the only bytes of 0xC0..0xFF where the common table is not Latin-1)
    {0xF0, u'\u00F0'},  // ð
    {0xFF, u'\u00FF'},  // ÿ
};

// Windows-1251 on these bytes and on 0xC0..0xFF (А..я, added below); the common table elsewhere, so
// 0x80, 0x8A, 0x8E, 0x9A, 0x9E, 0xAA, 0xBA keep their Latin letters.
constexpr ByteUnit kCyrillicChanges[] = {
    {0x8C, u'\u040A'}, {0x8F, u'\u040F'}, {0x9C, u'\u045A'}, {0x9F, u'\u045F'},  // Њ Џ њ џ
    {0xA3, u'\u0408'}, {0xA5, u'\u0490'}, {0xA8, u'\u0401'}, {0xAF, u'\u0407'},  // Ј Ґ Ё Ї
    {0xB3, u'\u0456'}, {0xB4, u'\u0491'}, {0xB8, u'\u0451'}, {0xB9, u'\u2116'},  // і ґ ё №
    {0xBF, u'\u0457'},                                                           // ї
};

constexpr ByteTable Cyrillic() {
    ByteTable table = Overlay(Overlay(Identity(), kCommonChanges), kCyrillicChanges);
    for (unsigned b = 0xC0; b <= 0xFF; ++b) table[b] = static_cast<char16_t>(0x0410 + (b - 0xC0));
    return table;
}

// Source byte as a Windows-1250 letter, target byte as a Windows-1251 letter.
constexpr BytePair kTransliteration[] = {
    {0x24, 0xFA},                // $ -> ъ
    {0x27, 0xFC},                // ' -> ь
    {0x41, 0xC0}, {0x61, 0xE0},  // A a -> А а
    {0x42, 0xC1}, {0x62, 0xE1},  // B b -> Б б
    {0x43, 0xD6}, {0x63, 0xF6},  // C c -> Ц ц
    {0x44, 0xC4}, {0x64, 0xE4},  // D d -> Д д
    {0x45, 0xC5}, {0x65, 0xE5},  // E e -> Е е
    {0x46, 0xD4}, {0x66, 0xF4},  // F f -> Ф ф
    {0x47, 0xC3}, {0x67, 0xE3},  // G g -> Г г
    {0x48, 0xD5}, {0x68, 0xF5},  // H h -> Х х
    {0x49, 0xC8}, {0x69, 0xE8},  // I i -> И и
    {0x4A, 0xC9}, {0x6A, 0xE9},  // J j -> Й й
    {0x4B, 0xCA}, {0x6B, 0xEA},  // K k -> К к
    {0x4C, 0xCB}, {0x6C, 0xEB},  // L l -> Л л
    {0x4D, 0xCC}, {0x6D, 0xEC},  // M m -> М м
    {0x4E, 0xCD}, {0x6E, 0xED},  // N n -> Н н
    {0x4F, 0xCE}, {0x6F, 0xEE},  // O o -> О о
    {0x50, 0xCF}, {0x70, 0xEF},  // P p -> П п
    {0x52, 0xD0}, {0x72, 0xF0},  // R r -> Р р
    {0x53, 0xD1}, {0x73, 0xF1},  // S s -> С с
    {0x54, 0xD2}, {0x74, 0xF2},  // T t -> Т т
    {0x55, 0xD3}, {0x75, 0xF3},  // U u -> У у
    {0x56, 0xC2}, {0x76, 0xE2},  // V v -> В в
    {0x59, 0xDB}, {0x79, 0xFB},  // Y y -> Ы ы
    {0x5A, 0xC7}, {0x7A, 0xE7},  // Z z -> З з
    {0xC1, 0xC0}, {0xE1, 0xE0},  // Á á -> А а
    {0xC2, 0xDF}, {0xC4, 0xDF},  // Â Ä -> Я
    {0xE2, 0xFF}, {0xE4, 0xFF},  // â ä -> я
    {0xC8, 0xD7}, {0xE8, 0xF7},  // Č č -> Ч ч
    {0xC9, 0xC5}, {0xE9, 0xE5},  // É é -> Е е
    {0xCA, 0xDD}, {0xCC, 0xDD},  // Ę Ě -> Э
    {0xEA, 0xFD}, {0xEC, 0xFD},  // ę ě -> э
    {0xCB, 0xA8}, {0xEB, 0xB8},  // Ë ë -> Ё ё
    {0xCD, 0xC8}, {0xED, 0xE8},  // Í í -> И и
    {0xD3, 0xCE}, {0xF3, 0xEE},  // Ó ó -> О о
    {0xDA, 0xD3}, {0xFA, 0xF3},  // Ú ú -> У у
    {0xDB, 0xDE}, {0xDC, 0xDE},  // Ű Ü -> Ю
    {0xFB, 0xFE}, {0xFC, 0xFE},  // ű ü -> ю
    {0xDD, 0xDB}, {0xFD, 0xFB},  // Ý ý -> Ы ы
    {0x8A, 0xD8}, {0x9A, 0xF8},  // Š š -> Ш ш
    {0x8E, 0xC6}, {0x9E, 0xE6},  // Ž ž -> Ж ж
    {0xAA, 0xD9}, {0xBA, 0xF9},  // Ş ş -> Щ щ
};

constexpr ByteMap IdentityMap() {
    ByteMap map{};
    for (std::size_t b = 0; b < map.size(); ++b) map[b] = static_cast<unsigned char>(b);
    return map;
}

constexpr ByteMap Transliteration() {
    ByteMap map = IdentityMap();
    for (const BytePair& p : kTransliteration) map[p.from] = p.to;
    return map;
}

// Windows-1250 lower-casing, except that Ľ (0xBC) is left as it is.
constexpr ByteMap LowerCase() {
    ByteMap map = IdentityMap();
    auto shift = [&map](unsigned first, unsigned last, unsigned by) {
        for (unsigned b = first; b <= last; ++b) map[b] = static_cast<unsigned char>(b + by);
    };
    shift(0x41, 0x5A, 0x20);  // A..Z
    shift(0x8A, 0x8A, 0x10);  // Š
    shift(0x8C, 0x8F, 0x10);  // Ś Ť Ž Ź
    shift(0xC0, 0xD6, 0x20);  // Ŕ..Ö
    shift(0xD8, 0xDE, 0x20);  // Ř..Ţ (0xD7 × stays)
    map[0xA3] = 0xB3;         // Ł
    map[0xA5] = 0xB9;         // Ą
    map[0xAA] = 0xBA;         // Ş
    map[0xAF] = 0xBF;         // Ż
    return map;
}

}  // namespace

constexpr ByteTable kCommonTable = Overlay(Identity(), kCommonChanges);
constexpr ByteTable kCentralEuropeanTable = Overlay(kCommonTable, kCentralEuropeanChanges);
constexpr ByteTable kWesternTable = Overlay(kCommonTable, kWesternChanges);
constexpr ByteTable kCyrillicTable = Cyrillic();

constexpr ByteMap kRussianTransliteration = Transliteration();
constexpr ByteMap kLowerCase = LowerCase();
