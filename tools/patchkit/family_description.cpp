/*
 * Reads and checks a text description of a file family, where an "entry INDEX KIND FILENAME" line
 * opens an entry and the field lines after it (pl, en, name, pieces, sizes) fill in that latest
 * entry. ParseFamilyDescription walks the lines and hands each to EntryLine or FieldLine. An entry
 * is checked as a whole by FinishedEntryFault only when the next entry line or the end of text
 * arrives, because rules such as the piece count need every field. Sets of file and piece names
 * carried across entries reject duplicates, and DescriptionFault applies the same checks to a
 * description already in memory.
 */
#include "tools/patchkit/family_description.h"

#include <cctype>
#include <charconv>
#include <set>

#include "texts/codepage.h"
#include "tools/patchkit/file_checks.h"

namespace patchkit {

namespace {

// 16 << 20 is 16 MiB, the most ReadFileText is allowed to read.
constexpr std::uint64_t kLargestDescription = 16u << 20;

struct KindName {
    FileKind kind;
    const char* name;
};
constexpr KindName kKindNames[] = {
    {FileKind::Executable, "executable"},     {FileKind::HelpFile, "help"},
    {FileKind::Template, "template"},         {FileKind::Bitmap, "bitmap"},
    {FileKind::DictionaryData, "dictionary"},
};

// Splits on spaces and tabs only, so runs of separators give no empty words: "a\t b" gives {"a",
// "b"}.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The leading-digit test rejects signs such as "-1" or "+1", and the end test rejects trailing
// text such as "12x"; an out-of-range value fails through the error code.
template <typename T>
bool ParseNumber(std::string_view text, T& value) {
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text.front()))) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// "4.2.1" gives three parts; "4..2" or "4." gives an empty part and fails. Each part has at most 9
// digits.
bool IsDottedReleaseName(std::string_view name) {
    int components = 0;
    std::size_t start = 0;
    for (;;) {
        std::size_t dot = name.find('.', start);
        std::string_view part = name.substr(start, dot == std::string_view::npos ? name.npos : dot - start);
        if (part.empty() || part.size() > 9) return false;
        for (char c : part)
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        ++components;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return components >= 1 && components <= 4;
}

// Besides spaces, control and non-ASCII bytes, this rejects the characters Windows forbids in file
// names.
bool IsFileName(std::string_view name) {
    if (name.empty() || name.size() > 16 || name == "." || name == "..") return false;
    for (char c : name) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7F || std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos)
            return false;
    }
    return true;
}

bool IsPieceName(std::string_view name) {
    if (name.empty() || name.size() > 15) return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// The checks that need the whole entry; "" when it is sound.
std::string EntryFault(const FamilyEntry& e) {
    if (e.fileName.empty()) return "has no file name";
    if (!IsFileName(e.fileName)) return "has a file name that is not 1..16 printable characters";
    if (!e.releaseName.empty() && !IsDottedReleaseName(e.releaseName))
        return "has a release name (" + e.releaseName + ") that is not 1..4 dotted numbers, like 4.2.1";
    for (const std::string& p : e.pieceNames)
        if (!p.empty() && !IsPieceName(p))
            return "has a piece name (" + p + ") that is not 1..15 upper-case letters and digits";
    // Syntax checks come first so that a malformed name is reported as such rather than as
    // missing.
    if (e.titles[0].empty() || e.titles[1].empty()) return "needs both titles (pl and en)";
    if (e.releaseName.empty()) return "has no release name (name)";
    if (e.pieceNames[0].empty()) return "has no pieces";
    int current = e.CurrentRelease();
    if (current == 0) return "knows no release (sizes)";
    // The current release's size decides the piece count: a size above kPieceLimit needs a second
    // piece name, and one at or below it must have none.
    bool twoPieces = e.sizes[current - 1] > kPieceLimit;
    if (twoPieces && e.pieceNames[1].empty())
        return "needs two pieces: its current release is larger than " + std::to_string(kPieceLimit) +
               " bytes";
    if (!twoPieces && !e.pieceNames[1].empty()) return "needs one piece only: its current release fits one";
    return "";
}

}  // namespace

// Scans from the highest release down, so the result is the newest release the entry knows, or 0
// when it knows none.
int FamilyEntry::CurrentRelease() const {
    for (int r = kReleaseCount; r >= 1; --r)
        if (Knows(r)) return r;
    return 0;
}

const char* FileKindName(FileKind kind) {
    for (const KindName& k : kKindNames)
        if (k.kind == kind) return k.name;
    // Kinds missing from kKindNames give "?".
    return "?";
}

// Any invalid UTF-8, control character, DEL or code point without a byte in kPolish makes the
// whole result nullopt. Empty input gives an empty string, which FieldLine rejects.
std::optional<std::string> Utf8ToWindows1250(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        std::optional<char32_t> cp = NextUtf8CodePoint(utf8, i);
        // Titles are one line of text: no control characters.
        if (!cp || *cp < 0x20 || *cp == 0x7F) return std::nullopt;
        std::optional<unsigned char> byte = ByteForCodePoint(*cp, kPolish);
        if (!byte) return std::nullopt;
        out.push_back(static_cast<char>(*byte));
    }
    return out;
}

namespace {

// "entry INDEX KIND FILENAME": the new entry appended, or what is wrong with the line.
std::string EntryLine(const std::vector<std::string_view>& words, FamilyDescription& family,
                      std::set<std::string>& fileNames) {
    FamilyEntry e;
    if (words.size() != 4) return "expected: entry INDEX KIND FILENAME";
    const int expected = static_cast<int>(family.entries.size()) + 1;
    // The index must be exactly one more than the count so far, so with 3 entries read the next
    // must be 4.
    if (!ParseNumber(words[1], e.index) || e.index != expected)
        return "entries are numbered 1.." + std::to_string(kEntryCount) + " in order; expected " +
               std::to_string(expected);
    // This is reached only when the index is in sequence, so it fires on entry kEntryCount + 1.
    if (e.index > kEntryCount) return "more than " + std::to_string(kEntryCount) + " entries";
    bool known = false;
    for (const KindName& k : kKindNames) {
        if (words[2] == k.name) {
            e.kind = k.kind;
            known = true;
        }
    }
    if (!known) return "unknown kind '" + std::string(words[2]) + "'";
    if (!IsFileName(words[3]))
        return "file name '" + std::string(words[3]) +
               "' must be 1..16 printable characters without path separators";
    e.fileName = std::string(words[3]);
    // Names are compared byte for byte, so names that differ only in case count as distinct.
    if (!fileNames.insert(e.fileName).second) return "file name " + e.fileName + " is used twice";
    // The entry is appended before its fields are read, because FieldLine writes into
    // family.entries.back().
    family.entries.push_back(e);
    return "";
}

// "sizes RELEASE=SIZE ...": the sizes set in `e`, or what is wrong with the line.
std::string SizesLine(const std::vector<std::string_view>& words, FamilyEntry& e) {
    if (words.size() < 2) return "expected RELEASE=SIZE ...";
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::size_t eq = words[i].find('=');
        int release = 0;
        std::int32_t size = 0;
        // "2=1000" gives release 2 and size 1000, stored in sizes[1]. ParseNumber's leading-digit
        // rule already rejects negative sizes.
        if (eq == std::string_view::npos || !ParseNumber(words[i].substr(0, eq), release) ||
            !ParseNumber(words[i].substr(eq + 1), size))
            return "expected RELEASE=SIZE, not '" + std::string(words[i]) + "'";
        if (release < 1 || release > kReleaseCount)
            return "release " + std::to_string(release) + " is not 1.." + std::to_string(kReleaseCount);
        if (size <= 0) return "a known release has a size above 0";
        // A zero slot means unknown, so each release can be set once per entry, even across
        // several sizes lines.
        if (e.sizes[release - 1] != 0) return "release " + std::to_string(release) + " is given twice";
        e.sizes[release - 1] = size;
    }
    return "";
}

// A field of the entry being read (pl, en, name, pieces, sizes): set in `e`, or what is wrong.
std::string FieldLine(std::string_view key, const std::vector<std::string_view>& words, std::string_view rest,
                      FamilyEntry& e) {
    if (key == "pl" || key == "en") {
        // `rest` is the trimmed text after the key, so a title keeps its inner spaces.
        std::optional<std::string> title = Utf8ToWindows1250(rest);
        if (!title || title->empty())
            return "title must be non-empty UTF-8 with letters that Windows-1250 has";
        e.titles[key == "pl" ? 0 : 1] = *title;
        return "";
    }
    if (key == "name") {
        if (words.size() != 2 || !IsDottedReleaseName(words[1]))
            return "release name must be 1..4 dotted numbers, like 4.2.1";
        e.releaseName = std::string(words[1]);
        return "";
    }
    if (key == "pieces") {
        // Each word after the key fills one slot in order. A later pieces line with fewer names
        // leaves the remaining slots as they were.
        if (words.size() < 2 || words.size() > 1 + kPiecesPerEntry) return "expected one or two piece names";
        for (std::size_t i = 1; i < words.size(); ++i) {
            if (!IsPieceName(words[i]))
                return "piece name '" + std::string(words[i]) +
                       "' must be 1..15 upper-case letters and digits";
            e.pieceNames[i - 1] = std::string(words[i]);
        }
        return "";
    }
    if (key == "sizes") return SizesLine(words, e);
    return "unknown field '" + std::string(key) + "'";
}

// The checks once an entry's lines are all read: the entry's own, and its piece names unused before.
std::string FinishedEntryFault(const FamilyDescription& family, std::set<std::string>& pieceNames) {
    // Before the first entry line there is nothing to check.
    if (family.entries.empty()) return "";
    const FamilyEntry& e = family.entries.back();
    if (std::string fault = EntryFault(e); !fault.empty())
        return "entry " + std::to_string(e.index) + " " + fault;
    // Piece names go into the shared set only after the entry's own checks pass.
    for (const std::string& p : e.pieceNames)
        if (!p.empty() && !pieceNames.insert(p).second)
            return "entry " + std::to_string(e.index) + ": piece name " + p + " is used twice";
    return "";
}

}  // namespace

std::optional<FamilyDescription> ParseFamilyDescription(std::string_view text, std::string& error) {
    FamilyDescription family;
    std::set<std::string> pieceNames, fileNames;
    int lineNumber = 0;
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(lineNumber) + ": " + what;
        return std::nullopt;
    };
    for (std::size_t pos = 0; pos < text.size();) {
        // Lines end at '\n'. The last line may lack one, and a trailing '\r' is stripped below so
        // that CRLF text reads the same.
        const std::size_t end = text.find('\n', pos);
        std::string_view line = text.substr(pos, end == text.npos ? text.npos : end - pos);
        pos = end == text.npos ? text.size() : end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::string_view trimmed = Trim(line);
        // Blank and comment lines are skipped but still counted, so error line numbers match the
        // text.
        if (trimmed.empty() || trimmed.front() == '#') continue;
        const std::vector<std::string_view> words = Words(trimmed);
        // `trimmed` is non-empty and starts with neither space nor tab, so `words` has at least
        // one element.
        const std::string_view key = words[0];
        std::string fault;
        if (key == "entry") {
            // The previous entry is checked first, so its fault is reported at the line of the
            // entry that follows it.
            fault = FinishedEntryFault(family, pieceNames);
            if (fault.empty()) fault = EntryLine(words, family, fileNames);
        } else if (family.entries.empty()) {
            fault = "'" + std::string(key) + "' before the first entry";
        } else {
            fault = FieldLine(key, words, Trim(trimmed.substr(key.size())), family.entries.back());
        }
        if (!fault.empty()) return fail(fault);
    }
    // Faults in the last entry are reported at the line after the final one.
    ++lineNumber;
    if (std::string fault = FinishedEntryFault(family, pieceNames); !fault.empty()) return fail(fault);
    if (family.entries.size() != kEntryCount)
        return fail("the family has " + std::to_string(family.entries.size()) + " entries, not " +
                    std::to_string(kEntryCount));
    return family;
}

// Applies the parser's checks to a description built in memory, also requiring that each index
// match the entry's position.
std::string DescriptionFault(const FamilyDescription& family) {
    if (family.entries.size() != kEntryCount)
        return "the family has " + std::to_string(family.entries.size()) + " entries, not " +
               std::to_string(kEntryCount);
    std::set<std::string> fileNames, pieceNames;
    for (const FamilyEntry& e : family.entries) {
        const std::string which = "entry " + std::to_string(e.index);
        // The pointer difference is the entry's position, so the entry at position 0 must have
        // index 1.
        if (e.index != static_cast<int>(&e - family.entries.data()) + 1) return which + " is out of place";
        if (std::string fault = EntryFault(e); !fault.empty()) return which + " " + fault;
        if (!fileNames.insert(e.fileName).second)
            return which + ": file name " + e.fileName + " is used twice";
        for (const std::string& p : e.pieceNames)
            if (!p.empty() && !pieceNames.insert(p).second)
                return which + ": piece name " + p + " is used twice";
    }
    return "";
}

// A read failure returns ReadFileText's error unchanged, while a parse error gets the path
// prefixed.
std::optional<FamilyDescription> LoadFamilyDescription(const std::string& path, std::string& error) {
    std::optional<std::string> text = ReadFileText(path, kLargestDescription, error);
    if (!text) return std::nullopt;
    std::optional<FamilyDescription> family = ParseFamilyDescription(*text, error);
    if (!family) error = path + ": " + error;
    return family;
}

}  // namespace patchkit
