#include "ui/captions.h"

#include "engine/catalogue.h"
#include <span>

#include "texts/codepage.h"
#include "texts/format.h"
#include "texts/text_table.h"

// Substitution happens in UTF-16: the pattern is converted with its language's table, an argument
// with the table its own bytes belong to (the caller converts paths from the system code page), so
// a Polish path stays readable in a German message. The installer's one formatter fills them.

namespace ui {

std::u16string Text(Language language, TextId id) {
    return GetInstalTextW(language, static_cast<int>(id), false);
}
std::u16string ForcedText(Language language, TextId id) {
    return GetInstalTextW(language, static_cast<int>(id), true);
}

std::u16string FormatText(Language language, TextId id, std::initializer_list<std::u16string_view> args) {
    return ::FormatText(std::u16string_view(Text(language, id)),
                        std::span<const std::u16string_view>(args.begin(), args.size()));
}

std::u16string EntryTitleText(int entry, Language language) {
    return AnsiToWideByLanguage(EntryTitle(entry, language), language, false);
}

std::u16string EntryReleaseText(int entry) {
    return AnsiToWideByLanguage(EntryReleaseName(entry), kPolish, false);
}

}  // namespace ui
