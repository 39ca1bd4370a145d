// The Word start-up folder list from the real registry and shell of the test prefix.
#include "host/word_folders.h"

#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/shell.h"
#include "registry_fixture.h"

namespace {

using namespace test_support;
// Every version key the tests create lives under this HKCU path, and the fixture deletes the whole
// tree before and after each test.
const std::string kOffice = "Software\\Microsoft\\Office";

// What one Word version's keys hold.
enum class Word { Absent, NoOptionsKey, NoValue, EmptyValue, DefaultFolder, DwordValue, Custom };

// custom is read only for Word::Custom and is empty otherwise.
struct Version {
    Word state;
    std::string custom = {};  // for Word::Custom: the STARTUP-PATH value
};

void Install(int row, const Version& v, const std::string& defaultFolder) {
    const std::string key = kOffice + "\\" + kOfficeVersions[static_cast<std::size_t>(row)].key;
    const std::string options = key + "Options";
    // Absent writes nothing. NoOptionsKey creates only the version key, through a dummy value, and
    // NoValue creates only the Options key, so each level of missing data is covered.
    switch (v.state) {
        case Word::Absent: return;
        case Word::NoOptionsKey: ASSERT_TRUE(WriteString(RegistryRoot::CurrentUser, key, "x", "y")); return;
        case Word::NoValue: ASSERT_TRUE(WriteString(RegistryRoot::CurrentUser, options, "x", "y")); return;
        case Word::EmptyValue:
            ASSERT_TRUE(WriteString(RegistryRoot::CurrentUser, options, "STARTUP-PATH", ""));
            return;
        case Word::DefaultFolder: {
            // Other letter case and a trailing backslash: still the default folder.
            std::string upper = defaultFolder;
            // Upper-cases the path in place, so the reader must compare folders without regard to
            // letter case.
            CharUpperBuffA(upper.data(), static_cast<DWORD>(upper.size()));
            ASSERT_TRUE(WriteString(RegistryRoot::CurrentUser, options, "STARTUP-PATH", upper + "\\"));
            return;
        }
        case Word::DwordValue:
            // A DWORD where the folder should be must count as no folder, as the 97/2000 case
            // expects.
            ASSERT_TRUE(WriteDword(RegistryRoot::CurrentUser, options, "STARTUP-PATH", 1));
            return;
        case Word::Custom:
            ASSERT_TRUE(WriteString(RegistryRoot::CurrentUser, options, "STARTUP-PATH", v.custom));
            return;
    }
}

class WordFolders : public ::testing::Test {
protected:
    void SetUp() override { DeleteKeyTree(RegistryRoot::CurrentUser, kOffice); }
    void TearDown() override { DeleteKeyTree(RegistryRoot::CurrentUser, kOffice); }
};

TEST_F(WordFolders, TheDefaultFolderIsTheUsersApplicationData) {
    char appData[MAX_PATH] = {};
    ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, appData, CSIDL_APPDATA, FALSE));
    // With no version keys the list holds a single label=path line, naming the default folder
    // under the label used when nothing is found.
    EXPECT_EQ(FindWordStartupFolders(),
              std::vector<std::string>{"Microsoft Word (nie znaleziono)=" + std::string(appData) +
                                       "\\Microsoft\\Word\\Startup"});
}

TEST_F(WordFolders, OfficeKeysPresentAbsentAndWithStartupPaths) {
    const std::string def = SpecialFolderPath(kCsidlAppData) + "Microsoft\\Word\\Startup";
    // Checks that the shell returned a real application-data path before it goes into every
    // expected string.
    ASSERT_GT(def.size(), 25u);
    const Version absent{Word::Absent};
    struct Case {
        const char* what;
        Version versions[4];  // 97, 2000, XP, 2003
        std::vector<std::string> expected;
    } cases[] = {
        {"no Office key", {absent, absent, absent, absent}, {"Microsoft Word (nie znaleziono)=" + def}},
        {"2000 and XP without STARTUP-PATH",
         {absent, {Word::NoValue}, {Word::EmptyValue}, absent},
         {"Microsoft Word 2000/XP=" + def}},
        {"2003 names the default folder in capitals with a backslash",
         {absent, absent, absent, {Word::DefaultFolder}},
         {"Microsoft Word 2003=" + def}},
        {"97 alone with its own folder",
         {{Word::Custom, "D:\\Word97\\Startup\\"}, absent, absent, absent},
         {"Microsoft Word 97=D:\\Word97\\Startup"}},
        {"XP with its own folder, 2003 without",
         {absent, absent, {Word::Custom, "E:\\XP Start"}, {Word::NoValue}},
         {"Microsoft Word XP=E:\\XP Start", "Microsoft Word 2003=" + def}},
        {"2000 without an Options key, 97 with a DWORD where the folder should be",
         {{Word::DwordValue}, {Word::NoOptionsKey}, absent, absent},
         {"Microsoft Word 97/2000=" + def}},
        {"all four",
         {{Word::Custom, "F:\\A"}, {Word::EmptyValue}, {Word::DefaultFolder}, {Word::Custom, "G:\\B"}},
         {"Microsoft Word 97=F:\\A", "Microsoft Word 2003=G:\\B", "Microsoft Word 2000/XP=" + def}},
    };
    // Versions with their own folder come first, in row order, with any trailing backslash
    // dropped. Versions left at the default share one line, with their names joined by slashes.
    for (const Case& c : cases) {
        // Each case starts from an empty tree, so rows from one case cannot leak into the next.
        DeleteKeyTree(RegistryRoot::CurrentUser, kOffice);
        for (int row = 0; row < 4; ++row) Install(row, c.versions[row], def);
        EXPECT_EQ(FindWordStartupFolders(), c.expected) << c.what;
    }
}

// Word writes its folder in UTF-16: a name the code page lacks comes through whole, and one that no
// path can name (half a surrogate pair) is a folder the run cannot update, listed without a folder
// so that the run says so.
TEST_F(WordFolders, StartupPathsAreReadAsWordWroteThem) {
    const std::string def = SpecialFolderPath(kCsidlAppData) + "Microsoft\\Word\\Startup";
    struct Case {
        const char* what;
        std::wstring value;
        std::vector<std::string> expected;
    } cases[] = {
        {"Polish letters",
         L"C:\\Vorlagen\\\u0141\u00f3d\u017a\\",
         {"Microsoft Word 2003=C:\\Vorlagen\\\u0141\u00f3d\u017a"}},
        {"Cyrillic letters",
         L"D:\\\u0428\u0430\u0431\u043b\u043e\u043d\u044b",
         {"Microsoft Word 2003=D:\\\u0428\u0430\u0431\u043b\u043e\u043d\u044b"}},
        {"half a surrogate pair",
         std::wstring(L"C:\\x") + wchar_t(0xD800),
         {"Microsoft Word (nie znaleziono)=" + def, "Microsoft Word 2003="}},
    };
    for (const Case& c : cases) {
        DeleteKeyTree(RegistryRoot::CurrentUser, kOffice);
        HKEY options = nullptr;
        // Written through the wide API so the value can hold characters the code page lacks. The
        // 11.0 key is the one whose line the expected output labels 2003.
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Office\\11.0\\Word\\Options", 0,
                                  nullptr, 0, KEY_WRITE, nullptr, &options, nullptr),
                  ERROR_SUCCESS);
        // The size includes the terminator, in bytes: the surrogate case has 5 characters plus the
        // terminator, times 2, which is 12 bytes. That value gives the default line plus a 2003
        // line with an empty folder.
        RegSetValueExW(options, L"STARTUP-PATH", 0, REG_SZ, reinterpret_cast<const BYTE*>(c.value.c_str()),
                       static_cast<DWORD>((c.value.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(options);
        EXPECT_EQ(FindWordStartupFolders(), c.expected) << c.what;
    }
}

}  // namespace
