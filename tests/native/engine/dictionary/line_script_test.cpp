/*
 * Checks the edit-script layer. SplitScriptLines cuts a resource into lines, ParseLineNumber reads
 * a strict signed 32-bit number, and ScriptProgress gives a percentage rounded half to even.
 * ApplyLineScript copies an old file to a new one while applying groups of script lines. A "DOD"
 * group is the word, a number and a text line, and inserts the text at that line number. A "USUN"
 * group is the word and a number, and drops that line. Any other word takes a number and does
 * nothing. After each group the progress value is updated and the pump callback runs.
 */
#include "engine/line_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "native/support/scratch_folder.h"
#include "native/support/test_files.h"

namespace {

using test_support::ScratchFolder;
using Lines = std::vector<std::string>;

// The Blob views the string's bytes, including any zero byte inside it.
Blob BlobOf(const std::string& s) { return Blob(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()); }

TEST(LineScript, SplitsTheResourceIntoLines) {
    const std::vector<std::pair<std::string, Lines>> cases = {
        {"", {}},
        {"DOD\r\n0\r\ntext\r\n", {"DOD", "0", "text"}},
        {"DOD\r\n0\r\n\r\n", {"DOD", "0", ""}},                      // an empty text line
        {"USUN\n3\rDOD\r\n4\r\nx", {"USUN", "3", "DOD", "4", "x"}},  // lone LF, lone CR, no last end
        {"a\r\n\nb", {"a", "", "b"}},  // CR LF then LF: an empty line (unlike the line pass)
        {std::string("USUN\r\n1\r\n\0DOD\r\n", 14), {"USUN", "1"}},  // text ends at a zero byte
    };
    for (const auto& [text, lines] : cases) EXPECT_EQ(SplitScriptLines(BlobOf(text)), lines) << text;
}

TEST(LineScript, ParsesLineNumbers) {
    const std::vector<std::pair<std::string, std::int32_t>> valid = {
        {"0", 0}, {"17", 17}, {"+5", 5}, {"-3", -3}, {"2147483647", 2147483647}, {"007", 7}};
    for (const auto& [text, value] : valid) {
        std::int32_t n = -99;
        EXPECT_TRUE(ParseLineNumber(text, n)) << text;
        EXPECT_EQ(n, value) << text;
    }
    // Blanks, a trailing letter, a hex prefix, a bare or doubled sign, a decimal point and a value
    // one past the int32 maximum are all rejected.
    for (const char* text : {"", " 1", "1 ", "1a", "0x10", "2147483648", "+", "-", "+-1", "DOD", "1.0"}) {
        std::int32_t n = 0;
        EXPECT_FALSE(ParseLineNumber(text, n)) << '"' << text << '"';
    }
}

TEST(LineScript, ProgressRoundsHalvesToEven) {
    struct Case {
        std::size_t done, total;
        std::int32_t percent;
    };
    // 0/0 gives 0 rather than dividing by zero. Exact halves go to the even neighbour: 12.5 gives
    // 12, 37.5 gives 38, 0.5 gives 0 and 1.5 gives 2.
    for (const Case& c : std::vector<Case>{{0, 0, 0},
                                           {0, 5, 0},
                                           {5, 5, 100},
                                           {1, 8, 12},   // 12.5
                                           {3, 8, 38},   // 37.5
                                           {1, 200, 0},  // 0.5
                                           {3, 200, 2},  // 1.5
                                           {2, 3, 67},
                                           {1, 3, 33}}) {
        EXPECT_EQ(ScriptProgress(c.done, c.total), c.percent) << c.done << "/" << c.total;
    }
}

struct ScriptCase {
    const char* what;
    std::string old;
    Lines script;
    std::string out;
};

TEST(LineScript, AppliesGroups) {
    const std::vector<ScriptCase> cases = {
        {"empty script copies, normalising line ends", "a\nb\rc\r\n", {}, "a\r\nb\r\nc\r\n"},
        {"insert at 0 goes before the first line", "a\r\nb\r\n", {"DOD", "0", "new"}, "new\r\na\r\nb\r\n"},
        {"delete at 0 drops the first line", "a\r\nb\r\n", {"USUN", "0"}, "b\r\n"},
        {"two inserts at the same number, in script order",
         "a\r\nb\r\n",
         {"DOD", "1", "x", "DOD", "1", "y"},
         "a\r\nx\r\ny\r\nb\r\n"},
        {"inserts at consecutive numbers",
         "a\r\nb\r\n",
         {"DOD", "1", "x", "DOD", "2", "y"},
         "a\r\nx\r\ny\r\nb\r\n"},
        {"a number beyond the end writes nothing for the missing lines",
         "a\r\n",
         {"DOD", "5", "late"},
         "a\r\nlate\r\n"},
        {"delete beyond the end does nothing", "a\r\n", {"USUN", "9"}, "a\r\n"},
        {"replace a line", "a\r\nb\r\nc\r\n", {"USUN", "1", "DOD", "1", "B"}, "a\r\nB\r\nc\r\n"},
        {"an unknown word only advances", "a\r\nb\r\n", {"NIC", "1", "DOD", "1", "x"}, "a\r\nx\r\nb\r\n"},
        {"words are case-sensitive", "a\r\nb\r\n", {"dod", "1", "USUN", "1"}, "a\r\n"},
        {"empty old file", "", {"DOD", "0", "only"}, "only\r\n"},
        {"an empty inserted line", "a\r\n", {"DOD", "1", ""}, "a\r\n\r\n"},
    };
    ScratchFolder dir;
    for (const ScriptCase& c : cases) {
        test_support::Write(dir / "old.txt", c.old);
        std::filesystem::remove(dir / "out.txt");
        std::int32_t progress = -1;
        ASSERT_TRUE(ApplyLineScript(dir / "old.txt", dir / "out.txt", c.script, progress, {})) << c.what;
        EXPECT_EQ(test_support::Read(dir / "out.txt"), c.out) << c.what;
        EXPECT_EQ(progress, c.script.empty() ? 0 : 100) << c.what;
    }
}

TEST(LineScript, BadScriptsFailAndLeaveNoOutput) {
    const std::vector<std::pair<const char*, Lines>> cases = {
        {"a line number that is not a number", {"DOD", "x1", "t"}},
        {"a missing line number", {"DOD", "0", "t", "USUN"}},
        {"a missing text line", {"USUN", "0", "DOD", "1"}},
        {"a number with a blank", {"USUN", " 1"}},
    };
    ScratchFolder dir;
    test_support::Write(dir / "old.txt", "a\r\nb\r\n");
    const std::size_t before = test_support::OpenDescriptors();
    for (const auto& [what, script] : cases) {
        std::int32_t progress = 0;
        EXPECT_FALSE(ApplyLineScript(dir / "old.txt", dir / "out.txt", script, progress, {})) << what;
        EXPECT_FALSE(std::filesystem::exists(dir / "out.txt")) << what;
        EXPECT_EQ(test_support::OpenDescriptors(), before) << what;
        EXPECT_EQ(test_support::Read(dir / "old.txt"), "a\r\nb\r\n");
    }
    std::int32_t progress = 0;
    EXPECT_FALSE(ApplyLineScript(dir / "missing.txt", dir / "out.txt", {}, progress, {}));
    EXPECT_FALSE(std::filesystem::exists(dir / "out.txt"));
}

TEST(LineScript, ReportsProgressAndPumpsAfterEachGroup) {
    ScratchFolder dir;
    test_support::Write(dir / "old.txt", "a\r\nb\r\nc\r\n");
    // Line numbers count lines of the file as the earlier groups have left it. "DOD 0 x" gives
    // x,a,b,c, then "USUN 2" drops b, the line at index 2 by then, and "NIC 3" changes nothing.
    const Lines script = {"DOD", "0", "x", "USUN", "2", "NIC", "3"};  // 7 lines in three groups
    std::vector<std::int32_t> seen;
    std::int32_t progress = -1;
    ASSERT_TRUE(ApplyLineScript(dir / "old.txt", dir / "out.txt", script, progress,
                                [&] { seen.push_back(progress); }));
    EXPECT_EQ(seen, (std::vector<std::int32_t>{43, 71, 100}));  // 3/7, 5/7, 7/7
    EXPECT_EQ(test_support::Read(dir / "out.txt"), "x\r\na\r\nc\r\n");
}

TEST(LineScript, AnExceptionFromThePumpFailsTheRewriteCleanly) {
    ScratchFolder dir;
    test_support::Write(dir / "old.txt", "a\r\n");
    std::int32_t progress = 0;
    // The throw from the pump ends the rewrite with a failed result instead of passing out of
    // ApplyLineScript, and the partial output is removed.
    EXPECT_FALSE(ApplyLineScript(dir / "old.txt", dir / "out.txt", {"DOD", "0", "x"}, progress,
                                 [] { throw std::runtime_error("window gone"); }));
    EXPECT_FALSE(std::filesystem::exists(dir / "out.txt"));
}

}  // namespace
