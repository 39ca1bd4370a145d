#include "host/tkod.h"

#include <cstddef>
#include <optional>

namespace {

#include "data/tkod_keys.inc"

static_assert(sizeof(kAdditiveKeys) == 780 && sizeof(kXorKeys) == 780);
static_assert(sizeof(kMarkers) == 3 && sizeof(kOffsets) == 3);

enum class Variant { Unchanged, Additive, XorOneClass, XorThreeClasses };

constexpr int kModeCount = 6;
constexpr int kAdditiveFloor = 30;  // bytes below it pass the additive variant unchanged
constexpr int kAdditiveWrap = 226;  // 256 - kAdditiveFloor: the width of the range it scrambles in
constexpr std::uint8_t kCheckSeed = 10;

Variant ChooseVariant(std::int32_t appId, bool newScheme, int mode) {
    if (appId < 1 || appId > 13 || mode < 1 || mode > kModeCount) return Variant::Unchanged;
    if (appId <= 3) return Variant::Additive;
    if (newScheme || (mode == kRegistryMode && (appId == 12 || appId == 13))) return Variant::XorThreeClasses;
    return Variant::XorOneClass;
}

std::uint8_t Byte(char c) { return static_cast<std::uint8_t>(c); }
char Char(int b) { return static_cast<char>(static_cast<std::uint8_t>(b)); }

// Additive variant: the column depends on the text length and the position p (from 1).
std::string Additive(std::string_view text, const std::uint8_t* keys, bool encode) {
    std::string out(text.size(), '\0');
    const std::size_t start = text.size() % 10;
    for (std::size_t i = 0; i < text.size(); ++i) {
        int x = Byte(text[i]);
        if (x >= kAdditiveFloor) {
            int key = keys[(start + i + 1) % 10];
            if (encode) {
                x += key;
                if (x > 255) x -= kAdditiveWrap;
            } else {
                x -= key;
                if (x < kAdditiveFloor) x += kAdditiveWrap;
            }
        }
        out[i] = Char(x);
    }
    return out;
}

// The reserved class (1..classes) that holds b, 0 for none; classes are tried in order.
int ReservedClass(std::uint8_t b, int classes) {
    if (b <= 32 || b == kMarkers[0]) return 1;
    if (classes < 3) return 0;
    if ((b >= 126 && b <= 190) || b == kMarkers[1]) return 2;
    if (b >= 191 || b == kMarkers[2]) return 3;
    return 0;
}

std::string XorEncode(std::string_view text, const std::uint8_t* keys, int classes) {
    std::uint8_t check = kCheckSeed;
    for (char c : text) check ^= Byte(c);
    if (int cls = ReservedClass(check, classes)) check = static_cast<std::uint8_t>(check + kOffsets[cls - 1]);

    std::string out;
    out.reserve(2 * text.size() + 1);
    for (std::size_t p = 1; p <= text.size(); ++p) {
        auto y = static_cast<std::uint8_t>(Byte(text[p - 1]) ^ check ^ keys[p % 10]);
        if (int cls = ReservedClass(y, classes)) {
            out += Char(kMarkers[cls - 1]);
            y = static_cast<std::uint8_t>(y + kOffsets[cls - 1]);
        }
        out += Char(y);
    }
    out += Char(check);
    return out;
}

// XOR decoder. Input: the scrambled bytes, then one check byte c. Each scrambled byte is either
// plain (y) or a marker of one of the first `classes` classes followed by y + that class's offset;
// the output byte at position q (from 1) is y ^ key[q mod 10] ^ c. State: input and output
// positions only. Bounds: output length <= input length - 1. A marker needs a byte after it
// before the check byte; an input that ends the scrambled part with a marker is no encoder's
// output and fails (rather than taking the check byte, or whatever lies past the end, as data).
std::optional<std::string> XorDecode(std::string_view text, const std::uint8_t* keys, int classes) {
    const std::size_t end = text.size() - 1;  // the check byte's index; text is not empty
    const std::uint8_t check = Byte(text[end]);
    std::string out;
    out.reserve(end);
    std::size_t q = 1;
    for (std::size_t j = 0; j < end; ++j, ++q) {
        std::uint8_t y = Byte(text[j]);
        for (int cls = 0; cls < classes; ++cls) {
            if (y != kMarkers[cls]) continue;
            if (j + 1 >= end) return std::nullopt;  // a marker with nothing left to escape
            y = static_cast<std::uint8_t>(Byte(text[++j]) - kOffsets[cls]);
            break;
        }
        out += Char(y ^ keys[q % 10] ^ check);
    }
    return out;
}

std::string Run(std::string_view text, std::int32_t appId, bool newScheme, int mode, bool encode) {
    if (text.empty()) return {};
    const Variant variant = ChooseVariant(appId, newScheme, mode);
    if (variant == Variant::Unchanged) return std::string(text);
    const int app = appId - 1;
    const int row = mode - 1;
    if (variant == Variant::Additive) return Additive(text, kAdditiveKeys[app][row], encode);
    const int classes = variant == Variant::XorThreeClasses ? 3 : 1;
    if (encode) return XorEncode(text, kXorKeys[app][row], classes);
    return XorDecode(text, kXorKeys[app][row], classes).value_or(std::string(text));
}

}  // namespace

std::string TKod::Encode(std::string_view text, std::int32_t appId, bool newScheme, int mode) {
    return Run(text, appId, newScheme, mode, true);
}

std::string TKod::Decode(std::string_view text, std::int32_t appId, bool newScheme, int mode) {
    return Run(text, appId, newScheme, mode, false);
}
