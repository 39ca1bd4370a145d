#pragma once
// Conversions at the Win32 boundary (Windows only). Inside the installer a path is UTF-8; the system
// takes and gives UTF-16. What the product's own setup wrote through the 8-bit calls (the scrambled
// installation directory, the names of its Start-menu folders and links) is in the system's ANSI code
// page (CP_ACP) and is read as that. UTF-8 and UTF-16 convert through engine/utf8_win32.h.
#include <optional>
#include <string>
#include <string_view>

// Bytes of the system code page, as an 8-bit call made or read them, to UTF-8. Every byte has a
// meaning in the code pages the family's products run on; a byte that has none (a gap of a code page)
// becomes U+FFFD, which names no file.
std::string Utf8FromSystemCodePage(std::string_view text);

// Empty when `text` is empty or does not convert.
std::wstring WideFromSystemCodePage(std::string_view text);

// `exact` is false when some character has no 8-bit form (it is then replaced, never by a look-alike).
std::string SystemCodePageFromWide(std::wstring_view text, bool& exact);
