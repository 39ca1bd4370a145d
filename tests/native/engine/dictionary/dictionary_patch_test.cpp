#include "engine/dictionary_patch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/crc32.h"
#include "engine/file_layer.h"
#include "engine/temporary_file.h"
#include "native/support/scratch_folder.h"
#include "native/support/test_files.h"
#include "tools/patchkit/line_diff.h"

namespace {

using test_support::ScratchFolder;

constexpr const char* kName = "SLOWNIK.TXT";
constexpr const char* kResource = "SKRYPT";

// A source that counts look-ups, to prove when the script is read.
class CountingResources : public ResourceSource {
public:
    std::optional<Blob> Find(const std::string& name) const override {
        ++finds;
        return blobs.Find(name);
    }
    MemoryResources blobs;
    mutable int finds = 0;
};

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

TPlikInfo Release(const std::string& name, const std::string& bytes) {
    return {name, static_cast<std::int32_t>(bytes.size()), Crc32(bytes.data(), bytes.size())};
}

// An old and a new dictionary of `lines` lines, their record and the script between them.
struct Fixture {
    explicit Fixture(int lines, const std::string& newName = kName) {
        for (int i = 0; i < lines; ++i) {
            std::string line =
                "Wort" + std::to_string(i * 37 % 1009) + "\tprzym.\ts\xB3owo" + std::to_string(i);
            oldText += line + "\r\n";
            if (i % 50 == 7) continue;  // deleted
            newText += (i % 50 == 20 ? line + " (neu)" : line) + "\r\n";
            if (i % 50 == 33) newText += "Zusatz" + std::to_string(i) + "\tczas.\tdoda\xE6\r\n";
        }
        patch = {AppIdSetOf({12}), Release(kName, oldText), Release(newName, newText), kResource};
        resources.blobs.Add(kResource, Bytes(patchkit::MakeLineScript(test_support::LinesOf(oldText),
                                                                      test_support::LinesOf(newText))));
    }
    std::string oldText, newText;
    TPatchSlownikInfo patch;
    CountingResources resources;
};

DictionaryPatchResult Apply(const ScratchFolder& dir, const Fixture& f, const PumpMessages& pump = {}) {
    std::int32_t progress = 0;
    return ApplyDictionaryPatch(dir.Dir(), f.patch, progress, pump, f.resources);
}

TEST(DictionaryPatch, RewritesTheOldReleaseAndLeavesNothingElse) {
    ScratchFolder dir;
    Fixture f(400);
    test_support::Write(dir / kName, f.oldText);
    std::vector<std::string> duringRun;
    EXPECT_EQ(Apply(dir, f, [&] { duringRun = dir.Names(); }), DictionaryPatchResult::Rewritten);
    EXPECT_EQ(test_support::Read(dir / kName), f.newText);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{kName});
    ASSERT_EQ(duringRun.size(), 2u);
    EXPECT_TRUE(IsTemporaryName(duringRun[1])) << duringRun[1];
}

TEST(DictionaryPatch, AlreadyNewAndNotFoundTouchNothing) {
    Fixture f(300);
    struct Case {
        const char* what;
        const char* content;  // nullptr: no file
        DictionaryPatchResult result;
    };
    const std::string other = f.oldText + "x";
    const std::string sameSize(f.oldText.size(), 'x');
    for (const Case& c : std::vector<Case>{
             {"new release present", f.newText.c_str(), DictionaryPatchResult::AlreadyNew},
             {"no dictionary", nullptr, DictionaryPatchResult::NotFound},
             {"other contents of the old size", sameSize.c_str(), DictionaryPatchResult::NotFound},
             {"other contents", other.c_str(), DictionaryPatchResult::NotFound}}) {
        ScratchFolder dir;
        if (c.content) test_support::Write(dir / kName, c.content);
        f.resources.finds = 0;
        EXPECT_EQ(Apply(dir, f), c.result) << c.what;
        EXPECT_EQ(f.resources.finds, 0) << c.what << ": the script is read only for a rewrite";
        if (c.content) EXPECT_EQ(test_support::Read(dir / kName), c.content) << c.what;
        EXPECT_EQ(dir.Names().size(), c.content ? 1u : 0u) << c.what;
    }
}

TEST(DictionaryPatch, AFailedRewriteKeepsTheOldFileAndRemovesTheTemporary) {
    Fixture f(300);
    const std::vector<std::pair<const char*, std::string>> scripts = {
        {"a script that makes something else", "DOD\r\n0\r\nextra\r\n"},
        {"a line number that is not a number", "USUN\r\nfive\r\n"},
        {"a missing text line", "DOD\r\n3\r\n"},
    };
    for (const auto& [what, script] : scripts) {
        ScratchFolder dir;
        test_support::Write(dir / kName, f.oldText);
        f.resources.blobs.Add(kResource, Bytes(script));
        EXPECT_EQ(Apply(dir, f), DictionaryPatchResult::RewriteFailed) << what;
        EXPECT_EQ(test_support::Read(dir / kName), f.oldText) << what;
        EXPECT_EQ(dir.Names(), std::vector<std::string>{kName}) << what;
    }
    ScratchFolder dir;
    test_support::Write(dir / kName, f.oldText);
    f.resources.blobs.Remove(kResource);
    EXPECT_EQ(Apply(dir, f), DictionaryPatchResult::RewriteFailed) << "missing resource";
    EXPECT_EQ(test_support::Read(dir / kName), f.oldText);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{kName});
}

// What a killed rewrite left (a temporary file under one of our names) goes, whatever the outcome;
// files of other names, whatever they look like, stay untouched.
TEST(DictionaryPatch, RemovesWhatCutShortRewritesLeftAndNothingElse) {
    Fixture f(200);
    const std::vector<std::string> others = {"slupdate.tmp", "slupdate1.tmp", "~upd0123.tmp",
                                             "~upd0123456789ABCDEF.tmp"};
    const std::vector<std::string> leftovers = {"~upd0123456789abcdef.tmp", "~updffffffffffffffff.tmp"};
    struct Case {
        const char* what;
        const std::string* content;  // the dictionary found, or none
        DictionaryPatchResult result;
    };
    for (const Case& c : {Case{"old release", &f.oldText, DictionaryPatchResult::Rewritten},
                          Case{"new release", &f.newText, DictionaryPatchResult::AlreadyNew},
                          Case{"no dictionary", nullptr, DictionaryPatchResult::NotFound}}) {
        ScratchFolder dir;
        if (c.content) test_support::Write(dir / kName, *c.content);
        for (const std::string& name : others) test_support::Write(dir / name, "a user's file");
        for (const std::string& name : leftovers) test_support::Write(dir / name, f.oldText.substr(0, 999));
        std::vector<std::string> duringRun;
        EXPECT_EQ(Apply(dir, f, [&] { duringRun = dir.Names(); }), c.result) << c.what;
        std::vector<std::string> expected = others;
        if (c.content) expected.push_back(kName);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(dir.Names(), expected) << c.what;
        for (const std::string& name : others) EXPECT_EQ(test_support::Read(dir / name), "a user's file");
        if (c.content) EXPECT_EQ(test_support::Read(dir / kName), f.newText) << c.what;
        if (c.result == DictionaryPatchResult::Rewritten) {
            // During the rewrite: the others, the dictionary and one new temporary file.
            ASSERT_EQ(duringRun.size(), expected.size() + 1) << c.what;
            for (const std::string& name : duringRun)
                if (std::find(expected.begin(), expected.end(), name) == expected.end())
                    EXPECT_TRUE(IsTemporaryName(name)) << name;
        }
    }
}

TEST(DictionaryPatch, APatchThatRenamesTheDictionary) {
    ScratchFolder dir;
    Fixture f(200, "NOWY.TXT");
    test_support::Write(dir / kName, f.oldText);
    EXPECT_EQ(Apply(dir, f), DictionaryPatchResult::Rewritten);
    EXPECT_EQ(test_support::Read(dir / "NOWY.TXT"), f.newText);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"NOWY.TXT"});
}

// The rewritten dictionary keeps the rights of the one it replaces (here its mode; a renaming patch:
// the old file's), given to the new file after it was checked and before the rename, through the handle
// it was written with.
TEST(DictionaryPatch, TheRewrittenDictionaryKeepsTheRightsOfTheOneItReplaces) {
    for (const char* newName : {kName, "NOWY.TXT"}) {
        SCOPED_TRACE(newName);
        ScratchFolder dir;
        Fixture f(300, newName);
        test_support::Write(dir / kName, f.oldText);
        ASSERT_EQ(::chmod((dir / kName).c_str(), 0604), 0);
        files::StartRecording();
        EXPECT_EQ(Apply(dir, f), DictionaryPatchResult::Rewritten);
        const std::vector<files::RecordedOp> ops = files::StopRecording();
        struct stat st;
        ASSERT_EQ(::stat((dir / newName).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0604u);

        using K = files::RecordedKind;
        std::vector<K> kinds;
        for (const files::RecordedOp& op : ops) {
            if (op.file != 1 && op.kind != K::Replace) continue;
            if (op.kind == K::KeepRights) EXPECT_EQ(op.to, dir / kName);
            if (kinds.empty() || kinds.back() != op.kind) kinds.push_back(op.kind);
        }
        EXPECT_EQ(kinds, (std::vector<K>{K::Create, K::Write, K::Flush, K::Read, K::KeepRights, K::Replace,
                                         K::Close}));
    }
}

// A renaming run stopped after the new dictionary was put in place (killed, or the removal of the old
// name lost): the next run finds the new release and removes an old-named copy that is exactly the old
// release; any other file under the old name is somebody else's and stays.
TEST(DictionaryPatch, ANextRunRemovesTheOldNameARenamingRunLeft) {
    Fixture f(200, "NOWY.TXT");
    const std::string otherOfOldSize(f.oldText.size(), 'x');
    struct Case {
        const char* what;
        const std::string* oldNamed;  // what the old name holds; nullptr: nothing
        bool oldNameRemains;
    };
    const Case cases[] = {
        {"the old release", &f.oldText, false},
        {"other contents of the old size", &otherOfOldSize, true},
        {"a copy of the new release", &f.newText, true},
        {"nothing", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder dir;
        test_support::Write(dir / "NOWY.TXT", f.newText);
        if (c.oldNamed) test_support::Write(dir / kName, *c.oldNamed);
        f.resources.finds = 0;
        EXPECT_EQ(Apply(dir, f), DictionaryPatchResult::AlreadyNew);
        EXPECT_EQ(f.resources.finds, 0);
        EXPECT_EQ(test_support::Read(dir / "NOWY.TXT"), f.newText);
        ASSERT_EQ(std::filesystem::exists(dir / kName), c.oldNameRemains);
        if (c.oldNameRemains) EXPECT_TRUE(test_support::Read(dir / kName) == *c.oldNamed);
    }
}

// A patch whose new name is only another spelling of the old one (here through a linked folder, as a
// letter case is on Windows) and whose releases are alike: the old name holds exactly the old release
// and is still the only copy of the dictionary, so a later run must keep it.
TEST(DictionaryPatch, AnOldNameThatIsTheNewFileStaysOnALaterRun) {
    Fixture f(200, "alias/SLOWNIK.TXT");
    f.patch.NewFile = Release("alias/SLOWNIK.TXT", f.oldText);
    ScratchFolder dir;
    test_support::Write(dir / kName, f.oldText);
    std::filesystem::create_directory_symlink(".", dir / "alias");
    EXPECT_EQ(Apply(dir, f), DictionaryPatchResult::AlreadyNew);
    EXPECT_TRUE(test_support::Read(dir / kName) == f.oldText) << "the only copy of the dictionary is kept";
}

TEST(FileLayer, SameFileAsksTheFileSystemNotTheStrings) {
    ScratchFolder dir;
    test_support::Write(dir / "A.TXT", "a");
    test_support::Write(dir / "B.TXT", "a");
    std::filesystem::create_hard_link(dir / "A.TXT", dir / "HARD.TXT");
    std::filesystem::create_symlink(dir / "A.TXT", dir / "SOFT.TXT");
    struct Case {
        const char* a;
        const char* b;
        std::optional<bool> same;
    };
    const Case cases[] = {
        {"A.TXT", "A.TXT", true},
        {"A.TXT", "./A.TXT", true},
        {"A.TXT", "HARD.TXT", true},
        {"A.TXT", "SOFT.TXT", true},
        {"A.TXT", "B.TXT", false},
        {"A.TXT", "MISSING.TXT", std::nullopt},
        {"MISSING.TXT", "MISSING.TXT", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(files::SameFile(dir / c.a, dir / c.b), c.same) << c.a << " " << c.b;
}

// The new name is another string for the old file: the rewritten dictionary must stay, whatever the
// strings say. A hard link is a second file name of its own: after the rewrite it is the old name
// that goes, as for any renaming patch.
TEST(DictionaryPatch, ANewNameThatIsTheOldFileKeepsTheRewrittenDictionary) {
    struct Case {
        const char* what;
        const char* newName;
        void (*prepare)(const ScratchFolder& dir);
        bool oldNameRemains;  // the old name still names a file afterwards (the new one)
    };
    const Case cases[] = {
        {"the same name through the folder itself", "./SLOWNIK.TXT", [](const ScratchFolder&) {}, true},
        {"the same name through a linked folder", "alias/SLOWNIK.TXT",
         [](const ScratchFolder& dir) { std::filesystem::create_directory_symlink(".", dir / "alias"); },
         true},
        {"a hard link to the old file", "LINK.TXT",
         [](const ScratchFolder& dir) { std::filesystem::create_hard_link(dir / kName, dir / "LINK.TXT"); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder dir;
        Fixture f(300, c.newName);
        test_support::Write(dir / kName, f.oldText);
        c.prepare(dir);
        EXPECT_EQ(Apply(dir, f), DictionaryPatchResult::Rewritten);
        EXPECT_TRUE(test_support::Read(dir / c.newName) == f.newText) << "the new release under the new name";
        EXPECT_EQ(std::filesystem::exists(dir / kName), c.oldNameRemains);
        for (const std::string& name : dir.Names()) EXPECT_FALSE(IsTemporaryName(name)) << name;
    }
}

// Fails the Nth file operation, N = 1, 2, ... until the patch runs without meeting the fault.
// After every attempt the dictionary is whole, old or new, and the result says which.
TEST(DictionaryPatch, NoFileOperationFailureLosesTheDictionary) {
    Fixture f(24000);  // big enough that the line pass and the CRC read several blocks
    ASSERT_GT(f.oldText.size(), 400000u);
    for (bool persistent : {false, true}) {
        ScratchFolder dir;
        int faults = 0;
        for (std::uint64_t n = 1;; ++n) {
            test_support::Write(dir / kName, f.oldText);
            files::InjectFault(n, persistent);
            DictionaryPatchResult r = Apply(dir, f);
            const std::uint64_t calls = files::CallsSinceInjection();
            files::InjectFault(0, false);
            const std::string now = test_support::Read(dir / kName);
            ASSERT_TRUE(now == f.oldText || now == f.newText) << "fault at call " << n;
            ASSERT_EQ(now == f.newText, r == DictionaryPatchResult::Rewritten) << "fault at call " << n;
            if (!persistent) {
                // With a single fault the clean-up itself succeeds: no temporary file remains.
                ASSERT_EQ(dir.Names(), std::vector<std::string>{kName}) << "fault at call " << n;
            }
            for (const std::string& name : dir.Names())
                if (name != kName) std::filesystem::remove(dir / name);
            if (calls < n) {
                ASSERT_EQ(r, DictionaryPatchResult::Rewritten);
                break;
            }
            ++faults;
        }
        EXPECT_GT(faults, 50) << "fault points covered";
        RecordProperty(persistent ? "fault_points_persistent" : "fault_points_single", faults);
    }
}

TEST(DictionaryPatch, NoFailureLosesARenamedDictionary) {
    Fixture f(3000, "NOWY.TXT");
    ScratchFolder dir;
    for (std::uint64_t n = 1;; ++n) {
        for (const std::string& name : dir.Names()) std::filesystem::remove(dir / name);
        test_support::Write(dir / kName, f.oldText);
        files::InjectFault(n, false);
        DictionaryPatchResult r = Apply(dir, f);
        const std::uint64_t calls = files::CallsSinceInjection();
        files::InjectFault(0, false);
        const bool hasNew = std::filesystem::exists(dir / "NOWY.TXT");
        if (hasNew) ASSERT_EQ(test_support::Read(dir / "NOWY.TXT"), f.newText) << "fault at call " << n;
        if (!hasNew) ASSERT_EQ(test_support::Read(dir / kName), f.oldText) << "fault at call " << n;
        ASSERT_EQ(hasNew, r == DictionaryPatchResult::Rewritten) << "fault at call " << n;
        if (calls < n) break;
    }
}

}  // namespace
