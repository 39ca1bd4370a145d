#pragma once
// 8-bit strings of the system code page (CP_ACP: paths, registry strings, shell names) to and from
// UTF-16. Windows only.
#include <string>
#include <string_view>

// Empty when `text` is empty or does not convert.
std::wstring WideFromSystemCodePage(std::string_view text);

// `exact` is false when some character has no 8-bit form (it is then replaced, never by a look-alike).
std::string SystemCodePageFromWide(std::wstring_view text, bool& exact);
