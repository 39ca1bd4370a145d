#pragma once
// Fonts of localized controls: which character sets a face offers (asked of GDI), the interface face
// chosen once at start-up, and the face and character set that a control's font takes per language.
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "texts/font_choice.h"
#include "texts/language.h"

// Appends the character set name of every font GDI enumerates for the face (duplicates included, in
// GDI's order). Without a desktop device context, or for a name that cannot be a face (empty, 32
// bytes or more, or with a zero byte inside), the list is left as it was.
void ListFontCharsets(std::string_view faceName, std::vector<std::string>& list);

// The same on a given device context; a null one lists nothing.
void ListFontCharsetsOn(HDC dc, std::string_view faceName, std::vector<std::string>& list);

// True when ListFontCharsets of the face yields exactly this name.
bool FontHasCharset(std::string_view faceName, std::string_view charsetName);

// Sets the interface font name once at start-up: Arial, or Tahoma where only Tahoma offers Central
// European letters.
void ChooseInterfaceFont();

// "Arial" until ChooseInterfaceFont has run.
const std::string& InterfaceFontName();

// Sets the face name to the interface font and the character set to the language's; size, weight,
// style and the rest stay as they are.
void ApplyLanguageFont(LOGFONTW& font, Language language);
void ApplyLanguageFont(LOGFONTA& font, Language language);
