/*
 * Converts text between the system ANSI code page (CP_ACP) and UTF-16, and through UTF-16 to
 * UTF-8. Each conversion calls the Windows API twice: first with no buffer to learn the length,
 * then into a string of exactly that size. Only the narrowing direction reports loss, through
 * `exact`.
 */
#include "host/system_code_page.h"

#include <windows.h>

#include "engine/utf8_win32.h"

std::string Utf8FromSystemCodePage(std::string_view text) {
    // The code page's characters are all in the Basic Multilingual Plane and never surrogates.
    return utf8::FromWide(WideFromSystemCodePage(text)).value_or(std::string());
}

std::wstring WideFromSystemCodePage(std::string_view text) {
    if (text.empty()) return {};
    const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    // A failed sizing call gives an empty string, the same result as empty input, so a caller
    // cannot tell the two apart.
    if (length <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

std::string SystemCodePageFromWide(std::wstring_view text, bool& exact) {
    exact = true;
    if (text.empty()) return {};
    BOOL lossy = FALSE;
    // WC_NO_BEST_FIT_CHARS replaces a character that has no exact match with the default character
    // and sets `lossy`, instead of substituting a look-alike.
    const int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(),
                                           static_cast<int>(text.size()), nullptr, 0, nullptr, &lossy);
    // A failed conversion of non-empty text counts as inexact, so `exact` is true only for empty
    // input or a conversion with no substitutions.
    if (length <= 0) {
        exact = false;
        return {};
    }
    std::string out(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()), out.data(),
                        length, nullptr, &lossy);
    exact = !lossy;
    return out;
}
