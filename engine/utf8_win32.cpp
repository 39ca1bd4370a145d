/*
 * Converts between UTF-8 and UTF-16 with the Win32 code-page functions in two passes: the first
 * call measures the output length, the second fills a string of exactly that size.
 */
#include "engine/utf8_win32.h"

#include <windows.h>

#include <climits>

namespace utf8 {

std::optional<std::wstring> ToWide(std::string_view text) {
    // Empty input is valid and gives an empty result. It is handled here because a zero length
    // from the measuring call would read as failure below.
    if (text.empty()) return std::wstring();
    // The API takes int lengths, so longer input is refused rather than cut short.
    if (text.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
    const int size = static_cast<int>(text.size());
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (n <= 0) return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), n) != n)
        return std::nullopt;
    return wide;
}

std::optional<std::string> FromWide(std::wstring_view text) {
    if (text.empty()) return std::string();
    if (text.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
    const int size = static_cast<int>(text.size());
    const int n =
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), size, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return std::nullopt;
    std::string narrow(static_cast<std::size_t>(n), '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), size, narrow.data(), n, nullptr,
                            nullptr) != n)
        return std::nullopt;
    return narrow;
}

}  // namespace utf8
