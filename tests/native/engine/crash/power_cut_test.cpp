// Power cuts during an update, and while patchkit writes its outputs: every state the disk could be
// left in (see power_cut.h for what may be lost) keeps each target whole, old or new, and a following
// run completes the change. Each case prints how many crash points and states it checked.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>

#include "engine/catalogue.h"
#include "engine/crc32.h"
#include "engine/dictionary_patch.h"
#include "engine/identify.h"
#include "engine/replace.h"
#include "engine/temporary_file.h"
#include "power_cut.h"
#include "tools/patchkit/atomic_write.h"
#include "native/support/run_patchkit.h"
#include "native/support/scratch_folder.h"
#include "native/support/family_pieces.h"
#include "native/support/test_files.h"
#include "tools/patchkit/commands.h"
#include "tools/patchkit/line_diff.h"
#include "tools/patchkit/piece_files.h"

namespace {

using test_support::Bytes;
using test_support::Disk;

using test_support::ScratchFolder;

void Report(const std::string& what, const test_support::Verdict& v) {
    std::printf("[ power cut ] %s: %zu crash points, %zu states\n", what.c_str(), v.totals.crashPoints,
                v.totals.states);
}

std::string Examples(const test_support::Verdict& v) {
    std::string text;
    for (const std::string& e : v.examples) text += "\n  " + e;
    return text;
}

Bytes Pattern(std::size_t size, std::uint8_t seed) {
    Bytes b(size);
    for (std::size_t i = 0; i < size; ++i) b[i] = static_cast<std::uint8_t>(seed + i * 7 + i / 251);
    return b;
}

// Writes `bytes` whole through the file layer under `path`.
bool WriteNew(const std::string& path, const Bytes& bytes, bool flush) {
    files::File f = files::CreateNew(path);
    return f.IsOpen() && files::WriteAll(f, bytes.data(), bytes.size() / 2) &&
           files::WriteAll(f, bytes.data() + bytes.size() / 2, bytes.size() - bytes.size() / 2) &&
           (!flush || files::Flush(f)) && files::Close(f);
}

// The checker itself: hand-made ways of replacing a file, two sound, three that a power cut can break
// and one it cannot judge. Each is run again as the following run until the target is new.
TEST(PowerCut, TellsSoundReplacementsFromBrokenOnes) {
    const Bytes old = Pattern(10000, 1), fresh = Pattern(9000, 2);
    struct Case {
        const char* what;
        void (*replace)(const std::string& target, const std::string& temp, const Bytes& fresh);
        const char* fault;  // what the first fault found says; nullptr for a sound way
    } cases[] = {
        {"written beside, flushed, put in place",
         [](const std::string& target, const std::string& temp, const Bytes& fresh) {
             if (WriteNew(temp, fresh, true)) files::ReplaceWith(temp, target);
         },
         nullptr},
        {"flushed, put in place, then a stale copy removed",
         [](const std::string& target, const std::string& temp, const Bytes& fresh) {
             if (WriteNew(temp, fresh, true) && files::ReplaceWith(temp, target))
                 files::Remove(target + ".bak");
         },
         nullptr},
        {"put in place without a flush",
         [](const std::string& target, const std::string& temp, const Bytes& fresh) {
             if (WriteNew(temp, fresh, false)) files::ReplaceWith(temp, target);
         },
         "T.DAT holds 0 bytes, neither release"},
        {"old one removed, then the new one renamed",
         [](const std::string& target, const std::string& temp, const Bytes& fresh) {
             if (WriteNew(temp, fresh, true) && files::Remove(target)) files::ReplaceWith(temp, target);
         },
         "remove T.DAT: T.DAT is gone"},
        {"put in place by a rename the file layer does not see",
         [](const std::string& target, const std::string& temp, const Bytes& fresh) {
             if (WriteNew(temp, fresh, true)) std::rename(temp.c_str(), target.c_str());
         },
         "the recorded operations do not make what the run left"},
        {"rewritten in place",
         [](const std::string& target, const std::string&, const Bytes& fresh) {
             if (files::Remove(target)) WriteNew(target, fresh, true);
         },
         "remove T.DAT: T.DAT is gone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        const std::string target = folder.Dir() + "T.DAT", temp = folder.Dir() + "T.NEW";
        auto run = [&] {
            files::Remove(temp);
            std::optional<Bytes> now = patchkit::ReadWholeFile(target);
            if (!now || *now != fresh) c.replace(target, temp, fresh);
            files::Remove(target + ".bak");
        };
        test_support::Verdict v = test_support::CheckPowerCuts(
            folder.Dir(), {{"T.DAT", old}, {"T.DAT.bak", old}}, run, run, {{"T.DAT", old, fresh}});
        if (c.fault == nullptr)
            EXPECT_EQ(v.faults, 0u) << Examples(v);
        else
            EXPECT_TRUE(!v.examples.empty() && v.examples[0].find(c.fault) != std::string::npos)
                << Examples(v);
        EXPECT_GT(v.totals.states, v.totals.crashPoints);
    }
}

// Entries of the sample family: one piece, two pieces, and a file new in this release.
constexpr int kOnePiece = 30;
constexpr int kTwoPieces = 35;
constexpr int kNewFile = 32;

Bytes Release(int entry, int release) { return test_support::FamilyRelease(entry, release); }

const MemoryResources& FamilyPieces() {
    static const MemoryResources pieces = test_support::PackedFamilyPieces({kOnePiece, kTwoPieces, kNewFile});
    return pieces;
}

TEST(PowerCut, ReplaceFileKeepsEveryTargetWhole) {
    struct Case {
        const char* what;
        int entry;
        int older;      // 0: the file is new in this release
        bool leftover;  // a temporary file an earlier cut-short run left beside the target
    } cases[] = {
        {"ReplaceFile, one piece", kOnePiece, 1, false},
        {"ReplaceFile, two pieces", kTwoPieces, 3, false},
        {"ReplaceFile, a new file", kNewFile, 0, false},
        {"ReplaceFile, two pieces, beside an earlier run's leftover", kTwoPieces, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(EntryCurrentRelease(c.entry) == 1, c.older == 0);
        ScratchFolder folder;
        const std::string name = EntryFileName(c.entry), path = folder.Dir() + name;
        Disk before;
        std::optional<Bytes> old;
        if (c.older != 0) before[name] = *(old = Release(c.entry, c.older));
        if (c.leftover) before[TemporaryNameBeside(name)] = Pattern(5000, 3);
        // As the update run does it: tidy the folder, then rewrite what is not yet current.
        auto run = [&] {
            RemoveLeftTemporaries(path);
            if (IdentifyRelease(c.entry, path) != ReleaseMatch::Current)
                EXPECT_TRUE(ReplaceFile(c.entry, path, FamilyPieces()));
        };
        test_support::Verdict v = test_support::CheckPowerCuts(
            folder.Dir(), before, [&] { ASSERT_TRUE(ReplaceFile(c.entry, path, FamilyPieces())); }, run,
            {{name, old, Release(c.entry, EntryCurrentRelease(c.entry))}});
        EXPECT_EQ(v.faults, 0u) << Examples(v);
        Report(c.what, v);
    }
}

Bytes BytesOf(const std::string& s) { return {s.begin(), s.end()}; }

TPlikInfo ReleaseOf(const std::string& name, const std::string& text) {
    return {name, static_cast<std::int32_t>(text.size()), Crc32(text.data(), text.size())};
}

TEST(PowerCut, DictionaryPatchKeepsTheDictionaryWhole) {
    // A dictionary large enough that the line pass writes it in several blocks, with lines changed,
    // dropped and added throughout.
    constexpr const char* kName = "SLOWNIK.TXT";
    std::string oldText, newText;
    for (int i = 0; i < 4000; ++i) {
        std::string line = "Wort" + std::to_string(i * 37 % 1009) + "\tprzym.\ts\xB3owo" + std::to_string(i);
        oldText += line + "\r\n";
        if (i % 50 == 7) continue;
        newText += (i % 50 == 20 ? line + " (neu)" : line) + "\r\n";
        if (i % 50 == 33) newText += "Zusatz" + std::to_string(i) + "\tczas.\tdoda\xE6\r\n";
    }
    MemoryResources resources;
    resources.Add("SKRYPT", BytesOf(patchkit::MakeLineScript(test_support::LinesOf(oldText),
                                                             test_support::LinesOf(newText))));

    struct Case {
        const char* what;
        const char* newName;
    } cases[] = {
        {"dictionary patch", kName},
        // The old name goes after the new file is in place; a cut can lose that removal, and the
        // following run must then remove the stale copy itself.
        {"dictionary patch that renames the file", "NOWY.TXT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TPatchSlownikInfo patch{AppIdSetOf({12}), ReleaseOf(kName, oldText),
                                      ReleaseOf(c.newName, newText), "SKRYPT"};
        ScratchFolder folder;
        auto run = [&] {
            std::int32_t progress = 0;
            ApplyDictionaryPatch(folder.Dir(), patch, progress, {}, resources);
        };
        const bool renames = patch.NewFile.Name != patch.OldFile.Name;
        test_support::Extra extra;
        // Whatever the names, a whole dictionary is always there: the old one or the new one.
        extra.alsoHolds = [&](const Disk& state) -> std::string {
            auto oldOne = state.find(kName), newOne = state.find(c.newName);
            const bool whole = (newOne != state.end() && newOne->second == BytesOf(newText)) ||
                               (oldOne != state.end() && oldOne->second == BytesOf(oldText));
            return whole ? "" : "no whole dictionary";
        };
        test_support::Verdict v = test_support::CheckPowerCuts(
            folder.Dir(), {{kName, BytesOf(oldText)}}, run, run,
            {{c.newName, renames ? std::nullopt : std::optional<Bytes>(BytesOf(oldText)), BytesOf(newText)}},
            extra);
        EXPECT_EQ(v.faults, 0u) << Examples(v);
        Report(c.what, v);
    }
}

bool IsOurTemporary(const std::string& name) {
    return IsTemporaryName(std::filesystem::path(name).filename().string());
}

// patchkit's one writer of outputs, over an old output and where there was none: after any cut the
// output is the old one (or absent, where it was) or the new one, and writing again makes it new.
// patchkit does not remove the temporaries a cut leaves (other runs may be writing beside it in the
// same folder), so they may remain.
TEST(PowerCut, PatchkitWritesEachOutputWhole) {
    const Bytes old = Pattern(7000, 4), fresh = Pattern(13000, 5);
    struct Case {
        const char* what;
        bool existed;
    } cases[] = {
        {"patchkit output over an old one", true},
        {"patchkit output where there was none", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        const std::string path = folder.Dir() + "catalogue.inc";
        Disk before;
        if (c.existed) before["catalogue.inc"] = old;
        auto write = [&] {
            std::string error;
            EXPECT_TRUE(patchkit::WriteFileAtomically(path, fresh, error)) << error;
        };
        test_support::Extra extra;
        extra.mayRemain = IsOurTemporary;
        test_support::Verdict v = test_support::CheckPowerCuts(
            folder.Dir(), before, write, write,
            {{"catalogue.inc", c.existed ? std::optional<Bytes>(old) : std::nullopt, fresh}}, extra);
        EXPECT_EQ(v.faults, 0u) << Examples(v);
        Report(c.what, v);
    }
}

// `patchkit release add` changes several files in turn: the archive's copy of the release and its
// release names, then family.txt, then catalogue.inc, each through a flushed temporary and a
// write-through rename. Promised after any cut: each file is old (or absent, where it was) or new, and
// they change in that order, so the data folder never names a release the archive lacks. Not promised:
// that they agree. The archive may be ahead of the data folder; the same command run again then
// completes the change. family.txt may be ahead of catalogue.inc; `patchkit release` then refuses,
// naming the disagreement, and writes nothing (the maintainer scans the archive again), while what
// reads catalogue.inc alone (the build, identify, pack) still sees the whole catalogue of before. Once
// catalogue.inc is new the change is whole; running the command again is refused as a release the
// entry already has.
TEST(PowerCut, ReleaseAddChangesItsFilesInOrder) {
    constexpr int kEntry = 35;
    const std::string fileName = EntryFileName(kEntry);
    ScratchFolder source;
    const std::string file = source.Dir() + fileName;
    {
        std::string error;
        ASSERT_TRUE(patchkit::WriteFileAtomically(file, Pattern(9000, 6), error)) << error;
    }
    Disk before;
    for (const char* name : {"family.txt", "catalogue.inc"}) {
        std::optional<Bytes> bytes =
            patchkit::ReadWholeFile(std::string(PATCHER_BINARY_DIR) + "/sample-data/" + name);
        ASSERT_TRUE(bytes) << name;
        before[std::string("data/") + name] = *bytes;
    }
    ScratchFolder folder;
    const patchkit::Args add = {
        "add", "--data", folder.Dir() + "data", "--archive", folder.Dir() + "archive", std::to_string(kEntry),
        file};
    test_support::WriteDisk(folder.Dir(), before);
    const test_support::Run run =
        test_support::RecordRun(folder.Dir(), [&] { ASSERT_EQ(patchkit::Release(add), 0); });
    ASSERT_GE(run.after.size(), before.size() + 2) << "the archive gets the release and its name";

    auto without = [](Disk disk) {
        std::erase_if(disk, [](const auto& f) { return IsOurTemporary(f.first); });
        return disk;
    };
    auto isNew = [&](const Disk& state, const std::string& name) {
        auto it = state.find(name);
        return it != state.end() && it->second == run.after.at(name);
    };
    std::size_t faults = 0;
    std::string examples;
    auto fault = [&](std::size_t prefix, const std::string& what) {
        if (faults++ < 6) examples += "\n  after operation " + std::to_string(prefix) + ": " + what;
    };
    std::size_t reported = 0;
    std::set<std::string> ran;
    bool explained = false;
    std::string problem;
    const test_support::Totals totals = test_support::ForEachCrashState(
        folder.Dir(), run,
        [&](std::size_t prefix, const Disk& state) {
            if (prefix == run.ops.size() && state == run.after) explained = true;
            for (const auto& [name, bytes] : without(state)) {
                const auto was = before.find(name);
                const auto now = run.after.find(name);
                if (!(was != before.end() && was->second == bytes) &&
                    !(now != run.after.end() && now->second == bytes))
                    fault(prefix, name + " is neither old nor new");
            }
            for (const auto& [name, bytes] : before)
                if (state.count(name) == 0) fault(prefix, name + " is gone");
            const bool familyNew = isNew(state, "data/family.txt"),
                       catalogueNew = isNew(state, "data/catalogue.inc");
            bool archiveNew = true;
            for (const auto& [name, bytes] : run.after)
                if (name.compare(0, 8, "archive/") == 0 && !isNew(state, name)) archiveNew = false;
            if (familyNew && !archiveNew) fault(prefix, "family.txt names a release the archive lacks");
            if (catalogueNew && !familyNew) fault(prefix, "catalogue.inc is ahead of family.txt");

            // The command never looks at temporaries (it creates its own under fresh names), so states
            // that differ only in those are run once: the real binary, as the maintainer would.
            std::string key;
            for (const auto& [name, bytes] : without(state))
                key += name + ":" + std::to_string(bytes.size()) + ":" +
                       std::to_string(Crc32(bytes.data(), bytes.size())) + ";";
            if (!ran.insert(key).second) return;
            test_support::WriteDisk(folder.Dir(), state);
            patchkit::Args words = add;
            words.insert(words.begin(), "release");
            const test_support::Outcome again = test_support::RunPatchkit(words);
            const Disk now = test_support::ReadDisk(folder.Dir());
            if (!familyNew) {
                if (again.status != 0) fault(prefix, "running the command again fails: " + again.err);
                if (without(now) != run.after)
                    fault(prefix, "running the command again does not complete it");
            } else {
                if (again.status != 1) fault(prefix, "the command run again does not fail with exit code 1");
                if (now != state) fault(prefix, "a refused command wrote something");
                if (!catalogueNew) {
                    ++reported;
                    if (again.err.find("is not what") == std::string::npos)
                        fault(prefix, "the disagreement is not named: " + again.err);
                } else if (without(state) != run.after) {
                    fault(prefix, "the change is not whole once catalogue.inc is new");
                }
            }
        },
        &problem);
    EXPECT_EQ(problem, "");
    EXPECT_TRUE(explained) << "the recorded operations do not make what the run left";
    EXPECT_EQ(faults, 0u) << examples;
    EXPECT_GT(reported, 0u) << "no cut left family.txt ahead of catalogue.inc";
    std::printf(
        "[ power cut ] patchkit release add: %zu crash points, %zu states, %zu apart from temporaries "
        "(%zu with the data folder disagreeing)\n",
        totals.crashPoints, totals.states, ran.size(), reported);
}

}  // namespace
