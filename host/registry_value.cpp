/*
 * Interprets a raw registry value portably: the string readings stop at the first NUL byte or NUL
 * code unit, and the flag reading accepts only a four-byte DWORD.
 */
#include "host/registry_value.h"

#include <algorithm>

std::optional<std::string> RegistryString(const RegistryValue& value) {
    if (value.type != kRegString && value.type != kRegExpandString) return std::nullopt;
    auto end = std::find(value.data.begin(), value.data.end(), std::uint8_t{0});
    return std::string(value.data.begin(), end);
}

std::optional<std::u16string> RegistryWideString(const RegistryValue& value) {
    if (value.type != kRegString && value.type != kRegExpandString) return std::nullopt;
    std::u16string text;
    for (std::size_t i = 0; i + 1 < value.data.size(); i += 2) {
        // Little-endian, so the bytes 0x41 0x00 give u'A'. With five bytes the loop stops at i=4
        // and drops the odd last byte.
        const auto unit = static_cast<char16_t>(value.data[i] | (value.data[i + 1] << 8));
        if (unit == u'\0') break;
        text += unit;
    }
    return text;
}

std::optional<bool> RegistryBool(const RegistryValue& value) {
    if (value.type != kRegDword || value.data.size() != 4) return std::nullopt;
    return std::any_of(value.data.begin(), value.data.end(), [](std::uint8_t b) { return b != 0; });
}
