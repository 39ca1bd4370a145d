#pragma once
// Texts and locales for the Windows tests that read the installer's window.
#include <windows.h>

#include <string>

#include "ui/captions.h"
#include "ui/window_win32.h"

namespace test_support {

// Text `id` of the text table in Polish, the language the window starts in on most locales.
inline std::wstring PolishText(TextId id) { return ui::AsWide(ui::Text(0, id)); }

// Whether the thread runs on a German locale, where the window starts in German instead.
inline bool GermanLocale() { return PRIMARYLANGID(LANGIDFROMLCID(GetThreadLocale())) == LANG_GERMAN; }

}  // namespace test_support
