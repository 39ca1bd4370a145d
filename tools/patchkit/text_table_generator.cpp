/*
 * Turns a line-based UTF-8 source into two generated texts. The source has "ID name NAME" lines,
 * "ID LANG \"TEXT\"" cells, "ID ru = pl" copies and '#' comments. ReadSource collects these into a
 * TextSource and stops at the first bad line. CompleteAndCheck then fills in the deferred Russian
 * copies and applies the rules that span lines. DataFileText and IdsHeaderText write both outputs
 * from ordered maps, so the output is sorted by id and then by column, whatever order the source
 * used. GenerateTextTable runs these steps in that order.
 */
#include "tools/patchkit/text_table_generator.h"

#include <array>
#include <cstdio>
#include <map>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "texts/codepage.h"
#include "texts/text_table.h"

namespace patchkit {
namespace {

struct ColumnName {
    std::string_view code;
    // Encode uses this code page to turn each code point into one byte.
    Language encoding;  // the table whose bytes the column stores
};
// Russian cells hold Polish letters that the installer transliterates, so they are Windows-1250.
constexpr std::array<ColumnName, kTextColumnCount> kColumns = {{
    {"pl", kPolish},
    {"en", kEnglish},
    {"fr", kFrench},
    {"de", kGerman},
    {"it", kItalian},
    {"es", kSpanish},
    {"ru", kPolish},
}};
// This is the index of "ru" in kColumns and must follow it. CompleteAndCheck likewise reaches
// Polish and English as columns 0 and 1.
constexpr int kRussianColumn = 6;

struct Cell {
    std::string bytes;
    std::string source;  // the text as written in the source, escapes included
};
using CellKey = std::pair<int, int>;  // id, column

struct Failure {
    std::string message;
};

// This is a linear search over the seven codes, giving the column index or nullopt.
std::optional<int> ColumnOf(std::string_view code) {
    for (int c = 0; c < kTextColumnCount; ++c) {
        if (kColumns[static_cast<std::size_t>(c)].code == code) return c;
    }
    return std::nullopt;
}

// Escapes become single bytes, so "Tak\\r\\n" gives "Tak" plus CR LF. A backslash at the very end
// reads next as '\0' and fails as an unknown escape. The loop only advances i itself for escapes,
// so it relies on NextUtf8CodePoint to step i past each sequence.
std::variant<std::string, Failure> Encode(std::string_view written, Language encoding) {
    std::string bytes;
    for (std::size_t i = 0; i < written.size();) {
        if (written[i] == '\\') {
            const char next = i + 1 < written.size() ? written[i + 1] : '\0';
            if (next == 'r')
                bytes += '\r';
            else if (next == 'n')
                bytes += '\n';
            else if (next == '\\')
                bytes += '\\';
            else
                return Failure{"unknown escape (only \\r, \\n and \\\\ are known)"};
            i += 2;
            continue;
        }
        const std::optional<char32_t> cp = NextUtf8CodePoint(written, i);
        if (!cp) return Failure{"text is not valid UTF-8"};
        // Raw tabs and CRs inside the quotes are rejected here, since 0x09 and 0x0D are below
        // 0x20.
        if (*cp < 0x20 || *cp == 0x7F) return Failure{"control character in text (write \\r or \\n)"};
        const std::optional<unsigned char> b = ByteForCodePoint(*cp, encoding);
        if (!b) {
            char hex[16];
            // For example, code point 0x3B1 is reported as "U+03B1".
            std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(*cp));
            return Failure{std::string(hex) + " has no byte in the column's code page"};
        }
        bytes += static_cast<char>(*b);
    }
    return bytes;
}

// Trimming a trailing CR lets CR LF sources read the same as LF sources.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The leading blanks before the word are dropped, but the rest keeps the blank that follows it. So
// "  12 pl \"x\"" yields "12" with rest " pl \"x\"".
std::string_view NextWord(std::string_view& rest) {
    rest = Trim(rest);
    const std::size_t end = rest.find_first_of(" \t");
    std::string_view word = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
    return word;
}

// A C++ identifier that starts with a capital letter, as the enumerators are written.
bool IsName(std::string_view word) {
    if (word.empty() || word.front() < 'A' || word.front() > 'Z') return false;
    for (char ch : word) {
        const bool letter = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
        if (!letter && !(ch >= '0' && ch <= '9') && ch != '_') return false;
    }
    return true;
}

std::optional<int> ParseId(std::string_view word) {
    // At most three digits are read, so "007" is accepted as 7. Anything outside 1..kTextIdCount
    // is rejected.
    if (word.empty() || word.size() > 3) return std::nullopt;
    int id = 0;
    for (char ch : word) {
        if (ch < '0' || ch > '9') return std::nullopt;
        id = id * 10 + (ch - '0');
    }
    if (id < 1 || id > kTextIdCount) return std::nullopt;
    return id;
}

// %s and %d in order: what the callers substitute, so every column must agree on it.
std::string Placeholders(std::string_view bytes) {
    std::string found;
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
        // Pre-incrementing i skips the letter just taken. So "%s of %d" yields "sd", and two
        // columns agree only if they have the same kinds in the same order.
        if (bytes[i] == '%' && (bytes[i + 1] == 's' || bytes[i + 1] == 'd')) found += bytes[++i];
    }
    return found;
}

void AppendLiteral(std::string& out, std::string_view bytes) {
    out += '"';
    bool lastWasHex = false;
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        const bool hexDigit = (b >= '0' && b <= '9') || (b >= 'a' && b <= 'f') || (b >= 'A' && b <= 'F');
        // For example, byte 0xB9 followed by 'a' is written as "\xB9" "a". This works because
        // adjacent literals concatenate.
        if (lastWasHex && hexDigit) out += "\" \"";  // a hex escape would swallow the digit
        lastWasHex = false;
        if (ch == '"')
            out += "\\\"";
        else if (ch == '\\')
            out += "\\\\";
        else if (ch == '\r')
            out += "\\r";
        else if (ch == '\n')
            out += "\\n";
        else if (b >= 0x20 && b < 0x7F)
            out += ch;
        else {
            char hex[8];
            // Only bytes outside printable ASCII reach this branch. They are written as two
            // uppercase hex digits.
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
            lastWasHex = true;
        }
    }
    out += '"';
}

// What the source says, read line by line.
struct TextSource {
    // The key is (id, column). Polish is column 0 and English column 1, which later steps rely on.
    std::map<CellKey, Cell> cells;
    // "ru = pl" lines are kept here until the whole source is read, because the Polish cell may
    // come later.
    std::vector<std::pair<int, int>> russianCopies;  // id, line
    std::map<int, std::string> names;                // id -> name
    // Keeping one line per name is what lets a name be used by only one id.
    std::map<std::string, int> nameLines;            // name -> the line that gave it
    // Only the first cell line of each id is kept, because emplace leaves an existing entry alone.
    // The missing-name error points there.
    std::map<int, int> firstCellLines;               // id -> its first cell's line
};

// "ID name NAME": "" or what is wrong with it.
std::string NameLine(int id, std::string_view rest, int lineNumber, TextSource& texts) {
    const std::string_view name = NextWord(rest);
    if (!IsName(name) || !Trim(rest).empty())
        return "expected one name, a capital letter then letters, digits or _";
    // The name is checked before the id. If a line both reuses a name and names an id twice, the
    // name error is the one reported.
    if (!texts.nameLines.emplace(std::string(name), lineNumber).second) return "name given to two ids";
    if (!texts.names.emplace(id, std::string(name)).second) return "id named twice";
    return "";
}

// "ID LANG "TEXT"" or "ID ru = pl": "" or what is wrong with it.
std::string CellLine(int id, std::string_view code, std::string_view rest, int lineNumber,
                     TextSource& texts) {
    // The line is recorded before the language is checked, but an unknown language returns an
    // error anyway.
    texts.firstCellLines.emplace(id, lineNumber);
    const std::optional<int> column = ColumnOf(code);
    if (!column) return "unknown language '" + std::string(code) + "'";
    rest = Trim(rest);
    // Only this exact text after the code counts as a copy. Anything else on a ru line is read as
    // a quoted text.
    if (*column == kRussianColumn && rest == "= pl") {
        texts.russianCopies.emplace_back(id, lineNumber);
        return "";
    }
    const std::size_t open = rest.find('"');
    const std::size_t close = rest.rfind('"');
    // The quotes must be the first and last characters, so inner quotes pass through: "say "hi""
    // gives say "hi". An empty rest fails, because find returns npos rather than 0.
    if (open != 0 || close == open || close != rest.size() - 1) return "expected the text in double quotes";
    const std::string_view written = rest.substr(1, close - 1);
    auto encoded = Encode(written, kColumns[static_cast<std::size_t>(*column)].encoding);
    if (auto* failure = std::get_if<Failure>(&encoded)) return failure->message;
    // The written text is kept as is, escapes included, for the comment beside the cell in the
    // data file.
    if (!texts.cells.emplace(CellKey{id, *column}, Cell{std::get<std::string>(encoded), std::string(written)})
             .second)
        return "cell given twice";
    return "";
}

// Every line of the source; "" or "line N: what is wrong".
std::string ReadSource(std::string_view source, TextSource& texts) {
    int lineNumber = 0;
    while (!source.empty()) {
        const std::size_t end = source.find('\n');
        std::string_view rest = Trim(source.substr(0, end));
        source = end == std::string_view::npos ? std::string_view{} : source.substr(end + 1);
        ++lineNumber;
        // A '#' counts as a comment only when it is the first character after trimming.
        if (rest.empty() || rest.front() == '#') continue;
        const std::optional<int> id = ParseId(NextWord(rest));
        // The second word is read only after a valid id, so a bad id is reported without looking
        // further.
        const std::string_view code = id ? NextWord(rest) : std::string_view{};
        const std::string fault = !id              ? "expected an id 1.." + std::to_string(kTextIdCount)
                                  : code == "name" ? NameLine(*id, rest, lineNumber, texts)
                                                   : CellLine(*id, code, rest, lineNumber, texts);
        if (!fault.empty()) return "line " + std::to_string(lineNumber) + ": " + fault;
    }
    return "";
}

// The Russian copies filled in, then the rules across lines: every column carries the English text's
// placeholders, and every id with a cell has a name. "" or what is wrong.
std::string CompleteAndCheck(TextSource& texts) {
    for (const auto& [id, line] : texts.russianCopies) {
        // The copy takes whatever is in the Polish cell, and it fails if the id has no Polish cell
        // at all.
        const auto polish = texts.cells.find({id, 0});
        if (polish == texts.cells.end())
            return "line " + std::to_string(line) + ": 'ru = pl' needs the Polish cell of the id";
        // An explicit ru cell plus a "ru = pl" line for the same id is reported as a duplicate
        // here.
        if (!texts.cells.emplace(CellKey{id, kRussianColumn}, polish->second).second)
            return "line " + std::to_string(line) + ": cell given twice";
    }
    for (const auto& [key, cell] : texts.cells) {
        // Ids without an English cell skip the placeholder check entirely. The English cell is
        // also compared with itself, which always matches.
        const auto english = texts.cells.find({key.first, 1});
        if (english != texts.cells.end() && Placeholders(cell.bytes) != Placeholders(english->second.bytes))
            return "id " + std::to_string(key.first) + " " +
                   std::string(kColumns[static_cast<std::size_t>(key.second)].code) +
                   ": placeholders differ from the English text";
    }
    // Every text the installer shows is fetched by name, so a cell without one could never be shown.
    for (const auto& [id, line] : texts.firstCellLines)
        if (!texts.names.contains(id))
            return "line " + std::to_string(line) + ": id " + std::to_string(id) + " has no name line";
    return "";
}

// Each map entry becomes one brace-enclosed initializer line, so the data file is meant to be
// included inside an array initializer.
std::string DataFileText(const std::map<CellKey, Cell>& cells, std::string_view sourceName) {
    std::string out = "// Generated by `patchkit texts` from " + std::string(sourceName) +
                      " (beside this file); not edited by hand.\n// {id, column, bytes in the column's code "
                      "page},  // source text\n";
    for (const auto& [key, cell] : cells) {
        out += "{" + std::to_string(key.first) + ", " + std::to_string(key.second) + ", ";
        AppendLiteral(out, cell.bytes);
        // Quoted, so that a text ending in a backslash cannot continue the comment onto the next line.
        out += "},  // \"" + cell.source + "\"\n";
    }
    return out;
}

std::string IdsHeaderText(const std::map<int, std::string>& names, std::string_view sourceName) {
    std::string ids = "// Generated by `patchkit texts` from " + std::string(sourceName) +
                      " (beside this file); not edited by hand.\n"
                      "// The names of the installer's text ids, as GetInstalText takes them.\n"
                      "#pragma once\n\nenum class TextId : int {\n";
    // The names map is ordered by id, so the enumerators come out in ascending id order.
    for (const auto& [id, name] : names) ids += "    " + name + " = " + std::to_string(id) + ",\n";
    ids += "};\n";
    return ids;
}

}  // namespace

GeneratedTextTable GenerateTextTable(std::string_view source, std::string_view sourceName) {
    TextSource texts;
    std::string error = ReadSource(source, texts);
    if (error.empty()) error = CompleteAndCheck(texts);
    // When there is an error, both outputs stay empty. The caller can test error alone.
    if (!error.empty()) return {{}, {}, error};
    return {DataFileText(texts.cells, sourceName), IdsHeaderText(texts.names, sourceName), {}};
}

}  // namespace patchkit
