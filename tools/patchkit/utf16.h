#pragma once
// UTF-16 from a file as UTF-8 for printing: unpaired surrogates become U+FFFD.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace patchkit {

std::string Utf8FromUtf16(std::u16string_view text);
// `bytes` as little-endian UTF-16 units (an odd last byte is ignored).
std::string Utf8FromUtf16Le(std::span<const std::uint8_t> bytes);

}  // namespace patchkit
