/*
 * Implements both FormatText forms with one template scan, so the 8-bit and UTF-16 forms share the
 * same placeholder rules; each form only says how argument i becomes text.
 */
#include "texts/format.h"

namespace {

// The one scan behind both forms; `argument(i)` gives argument i's text.
template <typename Char, typename Argument>
std::basic_string<Char> Substitute(std::basic_string_view<Char> pattern, std::size_t count,
                                   Argument argument) {
    std::basic_string<Char> out;
    out.reserve(pattern.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const Char ch = pattern[i];
        const Char following = i + 1 < pattern.size() ? pattern[i + 1] : Char{};
        // Only the next unused argument is taken, and once next reaches count a `%s` or `%d` is
        // copied as written. For "%d%%s" with 7, the result is "7%%s".
        if (ch == Char{'%'} && (following == Char{'s'} || following == Char{'d'}) && next < count) {
            out += argument(next++);
            ++i;
        } else if (ch == Char{'%'} && following == Char{'%'}) {
            out += pattern.substr(i, 2);  // a pair, so its second half cannot start a placeholder
            ++i;
        } else {
            out += ch;
        }
    }
    return out;
}

}  // namespace

std::string FormatText(std::string_view pattern, std::span<const FormatArg> args) {
    return Substitute(pattern, args.size(), [args](std::size_t i) { return args[i].Text(); });
}

std::u16string FormatText(std::u16string_view pattern, std::span<const std::u16string_view> args) {
    return Substitute(pattern, args.size(), [args](std::size_t i) { return args[i]; });
}
