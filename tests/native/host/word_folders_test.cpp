// The Word start-up folder list from what the registry says of each Word version.
#include "host/word_folders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/shell.h"

namespace {

// Expected lines always spell the default folder this way, even when a setting names it in other
// letters or adds backslashes.
const std::string kDefault = "C:\\users\\jan\\AppData\\Roaming\\Microsoft\\Word\\Startup";
// kAbsent is a version with no setting at all and yields no line. kNoPath is a version present
// without a folder of its own, and it joins the default group.
const WordStartupSetting kAbsent = std::nullopt;
const WordStartupSetting kNoPath = std::string();

// Together the cases give the rule. Each custom folder gets its own line, in version order, with
// trailing backslashes removed. Versions with no path, with backslashes only, or with the default
// in any letter case share one last line, their names joined by a slash. With no version at all,
// the default is still named once. An empty default folder drops the shared line.
TEST(WordFolderLines, Cases) {
    struct Case {
        const char* what;
        std::string defaultFolder;
        std::vector<WordStartupSetting> settings;  // 97, 2000, XP, 2003
        // The whole vector is compared, so both the order and the number of lines matter.
        std::vector<std::string> expected;
    } cases[] = {
        {"no Word at all",
         kDefault,
         {kAbsent, kAbsent, kAbsent, kAbsent},
         {"Microsoft Word (nie znaleziono)=" + kDefault}},
        {"2000 and XP without a folder of their own",
         kDefault,
         {kAbsent, kNoPath, kNoPath, kAbsent},
         {"Microsoft Word 2000/XP=" + kDefault}},
        {"2003 names the default in other letters and with a backslash",
         kDefault,
         {kAbsent, kAbsent, kAbsent, "c:\\USERS\\jan\\appdata\\roaming\\microsoft\\word\\startup\\"},
         {"Microsoft Word 2003=" + kDefault}},
        {"97 alone with a folder of its own",
         kDefault,
         {"D:\\Word97\\Startup", kAbsent, kAbsent, kAbsent},
         {"Microsoft Word 97=D:\\Word97\\Startup"}},
        {"XP with its own folder, 2003 with the default",
         kDefault,
         {kAbsent, kAbsent, "E:\\XP\\", kNoPath},
         {"Microsoft Word XP=E:\\XP", "Microsoft Word 2003=" + kDefault}},
        {"every version, two of them custom",
         kDefault,
         {kNoPath, "F:\\A", kNoPath, "G:\\B\\\\"},
         {"Microsoft Word 2000=F:\\A", "Microsoft Word 2003=G:\\B", "Microsoft Word 97/XP=" + kDefault}},
        {"a folder of backslashes only counts as none",
         kDefault,
         {kAbsent, "\\\\", kAbsent, kAbsent},
         {"Microsoft Word 2000=" + kDefault}},
        {"application-data folder unknown: custom lines only",
         "",
         {kNoPath, "F:\\A", kAbsent, kNoPath},
         {"Microsoft Word 2000=F:\\A"}},
        {"application-data folder unknown, no custom folder", "", {kNoPath, kAbsent, kAbsent, kAbsent}, {}},
        {"probing ended after two versions", kDefault, {kNoPath, kAbsent}, {"Microsoft Word 97=" + kDefault}},
        {"Polish letters compared without case",
         "C:\\ŁĘ\\Startup",
         {"c:\\łę\\STARTUP", kAbsent, kAbsent, kAbsent},
         {"Microsoft Word 97=C:\\ŁĘ\\Startup"}},
        {"a profile in Cyrillic, the setting in other letters",
         "C:\\users\\Иван\\AppData\\Roaming\\Microsoft\\Word\\Startup",
         {kAbsent, kAbsent, kAbsent, "C:\\USERS\\ИВАН\\appdata\\roaming\\microsoft\\word\\startup"},
         {"Microsoft Word 2003=C:\\users\\Иван\\AppData\\Roaming\\Microsoft\\Word\\Startup"}},
        {"a look-alike without the stroke is another folder",
         "C:\\users\\Łukasz\\Startup",
         {"C:\\users\\Lukasz\\Startup", kAbsent, kAbsent, kAbsent},
         {"Microsoft Word 97=C:\\users\\Lukasz\\Startup"}},
    };
    for (const Case& c : cases) EXPECT_EQ(WordFolderLines(c.defaultFolder, c.settings), c.expected) << c.what;
}

// The result keeps everything up to and including the last backslash or colon. "C:Tlumacz.exe"
// keeps "C:", a target ending in a backslash comes back whole, and a bare name or empty target
// gives "".
TEST(ShortcutWorkingDirectory, UpToTheLastBackslashOrColon) {
    struct Case {
        const char* target;
        const char* expected;
    } cases[] = {
        {"C:\\Program Files\\Mirvel\\Tlumacz.exe", "C:\\Program Files\\Mirvel\\"},
        {"C:Tlumacz.exe", "C:"},
        {"C:\\Tlumacz.exe", "C:\\"},
        {"\\\\server\\share\\t.exe", "\\\\server\\share\\"},
        {"Tlumacz.exe", ""},
        {"C:\\Mirvel\\", "C:\\Mirvel\\"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ShortcutWorkingDirectory(c.target), c.expected) << c.target;
}

}  // namespace
