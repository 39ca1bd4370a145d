/*
 * Rewrites one entry's name, pieces and sizes lines in a description's text and copies every other
 * line byte for byte. WithEntryLines first renders the new values, then walks the text line by
 * line and tracks the entry block by the number after the last `entry` key it has seen. FirstWord
 * picks each line's key, and Field rebuilds a replaced line with its old indent and line ending.
 */
#include "tools/patchkit/family_edit.h"

namespace patchkit {

namespace {

std::string_view FirstWord(std::string_view line) {
    std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) return {};
    std::size_t end = line.find_first_of(" \t\r", start);
    return line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

std::string Field(std::string_view line, const std::string& key, const std::string& value) {
    std::size_t indent = line.find_first_not_of(" \t");
    const bool crlf = !line.empty() && line.back() == '\r';
    return std::string(line.substr(0, indent)) + key + " " + value + (crlf ? "\r" : "");
}

}  // namespace

std::optional<std::string> WithEntryLines(std::string_view text, const FamilyEntry& edited,
                                          std::string& error) {
    // Only known releases are written, as release=size separated by blanks: sizes {0, 1200, 1350,
    // 0, ...} give "2=1200 3=1350".
    std::string sizes, pieces = edited.pieceNames[0];
    for (int r = 1; r <= kReleaseCount; ++r)
        if (edited.Knows(r))
            sizes +=
                (sizes.empty() ? "" : " ") + std::to_string(r) + "=" + std::to_string(edited.sizes[r - 1]);
    if (!edited.pieceNames[1].empty()) pieces += " " + edited.pieceNames[1];

    std::string out;
    int entry = 0;
    int replaced = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t end = text.find('\n', pos);
        std::string_view line =
            text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        pos = end == std::string_view::npos ? text.size() : end + 1;
        const std::string_view key = FirstWord(line);
        // A block runs from its entry line to the next one, so comment lines between entries
        // belong to the block above.
        if (key == "entry")
            entry = std::atoi(std::string(FirstWord(line.substr(line.find("entry") + 5))).c_str());
        std::string kept(line);
        if (entry == edited.index) {
            if (key == "name") kept = Field(line, "name", edited.releaseName), ++replaced;
            if (key == "pieces") kept = Field(line, "pieces", pieces), ++replaced;
            if (key == "sizes") kept = Field(line, "sizes", sizes), ++replaced;
        }
        out += kept;
        // A last line with no '\n' gets none, so the text's ending is kept.
        if (end != std::string_view::npos) out += '\n';
    }
    // Counting replacements rejects both a missing line and a repeated one: two sizes lines in the
    // block give 4.
    if (replaced != 3) {
        error = "the description's entry " + std::to_string(edited.index) +
                " does not have one name, pieces and sizes line each";
        return std::nullopt;
    }
    return out;
}

}  // namespace patchkit
