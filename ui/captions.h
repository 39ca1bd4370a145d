#pragma once
// The installer's texts as the windows show them: fetched by id in a language, placeholders
// filled, ready for a caption (UTF-16). The one place where the windows meet the text table.
#include <initializer_list>
#include <string>
#include <string_view>

#include "data/text_ids.h"
#include "texts/language.h"

namespace ui {

std::u16string Text(Language language, TextId id);
// Converted with the text's own language's code page whatever the system (the dialog caption).
std::u16string ForcedText(Language language, TextId id);
// Text `id` with its %s placeholders filled in order by `args`; an argument is never read as a
// pattern, and a placeholder without an argument is left as it stands.
std::u16string FormatText(Language language, TextId id, std::initializer_list<std::u16string_view> args);

// The product entry's title for the interface language (the first title for Polish, the second
// for every other), as UTF-16.
std::u16string EntryTitleText(int entry, Language language);
std::u16string EntryReleaseText(int entry);

// Fixed caption of lblJezyk, the same in every language.
inline constexpr std::u16string_view kLanguageChooserCaption = u"J\u0119zyk / Language / Sprache / Langue:";

}  // namespace ui
