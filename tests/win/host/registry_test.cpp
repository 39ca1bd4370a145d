// Reading values of every type and length from the real registry, read-only.
#include "host/registry.h"

#include <gtest/gtest.h>

#include <string>

#include "registry_fixture.h"

namespace {

using namespace test_support;

// Every test in this file uses this one key under both hives. AbsentKeysAreNeverCreated relies on
// it being absent when a test starts.
const std::string kKey = "SOFTWARE\\Mirvel\\RegistryTest";

class RegistryRead : public ::testing::Test {
protected:
    // Clearing both before and after each test keeps values that one test writes from being seen
    // by the next.
    void SetUp() override { ClearFamilyKeys(); }
    void TearDown() override { ClearFamilyKeys(); }
};

TEST_F(RegistryRead, StringsOfEveryShape) {
    struct Case {
        const char* name;
        DWORD type;
        std::string bytes;
        // nullopt means the reader must reject the value. Non-string types are not coerced, so the
        // DWORD, binary and multi-string cases all read as absent.
        std::optional<std::string> expected;
    } cases[] = {
        {"plain", REG_SZ, std::string("C:\\Mirvel\0", 10), "C:\\Mirvel"},
        {"unterminated", REG_SZ, "C:\\Mirvel", "C:\\Mirvel"},
        {"expandable", REG_EXPAND_SZ, std::string("%WINDIR%\\x\0", 11), "%WINDIR%\\x"},
        {"empty", REG_SZ, std::string("\0", 1), ""},
        {"no data", REG_SZ, "", ""},
        {"8-bit bytes", REG_SZ, std::string("\x1E\x7F\x80\x9D\xA5\xFF\0", 7), "\x1E\x7F\x80\x9D\xA5\xFF"},
        {"long", REG_SZ, std::string(70000, 'd') + '\0', std::string(70000, 'd')},
        {"dword", REG_DWORD, std::string("\x01\0\0\0", 4), std::nullopt},
        {"binary", REG_BINARY, "C:\\Mirvel", std::nullopt},
        {"multi", REG_MULTI_SZ, std::string("a\0b\0\0", 5), std::nullopt},
    };
    // All values are written before any is read, so each value is read while its siblings sit
    // under the same key. The case name serves as both the value name and the failure label.
    for (const Case& c : cases)
        ASSERT_TRUE(WriteRaw(RegistryRoot::CurrentUser, kKey, c.name, c.type, c.bytes)) << c.name;
    // The string cases expect the reader to drop one trailing terminator, to accept data with no
    // terminator, to return bytes above 0x7F unchanged, and to read a value of 70001 bytes in
    // full.
    for (const Case& c : cases)
        EXPECT_EQ(ReadRegistryString(RegistryRoot::CurrentUser, kKey, c.name), c.expected) << c.name;
    EXPECT_EQ(ReadRegistryString(RegistryRoot::CurrentUser, kKey, "missing"), std::nullopt);
    // The same key and value name under the other hive read as absent, so the hive is part of the
    // lookup.
    EXPECT_EQ(ReadRegistryString(RegistryRoot::LocalMachine, kKey, "plain"), std::nullopt) << "other hive";
}

TEST_F(RegistryRead, Flags) {
    ASSERT_TRUE(WriteDword(RegistryRoot::LocalMachine, kKey, "zero", 0));
    ASSERT_TRUE(WriteDword(RegistryRoot::LocalMachine, kKey, "seven", 7));
    ASSERT_TRUE(WriteString(RegistryRoot::LocalMachine, kKey, "text", "1"));
    // Only DWORD values count as flags: 0 is false and any nonzero value, here 7, is true. A
    // string, even "1", is no flag.
    EXPECT_EQ(ReadRegistryBool(RegistryRoot::LocalMachine, kKey, "zero"), false);
    EXPECT_EQ(ReadRegistryBool(RegistryRoot::LocalMachine, kKey, "seven"), true);
    EXPECT_EQ(ReadRegistryBool(RegistryRoot::LocalMachine, kKey, "text"), std::nullopt);
    EXPECT_EQ(ReadRegistryBool(RegistryRoot::LocalMachine, kKey, "missing"), std::nullopt);
}

// Nothing is written here. Reading a missing value, or a value under a missing subkey, must return
// nullopt and must leave the key and its parent uncreated on both hives.
TEST_F(RegistryRead, AbsentKeysAreNeverCreated) {
    EXPECT_EQ(ReadRegistryString(RegistryRoot::CurrentUser, kKey, "x"), std::nullopt);
    EXPECT_EQ(ReadRegistryBool(RegistryRoot::LocalMachine, kKey, "x"), std::nullopt);
    EXPECT_EQ(ReadRegistryValue(RegistryRoot::LocalMachine, kKey + "\\Deeper", "x"), std::nullopt);
    EXPECT_FALSE(KeyExists(RegistryRoot::CurrentUser, kKey));
    EXPECT_FALSE(KeyExists(RegistryRoot::LocalMachine, kKey));
    EXPECT_FALSE(KeyExists(RegistryRoot::LocalMachine, "SOFTWARE\\Mirvel"));
}

}  // namespace
