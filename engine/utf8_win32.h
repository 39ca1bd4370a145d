#pragma once
// UTF-8, the form of every path and text inside the portable code, and UTF-16, the form the wide (W)
// Win32 functions take. Text that is not valid in its form converts to nothing: never to a look-alike
// ('Ł' as 'L') or a '?', which would name another file.
#include <optional>
#include <string>
#include <string_view>

namespace utf8 {

// nullopt when `text` is not valid UTF-8.
std::optional<std::wstring> ToWide(std::string_view text);
// nullopt when `text` is not valid UTF-16 (an unpaired surrogate).
std::optional<std::string> FromWide(std::wstring_view text);

}  // namespace utf8
