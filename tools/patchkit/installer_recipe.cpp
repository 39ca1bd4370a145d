/*
 * Reads a recipe from lines of blank-separated words into InstallerRecipe and writes entry facts
 * back as text. ParseInstallerRecipe splits the text into lines and hands each non-empty word list
 * to Parser::Line. That function sets the field its first word names and ignores a first word it
 * does not know. It stops the parse at the first malformed line, with a message naming that line's
 * key. FactsOfEntry gathers one entry's facts from a CatalogueRow, and RecipeEntryLine renders
 * facts in the keyed form that Parser::Entry reads.
 */
#include "tools/patchkit/installer_recipe.h"

#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <sstream>

namespace patchkit {

namespace {

std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> words;
    // Extraction splits on any run of whitespace, so a trailing '\r' and repeated blanks leave no
    // empty words.
    std::istringstream in{std::string(line)};
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

bool Number(const std::string& word, std::int64_t low, std::int64_t high, std::int64_t& value) {
    const char* end = word.data() + word.size();
    // from_chars takes no leading '+' or blank, and the whole word must be used: "12x" fails, and
    // "256" fails a 0..255 bound.
    auto [p, ec] = std::from_chars(word.data(), end, value);
    return ec == std::errc() && p == end && value >= low && value <= high;
}

bool HexBytes(const std::string& word, std::string& out) {
    // Each pair of hex digits, in either case, becomes one byte: "0aFF" appends 0x0A and 0xFF, and
    // "abc" fails on its odd length.
    if (word.size() % 2 != 0) return false;
    for (std::size_t i = 0; i < word.size(); i += 2) {
        unsigned value = 0;
        auto [p, ec] = std::from_chars(word.data() + i, word.data() + i + 2, value, 16);
        if (ec != std::errc() || p != word.data() + i + 2) return false;
        out += static_cast<char>(value);
    }
    return true;
}

class Parser {
public:
    bool Line(const std::vector<std::string>& w) {
        const std::string& key = w[0];
        const std::size_t n = w.size();
        std::int64_t v = 0;
        // The comma expression assigns only after Expect succeeds, because && stops at a false
        // check; a key given twice keeps its last value.
        if (key == "recipe") return Expect(n == 2, "recipe") && (recipe.name = w[1], true);
        if (key == "app-id")
            return Expect(n == 2 && Number(w[1], INT32_MIN, INT32_MAX, v), "app-id") &&
                   (recipe.appId = static_cast<std::int32_t>(v), true);
        if (key == "patch-kind")
            return Expect(n == 2 && Number(w[1], INT32_MIN, INT32_MAX, v), "patch-kind") &&
                   (recipe.patchKind = static_cast<std::int32_t>(v), true);
        if (key == "product-entry")
            return Expect(n == 2 && Number(w[1], 0, 255, v), "product-entry") &&
                   (recipe.productEntry = static_cast<int>(v), true);
        // Numbers accumulate across every file-set line, and a file-set line with no numbers is
        // accepted.
        if (key == "file-set") {
            for (std::size_t i = 1; i < n; ++i) {
                if (!Expect(Number(w[i], 1, 255, v), "file-set")) return false;
                recipe.fileSet.push_back(static_cast<int>(v));
            }
            return true;
        }
        if (key == "run-dictionary-step") return Flag(w, recipe.runDictionaryStep);
        if (key == "show-special-edition") return Flag(w, recipe.showSpecialEdition);
        if (key == "prefer-product-language") return Flag(w, recipe.preferProductLanguage);
        // With no argument the line is accepted and the text is left as it is.
        if (key == "special-edition-text")
            return Expect(n <= 2 && (n == 1 || HexBytes(w[1], recipe.specialEditionText)),
                          "special-edition-text");
        if (key == "entry") return Entry(w);
        return true;
    }

    InstallerRecipe recipe;
    std::string error;

private:
    bool Expect(bool ok, const char* key) {
        if (!ok) error = std::string("the recipe resource's ") + key + " line is malformed";
        return ok;
    }
    bool Flag(const std::vector<std::string>& w, bool& flag) {
        if (!Expect(w.size() == 2 && (w[1] == "0" || w[1] == "1"), w[0].c_str())) return false;
        flag = w[1] == "1";
        return true;
    }
    // entry E FILENAME, then keyed fields: current R, size N, crc HEX, releases R..., pieces NAME...
    bool Entry(const std::vector<std::string>& w) {
        RecipeEntryFacts facts;
        std::int64_t v = 0;
        // "entry 3 app.exe current 2 size 1200 releases 1 2 pieces a b" gives entry 3, current 2,
        // size 1200, releases 1 and 2, and pieces a and b.
        if (!Expect(w.size() >= 3 && Number(w[1], 1, 255, v), "entry")) return false;
        facts.entry = static_cast<int>(v);
        facts.fileName = w[2];
        std::string field;
        for (std::size_t i = 3; i < w.size(); ++i) {
            const std::string& word = w[i];
            // A keyword only switches the field that the following words go to; a keyword with no
            // words after it adds nothing and is accepted.
            if (word == "current" || word == "size" || word == "crc" || word == "releases" ||
                word == "pieces") {
                field = word;
                continue;
            }
            std::uint32_t crc = 0;
            bool ok = true;
            if (field == "current") {
                // current, size and crc take one value each, so a second value fails, even after a
                // repeated keyword. A current of 0 is out of range, which lets 0 mean unset.
                ok = Number(word, 1, 255, v) && facts.currentRelease == 0;
                facts.currentRelease = static_cast<int>(v);
            } else if (field == "size") {
                ok = Number(word, 0, INT32_MAX, v) && !facts.size;
                facts.size = static_cast<std::uint32_t>(v);
            } else if (field == "crc") {
                // Hex with no prefix that must fit in 32 bits.
                auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), crc, 16);
                ok = ec == std::errc() && p == word.data() + word.size() && !facts.crc;
                facts.crc = crc;
            } else if (field == "releases") {
                ok = Number(word, 1, 255, v);
                facts.releases.push_back(static_cast<int>(v));
            } else if (field == "pieces") {
                facts.pieces.push_back(word);
            } else {
                // A value that comes before any keyword lands here.
                ok = false;
            }
            if (!Expect(ok, "entry")) return false;
        }
        if (!Expect(facts.currentRelease != 0, "entry")) return false;
        recipe.entries.push_back(std::move(facts));
        return true;
    }
};

}  // namespace

RecipeParseResult ParseInstallerRecipe(std::string_view text) {
    Parser parser;
    bool named = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        const std::vector<std::string> words = Words(line);
        if (words.empty()) continue;
        if (!parser.Line(words)) return {std::nullopt, parser.error};
        // Without at least one recipe line the parse fails, even when every line was well formed.
        named = named || words[0] == "recipe";
    }
    if (!named) return {std::nullopt, "the recipe resource names no recipe"};
    return {std::move(parser.recipe), {}};
}

RecipeEntryFacts FactsOfEntry(int entry, const CatalogueRow& row) {
    RecipeEntryFacts facts;
    facts.entry = entry;
    facts.fileName = row.fileName;
    facts.currentRelease = row.currentRelease;
    for (int r = 1; r <= kReleaseCount; ++r)
        if (row.sizes[r - 1] != 0) facts.releases.push_back(r);
    // A current release outside 1..kReleaseCount leaves size and crc unset rather than indexing
    // the arrays.
    if (row.currentRelease >= 1 && row.currentRelease <= kReleaseCount) {
        facts.size = static_cast<std::uint32_t>(row.sizes[row.currentRelease - 1]);
        if (entry >= kFirstCrcEntry) facts.crc = row.crcs[row.currentRelease - 1];
    }
    for (const std::string& piece : row.pieceNames)
        if (!piece.empty()) facts.pieces.push_back(piece);
    return facts;
}

std::string RecipeEntryLine(const RecipeEntryFacts& facts) {
    std::string line = "entry " + std::to_string(facts.entry) + " " + facts.fileName + " current " +
                       std::to_string(facts.currentRelease);
    if (facts.size) line += " size " + std::to_string(*facts.size);
    if (facts.crc) {
        char hex[9];
        // Eight uppercase hex digits, zero-padded: 0x1A2B prints as 00001A2B, and hex holds those
        // eight digits plus the NUL.
        std::snprintf(hex, sizeof hex, "%08" PRIX32, *facts.crc);
        line += std::string(" crc ") + hex;
    }
    // The releases and pieces keywords are always written, even with nothing after them, which
    // Entry accepts.
    line += " releases";
    for (int r : facts.releases) line += " " + std::to_string(r);
    line += " pieces";
    for (const std::string& piece : facts.pieces) line += " " + piece;
    return line;
}

}  // namespace patchkit
