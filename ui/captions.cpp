#include "ui/captions.h"

#include "engine/catalogue.h"
#include "texts/codepage.h"
#include "texts/text_table.h"

// Substitution happens in UTF-16: the pattern is converted with its language's table, an argument
// with the table its own bytes belong to (the caller converts paths from the system code page), so
// a Polish path stays readable in a German message. The rules are the installer's formatter's:
// `%s` and `%d` are filled in order, any other `%` sequence stays, an argument is never a pattern.

namespace ui {

std::u16string Text(Language language, int id) { return GetInstalTextW(language, id, false); }
std::u16string ForcedText(Language language, int id) { return GetInstalTextW(language, id, true); }

std::u16string FormatText(Language language, int id, std::initializer_list<std::u16string_view> args) {
    const std::u16string pattern = Text(language, id);
    std::u16string out;
    out.reserve(pattern.size());
    auto next = args.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const bool placeholder = pattern[i] == u'%' && i + 1 < pattern.size() &&
                                 (pattern[i + 1] == u's' || pattern[i + 1] == u'd');
        if (placeholder && next != args.end()) {
            out += *next++;
            ++i;
        } else {
            out.push_back(pattern[i]);
        }
    }
    return out;
}

std::u16string EntryTitleText(int entry, Language language) {
    return AnsiToWideByLanguage(EntryTitle(entry, language), language, false);
}

std::u16string EntryReleaseText(int entry) {
    return AnsiToWideByLanguage(EntryReleaseName(entry), kPolish, false);
}

}  // namespace ui
