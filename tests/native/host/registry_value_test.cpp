// What raw registry data means: strings need not end in NUL and a value may have any type.
#include "host/registry_value.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies the string's bytes as the value's data. Embedded NULs survive only where a test builds
// the string with an explicit length, since a plain literal ends at its first NUL.
RegistryValue Value(std::uint32_t type, std::string bytes) {
    return RegistryValue{type, std::vector<std::uint8_t>(bytes.begin(), bytes.end())};
}

// Only kRegString and kRegExpandString give text, cut at the first NUL or at the end of the data,
// whichever comes first. Every other type gives nullopt, even when its bytes look like text; type
// 7 is the registry's multi-string type. The 70000-byte case checks that data past 65535 bytes
// comes back whole.
TEST(RegistryValue, Strings) {
    struct Case {
        RegistryValue value;
        std::optional<std::string> expected;
        const char* what;
    } cases[] = {
        {Value(kRegString, std::string("C:\\Mirvel\0", 10)), "C:\\Mirvel", "terminated"},
        {Value(kRegString, "C:\\Mirvel"), "C:\\Mirvel", "no terminating NUL"},
        {Value(kRegExpandString, std::string("%PF%\\M\0", 7)), "%PF%\\M", "expandable, not expanded"},
        {Value(kRegString, std::string("ab\0cd\0", 6)), "ab", "ends at the first NUL"},
        {Value(kRegString, ""), "", "no data at all"},
        {Value(kRegString, std::string("\0", 1)), "", "only a NUL"},
        {Value(kRegString, "\x91\xFF\x7F"), "\x91\xFF\x7F", "8-bit bytes pass unchanged"},
        {Value(kRegString, std::string(70000, 'x')), std::string(70000, 'x'), "long, unterminated"},
        {Value(kRegDword, std::string("\x01\0\0\0", 4)), std::nullopt, "DWORD"},
        {Value(kRegBinary, "C:\\Mirvel"), std::nullopt, "binary"},
        {Value(7, std::string("a\0\0", 3)), std::nullopt, "multi-string"},
        {Value(0, "abc"), std::nullopt, "no type"},
    };
    for (const Case& c : cases) EXPECT_EQ(RegistryString(c.value), c.expected) << c.what;
}

// UTF-16 data as the wide interface gives it, little-endian.
TEST(RegistryValue, WideStrings) {
    // Code units are read from pairs of bytes, low byte first: "A\x01" is 0x0141 and "\x18\x04" is
    // 0x0418. A trailing odd byte is dropped, and an unpaired surrogate is returned as it stands.
    struct Case {
        RegistryValue value;
        std::optional<std::u16string> expected;
        const char* what;
    } cases[] = {
        {Value(kRegString, std::string("C\0:\0\\\0A\x01\0\0", 10)), u"C:\\\u0141",
         "terminated, a Polish letter"},
        {Value(kRegString, std::string("\x18\x04\x32\x04", 4)), u"\u0418\u0432", "no terminating NUL"},
        {Value(kRegExpandString, std::string("%\0A\0%\0\0\0", 8)), u"%A%", "expandable, not expanded"},
        {Value(kRegString, std::string("a\0\0\0b\0", 6)), u"a", "ends at the first NUL"},
        {Value(kRegString, std::string("a\0b", 3)), u"a", "an odd last byte is no code unit"},
        {Value(kRegString, std::string("\0\xD8", 2)), u"\xD800",
         "half a surrogate pair passes: the caller decides"},
        {Value(kRegString, ""), u"", "no data at all"},
        {Value(kRegBinary, std::string("a\0", 2)), std::nullopt, "binary"},
        {Value(kRegDword, std::string("a\0\0\0", 4)), std::nullopt, "DWORD"},
    };
    for (const Case& c : cases) EXPECT_EQ(RegistryWideString(c.value), c.expected) << c.what;
}

// Only a kRegDword of exactly four bytes gives a flag, and it is true when any bit is set: 00 00
// 00 80, read low byte first, is 0x80000000. A binary value of the right size is still refused, so
// the type is checked and not just the length.
TEST(RegistryValue, Flags) {
    struct Case {
        RegistryValue value;
        std::optional<bool> expected;
        const char* what;
    } cases[] = {
        {Value(kRegDword, std::string("\0\0\0\0", 4)), false, "zero"},
        {Value(kRegDword, std::string("\x01\0\0\0", 4)), true, "one"},
        {Value(kRegDword, std::string("\0\0\0\x80", 4)), true, "only the high byte set"},
        {Value(kRegDword, std::string("\x01\0", 2)), std::nullopt, "DWORD too short"},
        {Value(kRegDword, std::string("\x01\0\0\0\0\0\0\0", 8)), std::nullopt, "DWORD too long"},
        {Value(kRegString, "1"), std::nullopt, "string"},
        {Value(kRegBinary, std::string("\x01\0\0\0", 4)), std::nullopt, "binary of four bytes"},
    };
    for (const Case& c : cases) EXPECT_EQ(RegistryBool(c.value), c.expected) << c.what;
}

}  // namespace
