/*
 * Reads the TextId enum back out of a header's text, one line at a time. Lines before one starting
 * "enum class TextId" are skipped. After it, each non-blank, non-comment line must parse as an
 * enumerator, up to a line that is exactly "};". The first line that does not parse ends the read
 * with its line number. Lines are trimmed, so CR LF endings read the same as LF.
 */
#include "tools/patchkit/text_ids_header.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace patchkit {

namespace {

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

bool IsIdentifier(std::string_view s) {
    if (s.empty() || std::isdigit(static_cast<unsigned char>(s.front()))) return false;
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// `Name = N,` (the comma optional on the last line); nullopt for anything else.
std::optional<TextIdName> Enumerator(std::string_view line) {
    // Only one comma is dropped, so "A = 1,," leaves "1," as the number, and from_chars then stops
    // short of the end.
    if (!line.empty() && line.back() == ',') line.remove_suffix(1);
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    TextIdName e{std::string(Trimmed(line.substr(0, equals))), 0};
    const std::string_view number = Trimmed(line.substr(equals + 1));
    // For "Title = 12" this gives name "Title" and id 12. "-3" parses but fails id < 1, and a
    // number too big for an int sets ec, so both are rejected.
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), e.id);
    if (!IsIdentifier(e.name) || ec != std::errc() || end != number.data() + number.size() || e.id < 1)
        return std::nullopt;
    return e;
}

}  // namespace

std::optional<std::vector<TextIdName>> ParseTextIdsHeader(std::string_view header, std::string& error) {
    std::vector<TextIdName> ids;
    bool inside = false, closed = false;
    int lineNumber = 0;
    // The loop stops at the closing line, so anything after "};" is never read.
    for (std::size_t pos = 0; pos < header.size() && !closed;) {
        const std::size_t end = header.find('\n', pos);
        const std::string_view line =
            Trimmed(header.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
        pos = end == std::string_view::npos ? header.size() : end + 1;
        ++lineNumber;
        if (!inside) {
            // The line holding the enum's name must also hold its opening brace. A lone "{" line
            // after it would be read as an enumerator and rejected, because it has no '='.
            inside = line.starts_with("enum class TextId");
            continue;
        }
        if (line == "};") {
            closed = true;
            continue;
        }
        if (line.empty() || line.starts_with("//")) continue;
        std::optional<TextIdName> e = Enumerator(line);
        if (!e) {
            error = "line " + std::to_string(lineNumber) + ": expected `Name = NUMBER,` in enum class TextId";
            return std::nullopt;
        }
        ids.push_back(std::move(*e));
    }
    // These two failures carry no line number, unlike the error for a bad enumerator line.
    if (!closed) {
        error = inside ? "enum class TextId does not end" : "no enum class TextId";
        return std::nullopt;
    }
    // The sort is stable, so enumerators that share an id keep the order the header gave them.
    std::stable_sort(ids.begin(), ids.end(),
                     [](const TextIdName& a, const TextIdName& b) { return a.id < b.id; });
    return ids;
}

}  // namespace patchkit
