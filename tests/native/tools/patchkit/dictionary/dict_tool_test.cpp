// patchkit dictdiff and dictapply: the round trip OLD -> script -> NEW byte for byte, a minimal
// script, and clear refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/line_script.h"
#include "native/support/scratch_folder.h"
#include "native/support/test_files.h"
#include "tools/patchkit/commands.h"
#include "tools/patchkit/line_diff.h"
#include "tools/patchkit/sample_dictionary.h"

namespace {

using test_support::ScratchFolder;

// Groups by the script's structure (an inserted text may itself read "DOD").
std::size_t Groups(const std::string& script) {
    // SplitScriptLines takes the script as a Blob of bytes, so the string's characters are viewed
    // as unsigned bytes without copying them into a new container.
    const std::vector<std::string> lines =
        SplitScriptLines(Blob(reinterpret_cast<const std::uint8_t*>(script.data()), script.size()));
    std::size_t groups = 0;
    // A group that starts with DOD takes three lines and any other group takes two, and the loop
    // steps over a whole group at a time, so an inserted line that reads DOD is skipped as text.
    // For example, "USUN\r\n0\r\n" gives lines USUN and 0, one step of two, and one group.
    for (std::size_t i = 0; i < lines.size(); ++groups) i += lines[i] == "DOD" ? 3 : 2;
    return groups;
}

// Diffs and applies through the commands; returns the script.
std::string RoundTrip(const ScratchFolder& dir, const std::string& oldText, const std::string& newText) {
    // Every case reuses the same file names, so each call overwrites the previous case's old.txt,
    // new.txt, script.dod and out.txt.
    test_support::Write(dir / "old.txt", oldText);
    test_support::Write(dir / "new.txt", newText);
    // The diff writes its script only through -o; without -o it is a usage error, as
    // RefusesWhatNoScriptCanCarry checks.
    EXPECT_EQ(patchkit::DictDiff({dir / "old.txt", dir / "new.txt", "-o", dir / "script.dod"}), 0);
    EXPECT_EQ(patchkit::DictApply({dir / "old.txt", dir / "script.dod", dir / "out.txt"}), 0);
    EXPECT_EQ(test_support::Read(dir / "out.txt"), newText);
    return test_support::Read(dir / "script.dod");
}

TEST(DictTool, RoundTripsHandMadeCases) {
    struct Case {
        const char* what;
        std::string oldText, newText;
        std::size_t groups;
    };
    // The expected counts are one group per removed or inserted line. For "everything different",
    // all three old lines go and two new lines come in, so 3 + 2 = 5; for "repeated lines", the
    // common a b a a leaves 5 + 5 - 2*4 = 2.
    const std::vector<Case> cases = {
        {"both empty", "", "", 0},
        {"from empty", "", "a\r\nb\r\n", 2},
        {"to empty", "a\r\nb\r\n", "", 2},
        {"same", "a\r\nb\r\n", "a\r\nb\r\n", 0},
        {"first line changed", "a\r\nb\r\nc\r\n", "A\r\nb\r\nc\r\n", 2},
        {"last line changed", "a\r\nb\r\nc\r\n", "a\r\nb\r\nC\r\n", 2},
        {"repeated lines", "a\r\na\r\nb\r\na\r\na\r\n", "a\r\nb\r\na\r\na\r\na\r\n", 2},
        {"insertions at one place", "a\r\nb\r\n", "a\r\nx\r\ny\r\nz\r\nb\r\n", 3},
        {"insertions at the start and end", "m\r\n", "s\r\nt\r\nm\r\ne\r\n", 3},
        {"old file with other line ends", "a\nb\rc", "a\r\nb\r\nc\r\n", 0},
        {"old CR LF LF counts as one end", "a\r\n\nb\r\n", "a\r\nb\r\nc\r\n", 1},
        {"empty lines inserted", "a\r\n", "\r\na\r\n\r\n", 2},
        {"everything different", "a\r\nb\r\nc\r\n", "x\r\ny\r\n", 5},
        {"lines that look like script words", "DOD\r\n0\r\n", "USUN\r\n0\r\nDOD\r\n1\r\n", 4},
    };
    ScratchFolder dir;
    for (const Case& c : cases) {
        // The count is checked only after RoundTrip has already required that applying the script
        // rebuilds NEW byte for byte.
        EXPECT_EQ(Groups(RoundTrip(dir, c.oldText, c.newText)), c.groups) << c.what;
    }
}

TEST(DictTool, RoundTripsGeneratedDictionaries) {
    ScratchFolder dir;
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        for (std::size_t groups : {0u, 1u, 2u, 5u, 40u, 300u}) {
            patchkit::SampleDictionaries d =
                patchkit::MakeSampleDictionaries({.seed = seed, .lines = 3000, .bytes = 0, .groups = groups});
            EXPECT_EQ(Groups(RoundTrip(dir, d.oldText, d.newText)), groups) << seed << "/" << groups;
        }
    }
}

// Against the longest common subsequence by dynamic programming on small sequences from a small
// alphabet (many repeats): the script has exactly N + M - 2 LCS groups.
TEST(DictTool, ScriptsAreMinimal) {
    // With a fixed seed, every run checks the same 2000 pairs of sequences, so a failing round can
    // be reproduced from its number.
    std::uint32_t seed = 99;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 16;
    };
    const std::vector<std::string> alphabet = {"a", "b", "c"};
    for (int round = 0; round < 2000; ++round) {
        // Each length is 0..12, so empty sequences on either side are among the cases.
        std::vector<std::string> a(next() % 13), b(next() % 13);
        for (auto& s : a) s = alphabet[next() % 3];
        for (auto& s : b) s = alphabet[next() % 3];
        std::vector<std::vector<int>> lcs(a.size() + 1, std::vector<int>(b.size() + 1, 0));
        // lcs[i][j] is the length of the longest common subsequence of a[i..] and b[j..]. The
        // table is filled from the ends backwards, and the extra row and column stay zero for
        // empty suffixes.
        for (std::size_t i = a.size(); i-- > 0;)
            for (std::size_t j = b.size(); j-- > 0;)
                lcs[i][j] = a[i] == b[j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
        // MakeLineScript takes views, which point into a and b; those vectors outlive the call.
        std::vector<std::string_view> va(a.begin(), a.end()), vb(b.begin(), b.end());
        const std::string script = patchkit::MakeLineScript(va, vb);
        // Each line outside the common subsequence costs exactly one group, a removal from a or an
        // insertion from b. For example, a = [a, b] and b = [b, c] share one line, so 2 + 2 - 2 =
        // 2.
        ASSERT_EQ(Groups(script), a.size() + b.size() - 2u * static_cast<std::size_t>(lcs[0][0]))
            << "round " << round;
    }
}

TEST(DictTool, RefusesWhatNoScriptCanCarry) {
    ScratchFolder dir;
    // Every new file here has a line that a CR LF script line cannot reproduce, so the diff must
    // refuse it rather than write a script that would rebuild something else.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"new file with LF line ends", "a\nb\n"},
        {"new file whose last line has no end", "a\r\nb"},
        {"new file with CR LF LF", "a\r\n\nb\r\n"},
        {"an inserted line with a zero byte", std::string("a\r\nb\0c\r\n", 8)},
    };
    test_support::Write(dir / "old.txt", "a\r\n");
    for (const auto& [what, newText] : cases) {
        test_support::Write(dir / "new.txt", newText);
        EXPECT_EQ(patchkit::DictDiff({dir / "old.txt", dir / "new.txt", "-o", dir / "s.dod"}), 1) << what;
        // A refusal leaves no script file behind, not even a partial one.
        EXPECT_FALSE(std::filesystem::exists(dir / "s.dod")) << what;
    }
    EXPECT_EQ(patchkit::DictDiff({dir / "missing.txt", dir / "new.txt", "-o", dir / "s.dod"}), 1);
    EXPECT_EQ(patchkit::DictDiff({dir / "old.txt", dir / "new.txt"}), patchkit::kUsageError);
}

TEST(DictTool, ApplyFailsCleanlyAndReplacesOutputWhole) {
    ScratchFolder dir;
    test_support::Write(dir / "old.txt", "a\r\nb\r\n");
    // The position line is x, not a number, so applying this script fails.
    test_support::Write(dir / "bad.dod", "USUN\r\nx\r\n");
    EXPECT_EQ(patchkit::DictApply({dir / "old.txt", dir / "bad.dod", dir / "out.txt"}), 1);
    // The failed apply created neither out.txt nor any other file in the folder.
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"bad.dod", "old.txt"}));
    EXPECT_EQ(patchkit::DictApply({dir / "old.txt", dir / "missing.dod", dir / "out.txt"}), 1);
    EXPECT_EQ(patchkit::DictApply({dir / "old.txt", dir / "bad.dod"}), patchkit::kUsageError);

    test_support::Write(dir / "good.dod", "USUN\r\n0\r\n");
    // An existing OUT is replaced whole with the result, and none of its previous contents are
    // kept.
    test_support::Write(dir / "out.txt", "previous contents");
    EXPECT_EQ(patchkit::DictApply({dir / "old.txt", dir / "good.dod", dir / "out.txt"}), 0);
    EXPECT_EQ(test_support::Read(dir / "out.txt"), "b\r\n");
    // In place: OUT may be OLD itself.
    EXPECT_EQ(patchkit::DictApply({dir / "old.txt", dir / "good.dod", dir / "old.txt"}), 0);
    EXPECT_EQ(test_support::Read(dir / "old.txt"), "b\r\n");
    // After all these runs, only the files the test wrote or produced are present, so no temporary
    // was left behind.
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"bad.dod", "good.dod", "old.txt", "out.txt"}));
}

}  // namespace
