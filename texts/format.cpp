#include "texts/format.h"

std::string FormatText(std::string_view pattern, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(pattern.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char ch = pattern[i];
        const char following = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        if (ch == '%' && (following == 's' || following == 'd') && next < args.size()) {
            out += args[next++].Text();
            ++i;
        } else if (ch == '%' && following == '%') {
            out += "%%";  // a pair, so its second half cannot start a placeholder
            ++i;
        } else {
            out += ch;
        }
    }
    return out;
}
