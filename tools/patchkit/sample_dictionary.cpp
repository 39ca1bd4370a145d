/*
 * Builds a pair of synthetic dictionary texts from a seed: an old edition and a new edition made
 * from it by keeping, deleting, changing and inserting lines. Each entry line is a German headword
 * made of syllables, a tab, a word-class tag, a tab, and one to three Polish meanings separated by
 * "; ". Every random choice comes from one Rng in a fixed order of draws, so the same options give
 * the same pair. The `groups` option is a budget for edits: an insertion or deletion costs 1 and a
 * change costs 2. Both texts are joined with CRLF.
 */
#include "tools/patchkit/sample_dictionary.h"

#include <array>
#include <vector>

#include "tools/patchkit/family_rng.h"

namespace patchkit {

namespace {

// German syllables (a-umlaut E4, o-umlaut F6, u-umlaut FC, sharp s DF in code page 1250).
constexpr std::array<const char*, 32> kGerman = {"ab",
                                                 "an",
                                                 "be",
                                                 "ber",
                                                 "da",
                                                 "der",
                                                 "ein",
                                                 "fahr",
                                                 "ge",
                                                 "haus",
                                                 "kind",
                                                 "lich",
                                                 "mann",
                                                 "nach",
                                                 "schaft",
                                                 "stein",
                                                 "ung",
                                                 "ver",
                                                 "wasser",
                                                 "zeit",
                                                 "bach",
                                                 "berg",
                                                 "feld",
                                                 "keit",
                                                 "lauf",
                                                 "stadt",
                                                 "tag",
                                                 "weg",
                                                 "wort",
                                                 "m\xFC"
                                                 "hle",
                                                 "st\xE4"
                                                 "rk",
                                                 "gro\xDF"};
// Polish syllables (a-ogonek B9, e-ogonek EA, l-stroke B3, o-acute F3, s-acute 9C, z-dot BF, c-acute E6,
// n-acute F1 in code page 1250).
constexpr std::array<const char*, 32> kPolish = {"ka",
                                                 "\xB3"
                                                 "o",
                                                 "wy",
                                                 "rze",
                                                 "sza",
                                                 "czy",
                                                 "\x9C\xE6",
                                                 "\xB9"
                                                 "d",
                                                 "\xEA"
                                                 "k",
                                                 "nie",
                                                 "prze",
                                                 "do",
                                                 "po",
                                                 "wia",
                                                 "tor",
                                                 "ski",
                                                 "no\x9C\xE6",
                                                 "anie",
                                                 "ek",
                                                 "owy",
                                                 "mi",
                                                 "ra",
                                                 "g\xF3"
                                                 "r",
                                                 "\xBF"
                                                 "a",
                                                 "ko",
                                                 "le",
                                                 "sta",
                                                 "w\xF3"
                                                 "d",
                                                 "dzie",
                                                 "\xF1"
                                                 "ski",
                                                 "ba",
                                                 "ta"};
constexpr std::array<const char*, 8> kParts = {"rz. m.", "rz. \xBF.",  "rz. n.", "czas.",
                                               "przym.", "przys\xB3.", "zaim.",  "wykrz."};

// The word has `minimum` plus Remainder(3) syllables, each drawn independently, so syllables may
// repeat.
std::string Word(Rng& random, const std::array<const char*, 32>& syllables, std::size_t minimum) {
    std::string word;
    std::size_t n = minimum + random.Remainder(3);
    for (std::size_t i = 0; i < n; ++i) word += syllables[random.Remainder(syllables.size())];
    return word;
}

std::string Entry(Rng& random) {
    std::string line = Word(random, kGerman, 2);
    // Every German syllable starts with a lowercase ASCII letter, so shifting from 'a' to 'A'
    // uppercases the first letter. This happens on one draw in three.
    if (random.Remainder(3) == 0) line[0] = static_cast<char>(line[0] - 'a' + 'A');
    line += '\t';
    line += kParts[random.Remainder(kParts.size())];
    line += '\t';
    // Between one and three meanings are drawn. Each is at least one Polish syllable long.
    std::size_t meanings = 1 + random.Remainder(3);
    for (std::size_t i = 0; i < meanings; ++i) {
        if (i > 0) line += "; ";
        line += Word(random, kPolish, 1);
    }
    return line;
}

// The header line starts with '#' and carries the edition string that is passed in: "5.0" for the
// old text and "5.1" for the new one.
std::string Header(const char* release) {
    return std::string("#S\xB3ownik niemiecko-polski, wydanie ") + release;
}

// Every line ends in CRLF, the last line included. The reserve counts those 2 bytes per line, so
// the text is built without reallocating.
std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    std::size_t size = 0;
    for (const std::string& l : lines) size += l.size() + 2;
    text.reserve(size);
    for (const std::string& l : lines) {
        text += l;
        text += "\r\n";
    }
    return text;
}

}  // namespace

SampleDictionaries MakeSampleDictionaries(const SampleDictionaryOptions& options) {
    Rng random(options.seed);
    std::vector<std::string> old{Header("5.0")};
    std::size_t bytes = old.front().size() + 2;
    // When `lines` is 0, lines are added until `bytes` reaches the target. The count includes each
    // CRLF, and the last line can overshoot the target by up to one entry.
    while (options.lines > 0 ? old.size() < options.lines : bytes < options.bytes) {
        old.push_back(Entry(random));
        bytes += old.back().size() + 2;
    }

    // What happens to each old line, and the lines inserted before each (index old.size(): at the end).
    enum Action : std::uint8_t { kKeep, kDelete, kChange };
    // These are parallel per-line tables. `inserted` has one more slot than `old`, so new lines
    // can also go after the last old line.
    std::vector<Action> actions(old.size(), kKeep);
    std::vector<std::vector<std::string>> inserted(old.size() + 1);
    std::vector<std::string> replacement(old.size());
    std::size_t left = options.groups;
    // A change is charged 2 against the budget. Callers check `left >= 2` first, so `left` never
    // wraps below zero.
    auto change = [&](std::size_t i, std::string text) {
        actions[i] = kChange;
        replacement[i] = std::move(text);
        left -= 2;
    };
    // A budget of at least 2 is spent first on changing the header to the new edition. The next 2,
    // if there are at least two lines, replace the last line.
    if (left >= 2 && !old.empty()) change(0, Header("5.1"));
    if (left >= 2 && old.size() > 1) change(old.size() - 1, Entry(random));
    std::size_t attempts = 0;
    // Many draws are rejected: the header, lines that are already edited, and the end slot for a
    // delete or change. The cap of 100 * (groups + 1) attempts keeps the loop finite, so some
    // budget may stay unspent.
    while (left > 0 && attempts++ < 100 * (options.groups + 1)) {
        std::size_t i = random.Remainder(old.size() + 1);
        std::size_t kind = random.Remainder(3);
        // Kind 0 inserts an entry before line i, or after the last line when i equals old.size().
        // It costs 1.
        if (kind == 0) {
            inserted[i].push_back(Entry(random));
            --left;
        } else if (i < old.size() && actions[i] == kKeep && i > 0) {
            // Kind 1 always deletes. Kind 2 changes the line only while 2 budget units remain;
            // with just 1 left it deletes instead.
            if (kind == 2 && left >= 2) {
                change(i, Entry(random));
            } else {
                actions[i] = kDelete;
                --left;
            }
        }
    }

    std::vector<std::string> fresh;
    fresh.reserve(old.size() + options.groups);
    // Each slot first emits its inserted lines, then the old line kept or its replacement. Deleted
    // lines emit nothing, and the final slot holds only lines inserted at the end.
    for (std::size_t i = 0; i <= old.size(); ++i) {
        for (std::string& line : inserted[i]) fresh.push_back(std::move(line));
        if (i == old.size()) break;
        if (actions[i] == kKeep) fresh.push_back(old[i]);
        if (actions[i] == kChange) fresh.push_back(std::move(replacement[i]));
    }
    // The first text is the old edition and the second is the new one.
    return {Join(old), Join(fresh)};
}

}  // namespace patchkit
