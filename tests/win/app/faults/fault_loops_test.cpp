// Fault loops on the Win32 file layer: the Nth file operation fails (once, or every one from the Nth
// on), N = 1, 2, ... until the operation runs through without meeting the fault. After every attempt
// the target is byte for byte its old or its new release, the result says which, and with a single
// fault nothing else is left in the folder. Natively the same loops run on the POSIX layer; here
// Windows' own rules apply (an open file cannot be deleted, a rename onto an open file fails).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "engine/catalogue.h"
#include "engine/crc32.h"
#include "engine/dictionary_patch.h"
#include "engine/file_layer.h"
#include "engine/replace.h"
#include "win/support/pieces.h"
#include "win/support/scratch_folder.h"
#include "win/support/files.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using test_support::ReadFileBytes;
using test_support::ScratchFolder;
using test_support::WindowsPathFromEnvA;
using test_support::WriteBytes;

void Empty(const ScratchFolder& folder) {
    for (const std::string& name : folder.Names()) {
        SetFileAttributesA((folder.Dir() + name).c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA((folder.Dir() + name).c_str());
    }
}

Bytes Release(int entry, int release) {
    return test_support::Release(WindowsPathFromEnvA("FAULTS_FAMILY_DIR"), entry, release);
}

// The pieces of the entries used here, from the files the build packed for the installers.
const MemoryResources& Pieces() {
    static const MemoryResources pieces =
        test_support::PackedPieces(WindowsPathFromEnvA("FAULTS_PIECES_DIR"), {29, 32, 35});
    return pieces;
}

struct Covered {
    int single = 0;
    int persistent = 0;
};

// Runs `attempt` with the Nth file operation failing, N = 1, 2, ... until it runs through; `check`
// judges the folder after each attempt. Returns the number of fault points met.
template <typename Attempt, typename Check>
int FaultLoop(bool persistent, Attempt attempt, Check check) {
    int met = 0;
    for (std::uint64_t n = 1; n < 100000; ++n) {
        files::InjectFault(n, persistent);
        auto result = attempt();
        const bool struck = files::CallsSinceInjection() >= n;
        files::InjectFault(0, false);
        SCOPED_TRACE(testing::Message() << "fault at call " << n << (persistent ? ", persistent" : ", once"));
        check(result, struck);
        if (testing::Test::HasFatalFailure()) return met;
        if (!struck) return met;
        ++met;
    }
    ADD_FAILURE() << "the operation never ran through";
    return met;
}

TEST(FaultLoops, ReplaceFileLeavesTheOldOrTheNewRelease) {
    struct Case {
        const char* what;
        int entry;
        int older;  // 0: the file is new in this release and starts absent
    } cases[] = {
        {"one piece", 29, 1},
        {"two pieces", 35, 3},
        {"new file", 32, 0},
    };
    Covered total;
    for (const Case& c : cases) {
        ASSERT_EQ(EntryPieceName(c.entry, 2)[0] != '\0', c.entry == 35) << c.what;
        ASSERT_EQ(c.older == 0, EntryCurrentRelease(c.entry) == 1) << c.what;
        const Bytes fresh = Release(c.entry, EntryCurrentRelease(c.entry));
        const Bytes old = c.older ? Release(c.entry, c.older) : Bytes{};
        ASSERT_FALSE(fresh.empty()) << c.what;
        ScratchFolder folder;
        const std::string target = folder.Dir() + EntryFileName(c.entry);
        for (bool persistent : {false, true}) {
            SCOPED_TRACE(c.what);
            const int met = FaultLoop(
                persistent,
                [&] {
                    Empty(folder);
                    if (c.older) EXPECT_TRUE(WriteBytes(target, old)) << target;
                    return ReplaceFileDetailed(c.entry, target, Pieces());
                },
                [&](const ReplaceResult& r, bool struck) {
                    if (!struck) ASSERT_TRUE(r) << ReplaceOutcomeName(r.outcome) << " " << r.detail;
                    if (r) {
                        ASSERT_EQ(ReadFileBytes(target), fresh);
                    } else if (c.older) {
                        ASSERT_EQ(ReadFileBytes(target), old) << ReplaceOutcomeName(r.outcome);
                    } else {
                        ASSERT_EQ(GetFileAttributesA(target.c_str()), INVALID_FILE_ATTRIBUTES);
                    }
                    if (!persistent) {
                        std::vector<std::string> expected;
                        if (r || c.older) expected.push_back(EntryFileName(c.entry));
                        ASSERT_EQ(folder.Names(), expected) << ReplaceOutcomeName(r.outcome);
                    }
                });
            (persistent ? total.persistent : total.single) += met;
            EXPECT_GT(met, 5);
        }
    }
    std::printf("ReplaceFile under Wine: %d fault points with single faults, %d with persistent ones\n",
                total.single, total.persistent);
    testing::Test::RecordProperty("fault_points_single", total.single);
    testing::Test::RecordProperty("fault_points_persistent", total.persistent);
}

// A dictionary of a few thousand lines and a script that inserts, deletes and renames nothing; the new
// release is what the script makes of it without faults.
struct Dictionary {
    Bytes old;
    Bytes script;
    TPatchSlownikInfo patch;
};

Dictionary MakeDictionary(const ScratchFolder& folder) {
    Dictionary d;
    std::string text;
    for (int i = 0; i < 6000; ++i)
        text += "haslo" + std::to_string(i) + "=tlumaczenie " + std::to_string(i * 7) + "\r\n";
    d.old.assign(text.begin(), text.end());
    const std::string script =
        "DOD\r\n0\r\nnaglowek\r\nUSUN\r\n10\r\nDOD\r\n2500\r\nnowe haslo\r\nUSUN\r\n5999\r\n";
    d.script.assign(script.begin(), script.end());
    std::vector<std::string> lines = SplitScriptLines(d.script);
    EXPECT_TRUE(WriteBytes(folder.Dir() + "old.txt", d.old));
    std::int32_t progress = 0;
    EXPECT_TRUE(ApplyLineScript(folder.Dir() + "old.txt", folder.Dir() + "new.txt", lines, progress, {}));
    const Bytes rewritten = ReadFileBytes(folder.Dir() + "new.txt");
    Empty(folder);
    d.patch.OldFile = {"SLOWNIK.TXT", static_cast<std::int32_t>(d.old.size()),
                       Crc32(d.old.data(), d.old.size())};
    d.patch.NewFile = {"SLOWNIK.TXT", static_cast<std::int32_t>(rewritten.size()),
                       Crc32(rewritten.data(), rewritten.size())};
    d.patch.ScriptResource = "SLOWNIKSKRYPT";
    return d;
}

TEST(FaultLoops, DictionaryPatchLeavesTheOldOrTheNewDictionary) {
    ScratchFolder folder;
    const Dictionary d = MakeDictionary(folder);
    ASSERT_NE(d.patch.NewFile.Crc, d.patch.OldFile.Crc);
    MemoryResources resources;
    resources.Add(d.patch.ScriptResource, d.script);
    const std::string path = folder.Dir() + d.patch.OldFile.Name;
    Covered total;
    for (bool persistent : {false, true}) {
        const int met = FaultLoop(
            persistent,
            [&] {
                Empty(folder);
                EXPECT_TRUE(WriteBytes(path, d.old)) << path;
                std::int32_t progress = 0;
                return ApplyDictionaryPatch(folder.Dir(), d.patch, progress, {}, resources);
            },
            [&](DictionaryPatchResult r, bool struck) {
                if (!struck) ASSERT_EQ(r, DictionaryPatchResult::Rewritten);
                ASSERT_NE(r, DictionaryPatchResult::AlreadyNew);
                const Bytes now = ReadFileBytes(path);
                const bool isNew = now.size() == static_cast<std::size_t>(d.patch.NewFile.Size) &&
                                   Crc32(now.data(), now.size()) == d.patch.NewFile.Crc;
                ASSERT_TRUE(isNew || now == d.old) << "the dictionary is neither release";
                ASSERT_EQ(isNew, r == DictionaryPatchResult::Rewritten) << static_cast<int>(r);
                if (!persistent) ASSERT_EQ(folder.Names(), std::vector<std::string>{d.patch.OldFile.Name});
            });
        (persistent ? total.persistent : total.single) += met;
        EXPECT_GT(met, 20);
    }
    std::printf(
        "ApplyDictionaryPatch under Wine: %d fault points with single faults, %d with persistent ones\n",
        total.single, total.persistent);
    testing::Test::RecordProperty("fault_points_single", total.single);
    testing::Test::RecordProperty("fault_points_persistent", total.persistent);
}

}  // namespace
