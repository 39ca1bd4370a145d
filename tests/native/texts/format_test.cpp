/*
 * Pins down FormatText, which copies a pattern and fills only %s and %d placeholders, in order,
 * from FormatArg values that can hold strings or integers. The same rules are checked for the list
 * form, the UTF-16 form and the variadic form. An argument's text is always copied as it is and
 * never read as a pattern, so a path containing % stays unchanged. Any placeholder left over, and
 * every other % sequence, is kept as written.
 */
#include "texts/format.h"

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(FormatText, FillsOnlyPercentSAndPercentD) {
    struct Case {
        const char* what;
        std::string_view pattern;
        std::vector<FormatArg> args;
        std::string expected;
    };
    // The embedded NUL shows that arguments are copied by length, not up to the first zero byte.
    const std::string nulInside("a\0b", 3);
    // Either kind of argument fills either placeholder: a string is accepted for %d and a number
    // for %s. Integers are printed in full, from INT64_MIN to UINT64_MAX. A null const char*
    // prints as nothing.
    const Case cases[] = {
        {"one string", "%s - Update", {"Translator"}, "Translator - Update"},
        {"two in order", "'%s' to version %s.", {"Tłumacz", "7.1"}, "'Tłumacz' to version 7.1."},
        {"number", "%d files", {42}, "42 files"},
        {"most negative int", "%d", {INT_MIN}, "-2147483648"},
        {"most negative 64-bit", "%d", {INT64_MIN}, "-9223372036854775808"},
        {"largest unsigned", "%d", {UINT64_MAX}, "18446744073709551615"},
        {"zero", "%d", {0}, "0"},
        {"string for %d", "%d", {"abc"}, "abc"},
        {"number for %s", "%s", {-7}, "-7"},
        {"empty pattern", "", {"x"}, ""},
        {"empty argument", "[%s]", {""}, "[]"},
        {"null string argument", "[%s]", {static_cast<const char*>(nullptr)}, "[]"},
        {"no pattern", "plain", {"unused"}, "plain"},
        // An argument is copied, never read as a pattern.
        {"path with %", "File '%s' ...", {"C:\\100%s\\%d%n%%.txt"}, "File 'C:\\100%s\\%d%n%%.txt' ..."},
        {"argument that looks like a placeholder", "%s and %s", {"%s", "x"}, "%s and x"},
        {"NUL inside an argument", "<%s>", {nulInside}, "<" + nulInside + ">"},
        // Every other % sequence stays as written.
        {"placeholder with no argument left", "%s %s", {"a"}, "a %s"},
        {"no arguments", "Wersja %s", {}, "Wersja %s"},
        {"percent at the end", "50%", {"x"}, "50%"},
        {"lone percent", "%", {}, "%"},
        {"other conversion", "%x %s", {"a"}, "%x a"},
        {"upper case", "%S %D %s", {"a"}, "%S %D a"},
        {"width", "%5s|%s", {"a"}, "%5s|a"},
        {"write-back conversion", "%n%s", {"a"}, "%na"},
        {"doubled percent is one unit", "%%s %s", {"a"}, "%%s a"},
        {"transliterated letter after %", "%\xF1 %s", {"a"}, "%\xF1 a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatText(c.pattern, std::span<const FormatArg>(c.args)), c.expected) << c.what;
    }
}

TEST(FormatText, Utf16FormFollowsTheSameRules) {
    const std::u16string_view args[] = {u"C:\\100%s\\Słownik", u"7.1"};
    // The string "7.1" fills %d, while %x and %%s are kept as written.
    EXPECT_EQ(FormatText(u"'%s' %x %%s %d %s%", args), u"'C:\\100%s\\Słownik' %x %%s 7.1 %s%");
    EXPECT_EQ(FormatText(u"%s", std::span<const std::u16string_view>()), u"%s");
}

TEST(FormatText, VariadicFormMatchesTheListForm) {
    const std::string path = "D:\\Dane\\%PATH%\\slownik.dic";
    EXPECT_EQ(FormatText("'%s' (%d) %s", path, 3u, std::string_view("end")),
              "'D:\\Dane\\%PATH%\\slownik.dic' (3) end");
    EXPECT_EQ(FormatText("%s"), "%s");
}

TEST(FormatText, GrowsToAnySize) {
    const std::string big(100000, 'x');
    std::string pattern;
    std::vector<FormatArg> args;
    for (int i = 0; i < 50; ++i) {
        pattern += "%s%d|";
        args.emplace_back(big);
        args.emplace_back(i);
    }
    const std::string out = FormatText(pattern, std::span<const FormatArg>(args));
    // Each of the 50 repeats writes 100000 x's, the index and a "|". Indices 0 to 9 add 10 digits
    // and 10 to 49 add 80, so the total is 50 × 100001 + 10 + 80.
    EXPECT_EQ(out.size(), 50 * (big.size() + 1) + 10 + 2 * 40);
    EXPECT_EQ(out.substr(out.size() - 3), "49|");
}

TEST(FormatArg, KeepsItsDigitsWhenCopied) {
    std::vector<FormatArg> args;
    // The vector reallocates several times while growing to 100 elements, so each number's digits
    // must survive being moved.
    for (int i = 0; i < 100; ++i) args.emplace_back(i * 1000);  // the vector moves them as it grows
    EXPECT_EQ(args[7].Text(), "7000");
    EXPECT_EQ(args[99].Text(), "99000");
}

}  // namespace
