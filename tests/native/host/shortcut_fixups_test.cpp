/*
 * Tests PlanShortcutFixups and ApplyShortcutChanges. PlanShortcutFixups turns a fixup kind, an
 * AppId, the installation directory and the user's and all-users Programs folders into
 * ShortcutChange records. ApplyShortcutChanges carries those records out through callbacks. The
 * planner sees the disk through a ShortcutHost, which answers whether folders and files exist,
 * whether only administrators can change a target, and how setup's byte names read in the system
 * code page; Disk fakes the first two from sets. Kind 6 splits each German help shortcut into one
 * per edition, kind 9 adds the quiz shortcut to an existing group, and the last test checks the
 * data in shortcut_tables.h.
 */
#include "host/shortcut_fixups.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "host/shortcut_tables.h"

namespace {

const std::string kUser = "C:\\Users\\u\\Start Menu\\Programs";
const std::string kAll = "C:\\ProgramData\\Start Menu\\Programs";
const std::string kInstall = "C:\\Mirvel\\";

// Paths that exist, as a fake disk.
struct Disk {
    // These are the only paths that exist. Host's lambdas capture this, so the returned host must
    // not outlive its Disk.
    std::set<std::string> dirs, files;
    // The other two hooks are left empty. Names are then looked up as setup's raw bytes, and the
    // administrators check behaves as if it answered no, as the kind nine cases show.
    ShortcutHost Host() const {
        return {[this](const std::string& p) { return dirs.count(p) > 0; },
                [this](const std::string& p) { return files.count(p) > 0; }, nullptr, nullptr};
    }
};

// Plans against the fixed Programs folders with kInstall, which ends in a backslash, unless a test
// passes another directory.
std::vector<ShortcutChange> Plan(std::int32_t kind, std::int32_t appId, const Disk& disk,
                                 const std::string& install = kInstall) {
    return PlanShortcutFixups(kind, appId, install, kUser, kAll, disk.Host());
}

// Every link the plan creates.
std::vector<std::string> Links(const std::vector<ShortcutChange>& changes) {
    // Flattens the links change by change in order, so tests that compare vectors also check the
    // order.
    std::vector<std::string> links;
    for (const ShortcutChange& c : changes)
        for (const NewShortcut& s : c.create) links.push_back(s.link);
    return links;
}

// The literal is split after \xDC because a hex escape takes every hex digit that follows:
// "\xDCbersetzer" would read b and e into the escape. The same holds for the next constant.
const std::string kGermanGroup = kUser +
                                 "\\Mirvel \xDC"
                                 "bersetzer 6";
const std::string kTranslatorLink = kGermanGroup +
                                    "\\Hilfedatei des \xDC"
                                    "bersetzungsprogramms";
const std::string kDictionaryLink = kGermanGroup + "\\Hilfedatei des W\xF6rterbuchs";

// The install directory is given without a trailing backslash, yet each target gets exactly one
// separator. Each help shortcut whose two help files exist gets its own change, with the
// Polish-edition link first and the German one second, both with empty descriptions.
TEST(ShortcutFixups, KindSixReplacesEachHelpShortcutByOnePerEdition) {
    Disk disk;
    disk.dirs = {kGermanGroup};
    disk.files = {kInstall + "MIRVEL.CHM", kInstall + "MIRVELDE.CHM", kInstall + "MVSLOW.CHM",
                  kInstall + "MVSLOWDE.CHM"};
    const std::vector<ShortcutChange> changes = Plan(6, 12, disk, "C:\\Mirvel");  // no trailing backslash
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].replaces, kTranslatorLink + ".lnk");
    ASSERT_EQ(changes[0].create.size(), 2u);
    EXPECT_EQ(changes[0].create[0].link, kTranslatorLink + " (Polnisch).lnk");
    EXPECT_EQ(changes[0].create[0].target, "C:\\Mirvel\\MIRVEL.CHM");
    EXPECT_EQ(changes[0].create[0].description, "");
    EXPECT_EQ(changes[0].create[1].link, kTranslatorLink + " (Deutsch).lnk");
    EXPECT_EQ(changes[0].create[1].target, "C:\\Mirvel\\MIRVELDE.CHM");
    EXPECT_EQ(changes[1].replaces, kDictionaryLink + ".lnk");
    EXPECT_EQ(Links({changes[1]}), (std::vector<std::string>{kDictionaryLink + " (Polnisch).lnk",
                                                             kDictionaryLink + " (Deutsch).lnk"}));
}

// A help shortcut is replaced only when the group folder exists, the AppId has a German group
// name, and both editions of its help file exist. The translator and dictionary shortcuts are
// judged separately, so one can be replaced without the other.
TEST(ShortcutFixups, KindSixNeedsTheGroupAndBothEditions) {
    struct Case {
        const char* what;
        std::int32_t appId;
        bool group;
        std::set<std::string> files;
        std::vector<std::string> replaced;
    };
    const std::vector<Case> cases = {
        {"no German group folder", 12, false, {kInstall + "MIRVEL.CHM", kInstall + "MIRVELDE.CHM"}, {}},
        {"only the Polish translator help: the dictionary help is still handled",
         12,
         true,
         {kInstall + "MIRVEL.CHM", kInstall + "MVSLOW.CHM", kInstall + "MVSLOWDE.CHM"},
         {kDictionaryLink + ".lnk"}},
        {"no help files", 12, true, {}, {}},
        {"a product without a German group name",
         2,
         true,
         {kInstall + "MIRVEL.CHM", kInstall + "MIRVELDE.CHM"},
         {}},
    };
    for (const Case& c : cases) {
        Disk disk;
        if (c.group) disk.dirs = {kGermanGroup};
        disk.files = c.files;
        std::vector<std::string> replaced;
        // Only replaces is compared, so these cases say which old links go, not what is created.
        for (const ShortcutChange& change : Plan(6, c.appId, disk)) replaced.push_back(change.replaces);
        EXPECT_EQ(replaced, c.replaced) << c.what;
    }
}

// The group is looked for under its Polish name and its English name, each also without its last
// two characters. The Polish name wins when both exist, and the link is named in that group's
// language. A user's group is preferred to the all-users one.
TEST(ShortcutFixups, KindNineFindsTheGroupAndItsLanguage) {
    const std::string polish = "Mirvel T\xB3umacz Angielski 5", english = "Mirvel English Translator 5";
    struct Case {
        const char* what;
        std::set<std::string> dirs;
        std::vector<std::string> links;
    };
    const std::vector<Case> cases = {
        {"Polish name", {kUser + "\\" + polish}, {kUser + "\\" + polish + "\\Quiz j\xEAzykowy.lnk"}},
        {"Polish name less two characters",
         {kUser + "\\Mirvel T\xB3umacz Angielski"},
         {kUser + "\\Mirvel T\xB3umacz Angielski\\Quiz j\xEAzykowy.lnk"}},
        {"English name", {kUser + "\\" + english}, {kUser + "\\" + english + "\\Language Quiz.lnk"}},
        {"English name less two characters",
         {kUser + "\\Mirvel English Translator"},
         {kUser + "\\Mirvel English Translator\\Language Quiz.lnk"}},
        {"Polish before English",
         {kUser + "\\" + english, kUser + "\\" + polish},
         {kUser + "\\" + polish + "\\Quiz j\xEAzykowy.lnk"}},
        {"no group", {}, {}},
        {"only the all-users group: the user's own group of that name (nothing tells the program safe)",
         {kAll + "\\" + english},
         {kUser + "\\" + english + "\\Language Quiz.lnk"}},
        {"the user's group wins over the all-users one",
         {kUser + "\\" + english, kAll + "\\" + polish},
         {kUser + "\\" + english + "\\Language Quiz.lnk"}},
    };
    for (const Case& c : cases) {
        Disk disk;
        disk.dirs = c.dirs;
        // MIRVEL.EXE is present too, yet only the quiz program gets a link.
        disk.files = {kInstall + "MVQUIZ.EXE", kInstall + "MIRVEL.EXE"};
        const std::vector<ShortcutChange> changes = Plan(9, 2, disk);
        EXPECT_EQ(Links(changes), c.links) << c.what;
        for (const ShortcutChange& change : changes) {
            // Kind nine only adds links and never replaces an old one. The description is the
            // link's file name without .lnk, for example "Language Quiz" for ...\Language
            // Quiz.lnk.
            EXPECT_EQ(change.replaces, "");
            EXPECT_EQ(change.create[0].target, kInstall + "MVQUIZ.EXE");
            EXPECT_EQ(change.create[0].description + ".lnk",
                      change.create[0].link.substr(change.create[0].link.rfind('\\') + 1));
        }
    }
}

// Nothing is planned when MVQUIZ.EXE is missing, or for AppId 1, even with both groups present.
TEST(ShortcutFixups, KindNineCreatesOnlyShortcutsOfAddedProgramsThatExist) {
    const std::string group = kUser + "\\Mirvel English Translator 5";
    Disk disk;
    disk.dirs = {group, kAll + "\\Mirvel English Translator 5"};
    EXPECT_TRUE(Plan(9, 2, disk).empty()) << "the program is not in the installation directory";
    disk.files = {kInstall + "MVQUIZ.EXE"};
    EXPECT_TRUE(Plan(9, 1, disk).empty()) << "product 1's Start menu has no quiz";
    EXPECT_EQ(Links(Plan(9, 2, disk)), std::vector<std::string>{group + "\\Language Quiz.lnk"})
        << "the desktop record (flag 2) and the help file (not added) give nothing";
}

// The all-users group's shortcut starts its program for everyone, administrators too; its target
// comes from the user's own registry value. It goes there only when only administrators could change
// that program, else into the user's group of that name, made when missing.
TEST(ShortcutFixups, KindNineGoesToAllUsersOnlyForAProgramAdministratorsAloneControl) {
    const std::string english = "Mirvel English Translator 5";
    struct Case {
        const char* what;
        bool trusted;
        std::string userPrograms;
        std::vector<std::string> links;
        std::string folder;  // to make first
    } cases[] = {
        {"administrators alone", true, kUser, {kAll + "\\" + english + "\\Language Quiz.lnk"}, ""},
        {"others could change it",
         false,
         kUser,
         {kUser + "\\" + english + "\\Language Quiz.lnk"},
         kUser + "\\" + english},
        {"others could change it, and the user's folder is unknown", false, "", {}, ""},
    };
    // The check is asked exactly once, about the quiz program's path and not about the folder.
    // When the shortcut goes to the user's group, change.folder names that group so it is made
    // first. When the user's Programs folder is unknown, nothing is planned.
    for (const Case& c : cases) {
        Disk disk;
        disk.dirs = {kAll + "\\" + english};
        disk.files = {kInstall + "MVQUIZ.EXE"};
        ShortcutHost host = disk.Host();
        std::vector<std::string> asked;
        host.onlyAdministratorsCanChange = [&](const std::string& target) {
            asked.push_back(target);
            return c.trusted;
        };
        const std::vector<ShortcutChange> changes =
            PlanShortcutFixups(9, 2, kInstall, c.userPrograms, kAll, host);
        EXPECT_EQ(Links(changes), c.links) << c.what;
        EXPECT_EQ(asked, std::vector<std::string>{kInstall + "MVQUIZ.EXE"}) << c.what;
        if (!changes.empty()) EXPECT_EQ(changes[0].folder, c.folder) << c.what;
    }
    // The user's own group is never in question.
    Disk disk;
    disk.dirs = {kUser + "\\" + english};
    disk.files = {kInstall + "MVQUIZ.EXE"};
    ShortcutHost host = disk.Host();
    host.onlyAdministratorsCanChange = [](const std::string&) -> bool {
        ADD_FAILURE() << "asked about the user's own group";
        return false;
    };
    EXPECT_EQ(Links(PlanShortcutFixups(9, 2, kInstall, kUser, kAll, host)),
              std::vector<std::string>{kUser + "\\" + english + "\\Language Quiz.lnk"});
}

// The setup named its groups and links through the 8-bit calls: on a Western system the Polish
// group's "\xB3" (l with stroke in the table's 1250) is the folder "T\u00B3umacz". The names are
// looked up as the system's code page spells them, shortened by two bytes before that.
TEST(ShortcutFixups, NamesAreTheSetupsBytesInTheSystemCodePage) {
    // Windows-1252 as the system code page: each byte its Latin-1 character, as UTF-8.
    const auto western = [](const std::string& bytes) {
        std::string out;
        for (unsigned char b : bytes) {
            if (b < 0x80) {
                out += static_cast<char>(b);
            } else {
                // Each byte from 0x80 up becomes two UTF-8 bytes: 0xDC gives 0xC0|(0xDC>>6) = 0xC3
                // and 0x80|(0xDC&0x3F) = 0x9C, which is U+00DC.
                out += static_cast<char>(0xC0 | (b >> 6));
                out += static_cast<char>(0x80 | (b & 0x3F));
            }
        }
        return out;
    };
    {
        const std::string group = kUser + "\\Mirvel T\u00B3umacz Angielski";  // less " 5"
        Disk disk;
        disk.dirs = {group, kUser + "\\Mirvel T\xB3umacz Angielski 5"};  // the table's raw bytes: not it
        disk.files = {kInstall + "MVQUIZ.EXE"};
        ShortcutHost host = disk.Host();
        host.setupName = western;
        EXPECT_EQ(Links(PlanShortcutFixups(9, 2, kInstall, kUser, kAll, host)),
                  std::vector<std::string>{group + "\\Quiz j\u00EAzykowy.lnk"});
    }
    {
        const std::string group = kUser + "\\Mirvel \u00DCbersetzer 6";
        Disk disk;
        disk.dirs = {group};
        disk.files = {kInstall + "MIRVEL.CHM", kInstall + "MIRVELDE.CHM"};
        ShortcutHost host = disk.Host();
        host.setupName = western;
        // Only the translator help files exist here, so one change is planned, and it names the
        // converted group.
        const std::vector<ShortcutChange> changes = PlanShortcutFixups(6, 12, kInstall, kUser, kAll, host);
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0].replaces, group + "\\Hilfedatei des \u00DCbersetzungsprogramms.lnk");
    }
}

// Kinds other than 6 and 9 plan nothing. Neither does an empty install directory, nor, for kind
// nine, empty Programs folders.
TEST(ShortcutFixups, OtherKindsAndNoDirectoryDoNothing) {
    Disk disk;
    disk.dirs = {kGermanGroup, kUser + "\\Mirvel English Translator 5"};
    disk.files = {kInstall + "MIRVEL.CHM", kInstall + "MIRVELDE.CHM", kInstall + "MVQUIZ.EXE"};
    for (std::int32_t kind : {0, 4, 16, 7}) EXPECT_TRUE(Plan(kind, 12, disk).empty()) << kind;
    EXPECT_TRUE(Plan(6, 12, disk, "").empty());
    EXPECT_TRUE(Plan(9, 2, disk, "").empty());
    EXPECT_TRUE(PlanShortcutFixups(9, 2, kInstall, "", "", disk.Host()).empty());
}

// The old help shortcut goes only when both new ones were written.
TEST(ShortcutFixups, TheOldShortcutIsDeletedOnlyAfterItsReplacementsExist) {
    // The fields in order are the links to create (link, target, description), the old link they
    // replace, and a folder to make first, here none.
    const ShortcutChange change{
        {{"G\\a (Polnisch).lnk", "t1", ""}, {"G\\a (Deutsch).lnk", "t2", ""}}, "G\\a.lnk", ""};
    struct Case {
        const char* what;
        std::set<std::string> failing;  // links whose creation fails
        bool oldExists;
        bool removed;
    };
    // Both creations are tried whatever the first one's outcome. The old link is removed only when
    // it exists and both creations succeeded.
    for (const Case& c : std::vector<Case>{{"both written", {}, true, true},
                                           {"the second fails", {"G\\a (Deutsch).lnk"}, true, false},
                                           {"the first fails", {"G\\a (Polnisch).lnk"}, true, false},
                                           {"no old shortcut", {}, false, false}}) {
        std::set<std::string> disk;
        if (c.oldExists) disk.insert("G\\a.lnk");
        std::vector<std::string> created;
        // The hooks in order are create a link, check a path and remove a path; the folder hooks
        // are left empty. A failing creation adds nothing to the fake disk.
        ApplyShortcutChanges({change},
                             {[&](const NewShortcut& s) {
                                  created.push_back(s.link);
                                  if (c.failing.count(s.link)) return false;
                                  disk.insert(s.link);
                                  return true;
                              },
                              [&](const std::string& p) { return disk.count(p) > 0; },
                              [&](const std::string& p) { return disk.erase(p) > 0; }, nullptr, nullptr});
        EXPECT_EQ(created.size(), 2u) << c.what << ": every shortcut is tried";
        // Removal shows as the old link having existed and now being gone.
        EXPECT_EQ(c.oldExists && disk.count("G\\a.lnk") == 0, c.removed) << c.what;
    }
}

TEST(ShortcutFixups, AChangesFolderIsMadeBeforeItsShortcuts) {
    for (bool exists : {false, true}) {
        std::vector<std::string> steps;
        ShortcutChange change{{{"U\\G\\q.lnk", "t", "q"}}, "", "U\\G"};
        // The fourth hook says whether the change's folder exists and the fifth makes it. The
        // folder is made only when missing, and before any of its links.
        ApplyShortcutChanges(
            {change}, {[&](const NewShortcut& s) {
                           steps.push_back("create " + s.link);
                           return true;
                       },
                       [](const std::string&) { return true; }, [](const std::string&) { return true; },
                       [&](const std::string&) { return exists; },
                       [&](const std::string& p) {
                           steps.push_back("folder " + p);
                           return true;
                       }});
        const std::vector<std::string> expected =
            exists ? std::vector<std::string>{"create U\\G\\q.lnk"}
                   : std::vector<std::string>{"folder U\\G", "create U\\G\\q.lnk"};
        EXPECT_EQ(steps, expected);
    }
}

// GroupName gives a name for AppIds 1 to 13 with a second argument of 0 or 1. It gives an empty
// string outside that range, and for AppId 12 with 8. IsAddedShortcut matches "MVQUIZ.EXE"
// exactly, case included. Every table record has some language, and the table holds both Start
// menu records and others.
TEST(ShortcutTables, HoldTheFamilysData) {
    for (std::int32_t appId = 1; appId <= 13; ++appId) {
        EXPECT_FALSE(GroupName(appId, 0).empty()) << appId;
        EXPECT_FALSE(GroupName(appId, 1).empty()) << appId;
    }
    EXPECT_EQ(GroupName(0, 0), "");
    EXPECT_EQ(GroupName(14, 0), "");
    EXPECT_EQ(GroupName(-1, 0), "");
    EXPECT_EQ(GroupName(12, 8), "");
    EXPECT_TRUE(IsAddedShortcut("MVQUIZ.EXE"));
    for (const char* name : {"mvquiz.exe", "QUIZ.EXE", "MVQUIZ", "MIRVEL.EXE", ""})
        EXPECT_FALSE(IsAddedShortcut(name)) << name;
    bool anyStartMenu = false, anyOther = false;
    for (const ShortcutRecord& r : ShortcutTable()) {
        EXPECT_NE(r.languages, 0) << r.title;
        anyStartMenu = anyStartMenu || (r.flags & kStartMenuShortcut);
        anyOther = anyOther || !(r.flags & kStartMenuShortcut);
    }
    EXPECT_TRUE(anyStartMenu && anyOther);
}

}  // namespace
