/*
 * Reads the catalogue back from its C source text with a small recursive-descent parser. Reader
 * finds the initialiser of a named declaration, skipping comments and string literals. It turns
 * that initialiser into a tree of Nodes: braced lists, strings with their escapes undone, and
 * integers. ParseCatalogueText parses kSampleTables and kCatalogue, checks the tables with
 * SampleTables and each row with ReadRow, then copies each referenced table into its row.
 * CatalogueInUse flattens the parsed data into the engine's entry and table arrays and installs
 * them for as long as it lives.
 */
#include "tools/patchkit/catalogue_text.h"

#include <cctype>
#include <cstdlib>
#include <algorithm>

namespace patchkit {

namespace {

// A C initialiser as the catalogue file writes it: braced lists of string literals and integers.
struct Node {
    // Only the field that matches kind is meaningful: text for a string, number for a number,
    // items for a list.
    enum class Kind { List, String, Number } kind = Kind::Number;
    std::string text;
    std::int64_t number = 0;
    std::vector<Node> items;
};

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    // Moves past the `name ... =` of the first declaration of `name`; false when there is none.
    bool SeekDeclaration(std::string_view name) {
        // SkipBlank passes over comments, and string literals are skipped whole, so a name that
        // appears inside either is never taken for the declaration.
        while (SkipBlank(), pos_ < text_.size()) {
            if (IsNameStart(text_[pos_])) {
                std::size_t start = pos_;
                while (pos_ < text_.size() && (std::isalnum(Byte(pos_)) || text_[pos_] == '_')) ++pos_;
                // Any other identifier is consumed in full, so a longer name that merely begins
                // with name does not match.
                if (text_.substr(start, pos_ - start) != name) continue;
                while (pos_ < text_.size() && text_[pos_] != '=' && text_[pos_] != ';') ++pos_;
                // The scan stops at ';' as well as '=', so a declaration without an initialiser is
                // passed over and the search continues.
                if (pos_ < text_.size() && text_[pos_] == '=') {
                    ++pos_;
                    return true;
                }
            } else if (text_[pos_] == '"') {
                Node ignored;
                if (!String(ignored)) return false;
            } else {
                ++pos_;
            }
        }
        return false;
    }

    bool Value(Node& node, int depth = 0) {
        SkipBlank();
        // The depth limit bounds the recursion, so deeply nested input fails rather than using up
        // the stack. The catalogue's rows, titles and samples need only three levels.
        if (pos_ >= text_.size() || depth > 8) return Fail("unexpected end");
        if (text_[pos_] == '{') {
            ++pos_;
            node.kind = Node::Kind::List;
            for (;;) {
                SkipBlank();
                if (pos_ < text_.size() && text_[pos_] == '}') {
                    ++pos_;
                    return true;
                }
                node.items.emplace_back();
                if (!Value(node.items.back(), depth + 1)) return false;
                SkipBlank();
                // The '}' test comes before each item, so a trailing comma before the closing
                // brace is accepted, as C allows.
                if (pos_ < text_.size() && text_[pos_] == ',') {
                    ++pos_;
                } else if (pos_ >= text_.size() || text_[pos_] != '}') {
                    return Fail("expected ',' or '}'");
                }
            }
        }
        // Anything that is neither a list nor a string is parsed as a number, and that fails when
        // no digits follow.
        if (text_[pos_] == '"') return String(node);
        return Number(node);
    }

    const std::string& error() const { return error_; }
    // Counts the newlines before the current position, so each error names the 1-based line where
    // parsing stopped.
    int line() const {
        int line = 1;
        for (std::size_t i = 0; i < pos_ && i < text_.size(); ++i) line += text_[i] == '\n';
        return line;
    }

private:
    static bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
    unsigned char Byte(std::size_t i) const { return static_cast<unsigned char>(text_[i]); }

    bool Fail(const std::string& what) {
        // Only the first failure is kept, so the outer levels that fail in turn do not overwrite
        // the real cause.
        if (error_.empty()) error_ = "line " + std::to_string(line()) + ": " + what;
        return false;
    }

    void SkipBlank() {
        while (pos_ < text_.size()) {
            if (std::isspace(Byte(pos_))) {
                ++pos_;
            } else if (text_.substr(pos_, 2) == "//") {
                while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
            } else if (text_.substr(pos_, 2) == "/*") {
                // An unterminated block comment consumes the rest of the text, so the caller then
                // meets the end of input.
                std::size_t end = text_.find("*/", pos_ + 2);
                pos_ = end == std::string_view::npos ? text_.size() : end + 2;
            } else {
                return;
            }
        }
    }

    bool String(Node& node) {
        node.kind = Node::Kind::String;
        ++pos_;  // the opening quote
        while (pos_ < text_.size() && text_[pos_] != '"') {
            char c = text_[pos_++];
            // Strings may not span lines, so a missing closing quote is reported on its own line
            // instead of swallowing the rest of the file.
            if (c == '\n') return Fail("a string runs past the end of its line");
            if (c != '\\') {
                node.text += c;
                continue;
            }
            // A backslash as the very last character leaves the loop and is reported as a string
            // with no closing quote.
            if (pos_ >= text_.size()) break;
            char e = text_[pos_++];
            // Reads up to three octal digits, matching CStringBody's three-digit escapes. Three
            // digits can reach 0777, so values above 0xFF are refused; for example \101 is 65.
            if (e >= '0' && e <= '7') {
                unsigned value = static_cast<unsigned>(e - '0');
                for (int k = 0; k < 2 && pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '7'; ++k)
                    value = value * 8 + static_cast<unsigned>(text_[pos_++] - '0');
                if (value > 0xFF) return Fail("octal escape above \\377");
                node.text += static_cast<char>(value);
            } else if (e == 'n') {
                node.text += '\n';
            } else if (e == 't') {
                node.text += '\t';
            } else if (e == '\\' || e == '"' || e == '\'') {
                node.text += e;
            } else {
                return Fail(std::string("unknown escape \\") + e);
            }
        }
        if (pos_ >= text_.size()) return Fail("a string has no closing quote");
        ++pos_;
        return true;
    }

    bool Number(Node& node) {
        node.kind = Node::Kind::Number;
        // Only a leading minus is accepted, which is how a missing table is written: -1.
        const bool negative = text_[pos_] == '-';
        if (negative) ++pos_;
        int base = 10;
        if (text_.substr(pos_, 2) == "0x" || text_.substr(pos_, 2) == "0X") {
            base = 16;
            pos_ += 2;
        }
        std::size_t start = pos_;
        // In base 10 only decimal digits are taken, in base 16 any hex digit.
        while (pos_ < text_.size() && std::isxdigit(Byte(pos_)) && (base == 16 || std::isdigit(Byte(pos_))))
            ++pos_;
        if (pos_ == start || pos_ - start > 12) return Fail("expected a number");
        const std::string digits(text_.substr(start, pos_ - start));
        // At most 12 digits keeps strtoll well clear of overflow, since 12 hex digits stay below
        // 2^48. Unsigned suffixes such as a trailing 'u' are then skipped.
        node.number = std::strtoll(digits.c_str(), nullptr, base) * (negative ? -1 : 1);
        while (pos_ < text_.size() && (text_[pos_] == 'u' || text_[pos_] == 'U')) ++pos_;
        return true;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::string error_;
};

bool IsList(const Node& n, std::size_t size) { return n.kind == Node::Kind::List && n.items.size() == size; }
bool IsString(const Node& n) { return n.kind == Node::Kind::String; }
bool IsNumberIn(const Node& n, std::int64_t lo, std::int64_t hi) {
    return n.kind == Node::Kind::Number && n.number >= lo && n.number <= hi;
}

// The sample tables: a list of tables of kSamplesPerRelease {offset, value} pairs.
std::optional<std::vector<std::vector<ReleaseSample>>> SampleTables(const Node& list, std::string& error) {
    std::vector<std::vector<ReleaseSample>> tables;
    if (list.kind != Node::Kind::List) {
        error = "kSampleTables is not a list";
        return std::nullopt;
    }
    for (const Node& t : list.items) {
        const std::string where = "sample table " + std::to_string(tables.size());
        // Each table must hold exactly kSamplesPerRelease samples, because CatalogueInUse copies
        // exactly that many from each.
        if (!IsList(t, kSamplesPerRelease)) {
            error = where + " does not hold " + std::to_string(kSamplesPerRelease) + " samples";
            return std::nullopt;
        }
        std::vector<ReleaseSample>& table = tables.emplace_back();
        for (const Node& s : t.items) {
            // Offsets must fit 32 bits and values a single byte, so the casts below lose nothing.
            if (!IsList(s, 2) || !IsNumberIn(s.items[0], 0, 0xFFFFFFFF) || !IsNumberIn(s.items[1], 0, 0xFF)) {
                error = where + " holds a sample that is not {offset, byte}";
                return std::nullopt;
            }
            table.push_back({static_cast<std::uint32_t>(s.items[0].number),
                             static_cast<std::uint8_t>(s.items[1].number)});
        }
    }
    return tables;
}

// "" when the node is a catalogue row; fills `row`, with the table indices in `tableIndex`.
std::string ReadRow(const Node& n, CatalogueRow& row, std::array<std::int64_t, kReleaseCount>& tableIndex) {
    // Requires eight columns, in the order CatalogueText writes them.
    if (!IsList(n, 8))
        return "is not {titles, release name, file name, pieces, current, sizes, crcs, tables}";
    const Node& titles = n.items[0];
    const Node& pieces = n.items[3];
    if (!IsList(titles, 2) || !IsString(titles.items[0]) || !IsString(titles.items[1])) return "titles";
    if (!IsString(n.items[1]) || !IsString(n.items[2])) return "release name or file name";
    if (!IsList(pieces, kPiecesPerEntry) || !IsString(pieces.items[0]) || !IsString(pieces.items[1]))
        return "piece names";
    // The current release must name one of the kReleaseCount releases, counting from 1.
    if (!IsNumberIn(n.items[4], 1, kReleaseCount)) return "current release";
    for (int column = 5; column <= 7; ++column)
        if (!IsList(n.items[column], kReleaseCount)) return "a per-release column";
    row.titles = {titles.items[0].text, titles.items[1].text};
    row.releaseName = n.items[1].text;
    row.fileName = n.items[2].text;
    row.pieceNames = {pieces.items[0].text, pieces.items[1].text};
    row.currentRelease = static_cast<std::int32_t>(n.items[4].number);
    for (int r = 0; r < kReleaseCount; ++r) {
        const Node& size = n.items[5].items[r];
        const Node& crc = n.items[6].items[r];
        const Node& table = n.items[7].items[r];
        if (!IsNumberIn(size, 0, 0x7FFFFFFF)) return "size of release " + std::to_string(r + 1);
        if (!IsNumberIn(crc, 0, 0xFFFFFFFF)) return "CRC-32 of release " + std::to_string(r + 1);
        // A table index is -1 for none, or at most 0x7FFF so that it fits the engine's 16-bit
        // index; whether that table exists is checked by the caller.
        if (!IsNumberIn(table, -1, 0x7FFF)) return "sample table of release " + std::to_string(r + 1);
        row.sizes[r] = static_cast<std::int32_t>(size.number);
        row.crcs[r] = static_cast<std::uint32_t>(crc.number);
        tableIndex[r] = table.number;
    }
    return "";
}

}  // namespace

std::optional<CatalogueData> ParseCatalogueText(std::string_view text, std::string& error) {
    Node rows, tables;
    // Each declaration is searched for with a fresh Reader starting at the top, so the two may
    // appear in either order.
    for (auto [name, node] : {std::pair{"kCatalogue", &rows}, std::pair{"kSampleTables", &tables}}) {
        Reader reader(text);
        if (!reader.SeekDeclaration(name)) {
            error = std::string("no ") + name + " in the catalogue";
            return std::nullopt;
        }
        if (!reader.Value(*node)) {
            error = std::string(name) + ": " + reader.error();
            return std::nullopt;
        }
    }
    // Tables are checked first because rows refer to them by index.
    std::optional<std::vector<std::vector<ReleaseSample>>> samples = SampleTables(tables, error);
    if (!samples) return std::nullopt;
    // Exactly kEntryCount rows are required; entry numbers come from position, so the first row is
    // entry 1.
    if (!IsList(rows, kEntryCount)) {
        error = "the catalogue has " + std::to_string(rows.items.size()) + " entries, not " +
                std::to_string(kEntryCount);
        return std::nullopt;
    }
    CatalogueData data;
    for (const Node& n : rows.items) {
        const int entry = static_cast<int>(data.rows.size()) + 1;
        CatalogueRow& row = data.rows.emplace_back();
        std::array<std::int64_t, kReleaseCount> tableIndex{};
        if (std::string fault = ReadRow(n, row, tableIndex); !fault.empty()) {
            error = "entry " + std::to_string(entry) + ": " + fault;
            return std::nullopt;
        }
        for (int r = 0; r < kReleaseCount; ++r) {
            if (tableIndex[r] < 0) continue;
            if (tableIndex[r] >= static_cast<std::int64_t>(samples->size())) {
                error = "entry " + std::to_string(entry) + " release " + std::to_string(r + 1) +
                        ": sample table " + std::to_string(tableIndex[r]) + " does not exist";
                return std::nullopt;
            }
            // The referenced table is copied into the row, so two rows may name the same index and
            // each gets its own copy.
            row.samples[r] = (*samples)[static_cast<std::size_t>(tableIndex[r])];
        }
    }
    return data;
}

CatalogueInUse::CatalogueInUse(CatalogueData data) : data_(std::move(data)) {
    // A first pass counts the non-empty tables, so the flat array can be allocated once.
    std::size_t tableCount = 0;
    for (const CatalogueRow& row : data_.rows)
        for (const std::vector<ReleaseSample>& table : row.samples) tableCount += !table.empty();
    tables_ = std::make_unique<ReleaseSample[][kSamplesPerRelease]>(tableCount);
    int next = 0;
    entries_.resize(data_.rows.size());
    for (std::size_t e = 0; e < data_.rows.size(); ++e) {
        const CatalogueRow& row = data_.rows[e];
        CatalogueEntry& out = entries_[e];
        // The engine entries hold pointers into data_'s strings. data_ is not modified after
        // construction, and copying is deleted (so no implicit move exists), which keeps those
        // pointers valid for the object's whole life.
        out.titles[0] = row.titles[0].c_str();
        out.titles[1] = row.titles[1].c_str();
        out.releaseName = row.releaseName.c_str();
        out.fileName = row.fileName.c_str();
        for (int k = 0; k < kPiecesPerEntry; ++k) out.pieceNames[k] = row.pieceNames[k].c_str();
        out.currentRelease = row.currentRelease;
        for (int r = 0; r < kReleaseCount; ++r) {
            out.sizes[r] = row.sizes[r];
            out.crcs[r] = row.crcs[r];
            out.sampleTables[r] = -1;
            if (row.samples[r].empty()) continue;
            // The parser and the writers keep every table at kSamplesPerRelease samples.
            std::copy_n(row.samples[r].begin(), kSamplesPerRelease, tables_[next]);
            // Tables are renumbered in row order, so these indices can differ from the ones in the
            // parsed text.
            out.sampleTables[r] = static_cast<std::int16_t>(next++);
        }
    }
    view_ = {entries_.data(), tables_.get(), next};
    // The installed view points into this object's members, which is why the destructor withdraws
    // it by passing nullptr.
    UseCatalogueTables(&view_);
}

CatalogueInUse::~CatalogueInUse() { UseCatalogueTables(nullptr); }

}  // namespace patchkit
