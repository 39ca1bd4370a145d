// Finding the installation directory in the real registry, as each product's setup recorded it.
#include "host/install_location.h"

#include <gtest/gtest.h>

#include <string>

#include "registry_fixture.h"

namespace {

using namespace test_support;
constexpr RegistryRoot kUser = RegistryRoot::CurrentUser;
constexpr RegistryRoot kMachine = RegistryRoot::LocalMachine;

// Both hives are cleared before and after each test, so values from another test or an earlier run
// never answer a lookup.
class InstallLocation : public ::testing::Test {
protected:
    void SetUp() override { ClearFamilyKeys(); }
    void TearDown() override { ClearFamilyKeys(); }
};

TEST_F(InstallLocation, EveryProductInEitherHiveAndScheme) {
    // AppIds 1 to 13, each with and without the new scheme, stored in one hive at a time; the byte
    // 0xB3 lies outside ASCII, so the expected result goes through InCodePage to match the UTF-8
    // FindInstallDir gives.
    for (std::int32_t app = 1; app <= 13; ++app) {
        for (bool scheme : {false, true}) {
            for (RegistryRoot root : {kUser, kMachine}) {
                // Cleared inside the loop, so the previous hive's value cannot answer for this
                // one.
                ClearFamilyKeys();
                const std::string dir =
                    "C:\\Program Files\\Mirvel\\Produkt " + std::to_string(app) + "\xB3\\";
                ASSERT_TRUE(StoreInstallDir(root, app, scheme, dir));
                // Only the marker makes UsesNewScheme true; without it the lookup uses the old
                // scheme's value name.
                if (scheme) ASSERT_TRUE(StoreSchemeMarker(root, app));
                EXPECT_EQ(UsesNewScheme(app), scheme) << app;
                EXPECT_EQ(FindInstallDir(app), InCodePage(dir)) << "AppId " << app << " scheme " << scheme;
            }
        }
    }
}

TEST_F(InstallLocation, CurrentUserWinsOverLocalMachine) {
    ASSERT_TRUE(StoreInstallDir(kUser, 12, false, "C:\\User"));
    ASSERT_TRUE(StoreInstallDir(kMachine, 12, false, "C:\\Machine"));
    EXPECT_EQ(FindInstallDir(12), "C:\\User");
}

// A current-user value that gives nothing sends the lookup to the local machine.
TEST_F(InstallLocation, NothingUnderCurrentUserFallsToLocalMachine) {
    // Each case first shows the current user's value yields "" alone, then that adding the
    // machine's value makes the lookup go on past it; even a correctly scrambled directory stored
    // as REG_BINARY yields nothing.
    const std::string name = InstallDirValueName(6, false);
    struct Case {
        const char* what;
        DWORD type;
        std::string bytes;
    } cases[] = {
        {"empty string", REG_SZ, std::string("\0", 1)},
        {"a lone check byte, which descrambles to nothing", REG_SZ, std::string("A\0", 2)},
        {"a DWORD", REG_DWORD, std::string("\x05\0\0\0", 4)},
        {"binary data", REG_BINARY, TKod::Encode("C:\\Binary", 6, false, kRegistryMode)},
    };
    for (const Case& c : cases) {
        ClearFamilyKeys();
        ASSERT_TRUE(WriteRaw(kUser, ProductKeyPath(6), name, c.type, c.bytes)) << c.what;
        EXPECT_EQ(FindInstallDir(6), "") << c.what;
        ASSERT_TRUE(StoreInstallDir(kMachine, 6, false, "D:\\Slownik"));
        EXPECT_EQ(FindInstallDir(6), "D:\\Slownik") << c.what;
    }
}

TEST_F(InstallLocation, LongDirectoriesComeBackWhole) {
    // Lengths above MAX_PATH (260) and above 65535 show the value is not cut at either size.
    for (std::size_t length : {300u, 5000u, 70000u}) {
        std::string dir = "C:\\";
        while (dir.size() < length) dir += "Katalog \xB3\xF3\xBF\\";
        // The repeated pattern is cut to the exact length, so the directory may end partway
        // through a folder name.
        dir.resize(length);
        ASSERT_TRUE(StoreInstallDir(kUser, 9, false, dir));
        EXPECT_EQ(FindInstallDir(9), InCodePage(dir)) << length;
    }
}

// The marker switches both hives' lookups, wherever it is, and whatever its type or content.
TEST_F(InstallLocation, SchemeMarkerAnywhereOfAnyType) {
    // The directory is stored under the new scheme's name; the marker switches the lookup from
    // either hive, whatever its type, even a DWORD of zero.
    const std::string marker = SchemeMarkerValueName(5);
    struct Case {
        const char* what;
        RegistryRoot markerRoot;
        RegistryRoot dirRoot;
        DWORD type;
        std::string bytes;
    } cases[] = {
        {"only under the local machine, directory under the user", kMachine, kUser, REG_DWORD,
         std::string("\x01\0\0\0", 4)},
        {"only under the user, directory under the local machine", kUser, kMachine, REG_DWORD,
         std::string("\x01\0\0\0", 4)},
        {"DWORD zero", kUser, kUser, REG_DWORD, std::string("\0\0\0\0", 4)},
        {"a string", kMachine, kMachine, REG_SZ, std::string("1\0", 2)},
        {"binary", kUser, kMachine, REG_BINARY, "x"},
    };
    for (const Case& c : cases) {
        ClearFamilyKeys();
        ASSERT_TRUE(StoreInstallDir(c.dirRoot, 5, true, "C:\\New scheme"));
        EXPECT_FALSE(UsesNewScheme(5)) << c.what;
        // Before the marker the lookup asks for the old scheme's value name, so the stored
        // directory is not found.
        EXPECT_EQ(FindInstallDir(5), "") << "without the marker the value's name is another; " << c.what;
        ASSERT_TRUE(WriteRaw(c.markerRoot, ProductKeyPath(5), marker, c.type, c.bytes)) << c.what;
        EXPECT_TRUE(UsesNewScheme(5)) << c.what;
        EXPECT_EQ(FindInstallDir(5), "C:\\New scheme") << c.what;
    }
}

TEST_F(InstallLocation, ValueNamesOfTheFirstProducts) {
    // AppId 1: "Katalog" in plain, the content still scrambled.
    ASSERT_TRUE(WriteString(kUser, ProductKeyPath(1), "Katalog", TKod::Encode("C:\\Francuski", 1, false, 5)));
    EXPECT_EQ(FindInstallDir(1), "C:\\Francuski");
    // AppIds 2 and 3 share a key and tell their values apart by the scrambled names (7 bytes each).
    ASSERT_EQ(std::string(ProductKeyPath(2)), ProductKeyPath(3));
    ASSERT_TRUE(StoreInstallDir(kUser, 2, false, "C:\\Dwa"));
    ASSERT_TRUE(StoreInstallDir(kUser, 3, false, "C:\\Trzy"));
    EXPECT_EQ(FindInstallDir(2), "C:\\Dwa");
    EXPECT_EQ(FindInstallDir(3), "C:\\Trzy");
}

// Verbatim: not descrambled; like every product's value, read in the system's code page.
TEST_F(InstallLocation, LegacyProductReadsLocalMachineVerbatim) {
    const std::string stored = "C:\\Stary \xB3\\";
    // Stored only under the current user, the legacy product's value is never found.
    ASSERT_TRUE(WriteString(kUser, LegacyProductKeyPath(), "Katalog", "C:\\Not this one"));
    EXPECT_EQ(FindInstallDir(-1), "") << "the current user's key is never consulted";
    ASSERT_TRUE(WriteString(kMachine, LegacyProductKeyPath(), "Katalog", stored));
    EXPECT_EQ(FindInstallDir(-1), InCodePage(stored));
    // Replacing the string with a DWORD of the same name makes the lookup give "".
    ASSERT_TRUE(WriteDword(kMachine, LegacyProductKeyPath(), "Katalog", 3));
    EXPECT_EQ(FindInstallDir(-1), "") << "a DWORD is no directory";
}

// A stored value that does not descramble (a marker right before the check byte) comes back as
// stored: the update run then reports a directory that does not exist.
TEST_F(InstallLocation, UndecodableValueComesBackAsStored) {
    // FindInstallDir returns this value unchanged because it does not descramble.
    const std::string broken = "ab#Q";
    ASSERT_TRUE(WriteString(kUser, ProductKeyPath(8), InstallDirValueName(8, false), broken));
    EXPECT_EQ(FindInstallDir(8), broken);
}

TEST_F(InstallLocation, OtherAppIdsFindNothingAndCreateNothing) {
    // AppIds outside those known give no directory and never report the new scheme.
    for (std::int32_t app : {0, 14, -2, 1000}) {
        EXPECT_EQ(FindInstallDir(app), "") << app;
        EXPECT_FALSE(UsesNewScheme(app)) << app;
    }
    // Known AppIds with nothing stored give "" too.
    for (std::int32_t app : {-1, 1, 4, 12}) EXPECT_EQ(FindInstallDir(app), "") << app;
    // None of these lookups creates a key in either hive.
    for (RegistryRoot root : {kUser, kMachine}) {
        EXPECT_FALSE(KeyExists(root, "SOFTWARE\\Mirvel"));
        EXPECT_FALSE(KeyExists(root, LegacyProductKeyPath()));
    }
}

}  // namespace
