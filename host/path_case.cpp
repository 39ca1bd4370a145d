#include "host/path_case.h"

#include <optional>

#include "texts/codepage.h"

namespace {

// In these ranges the upper-case letter and its lower-case form sit side by side.
struct PairedRange {
    char32_t first, last;  // inclusive
    bool upperIsEven;      // whether the even code point of each pair is the upper-case one
};
constexpr PairedRange kPairedRanges[] = {
    {0x0100, 0x012F, true},   // Latin Extended-A: Ā ā .. Į į
    {0x0132, 0x0137, true},   // Ĳ ĳ .. Ķ ķ
    {0x0139, 0x0148, false},  // Ĺ ĺ .. Ň ň
    {0x014A, 0x0177, true},   // Ŋ ŋ .. Ŷ ŷ
    {0x0179, 0x017E, false},  // Ź ź .. Ž ž
    {0x03D8, 0x03EF, true},   // Greek archaic and Coptic letters
    {0x0460, 0x0481, true},   // Cyrillic historic letters
    {0x048A, 0x04BF, true},   // Cyrillic letters of other languages
    {0x04C1, 0x04CE, false}, {0x04D0, 0x052F, true},
};

std::optional<char32_t> Paired(char32_t c) {
    for (const PairedRange& r : kPairedRanges) {
        if (c < r.first || c > r.last) continue;
        const bool even = (c & 1u) == 0;
        return even == r.upperIsEven ? c + 1 : c;
    }
    return std::nullopt;
}

// A byte that is no UTF-8 becomes a value no character has, so it matches only the same byte.
constexpr char32_t kRawByte = 0x110000;

// The next character of `text` at `i`, folded, or kRawByte plus the byte.
char32_t NextFolded(std::string_view text, std::size_t& i) {
    if (std::optional<char32_t> cp = NextUtf8CodePoint(text, i)) return FoldCase(*cp);
    return kRawByte + static_cast<unsigned char>(text[i++]);
}

}  // namespace

char32_t FoldCase(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 0x20;
    if (c < 0xC0) return c;
    if (c <= 0xDE) return c == 0xD7 ? c : c + 0x20;  // À..Þ, not the multiplication sign
    if (c == 0x0178) return 0x00FF;                  // Ÿ
    if (std::optional<char32_t> paired = Paired(c)) return *paired;
    // Greek.
    if (c == 0x0386) return 0x03AC;
    if (c >= 0x0388 && c <= 0x038A) return c + 0x25;
    if (c == 0x038C) return 0x03CC;
    if (c == 0x038E || c == 0x038F) return c + 0x3F;
    if (c >= 0x0391 && c <= 0x03AB && c != 0x03A2) return c + 0x20;
    if (c == 0x03C2) return 0x03C3;  // final sigma is an upper-case sigma's other lower-case form
    // Cyrillic.
    if (c >= 0x0400 && c <= 0x040F) return c + 0x50;
    if (c >= 0x0410 && c <= 0x042F) return c + 0x20;
    if (c == 0x04C0) return 0x04CF;
    return c;
}

bool SamePathIgnoringCase(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (NextFolded(a, i) != NextFolded(b, j)) return false;
    }
    return i == a.size() && j == b.size();
}
