/*
 * Checks the line pass (LineIoOpen, LineIoRead, LineIoWrite, LineIoCopyLines, LineIoEof,
 * LineIoClose, LineIoFailed) against a plain reference reading of the same text. The pass is
 * global state with no handle, so each test opens a pass, drives it and closes it before the next
 * one starts. Every line that is read is written back with CR LF after it. The tests compare the
 * read-and-write loop with block copies of several sizes across input-buffer refills. They also
 * check failure paths, using an injected fault on each file call and an open-descriptor count.
 */
#include "engine/line_io.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/file_layer.h"
#include "native/support/scratch_folder.h"
#include "native/support/test_files.h"

namespace {

using test_support::ScratchFolder;

// The line-end rules written out plainly: LF; CR; CR followed by any number of LF.
std::vector<std::string> ReferenceLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t t = text.find_first_of("\r\n", i);
        if (t == std::string::npos) {
            lines.push_back(text.substr(i));
            break;
        }
        lines.push_back(text.substr(i, t - i));
        i = t + 1;
        // After a CR, a run of LF belongs to the same terminator, so "a\r\n\nb" gives "a","b". In
        // "a\n\r\nb" the LF ends "a", the CR ends an empty line and takes the LF after it, giving
        // "a","","b".
        if (text[t] == '\r')
            while (i < text.size() && text[i] == '\n') ++i;
    }
    // A final terminator adds no empty last line, because the loop stops once i reaches the end,
    // and an empty text yields no lines at all.
    return lines;
}

std::string CrLfJoined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
}

std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    // An empty output path opens a pass that only reads.
    EXPECT_TRUE(LineIoOpen(path, ""));
    while (!LineIoEof()) lines.emplace_back(LineIoRead());
    EXPECT_TRUE(LineIoClose());
    return lines;
}

// Rewrites `input` line by line, or with LineIoCopyLines in steps of `step` lines.
std::string Rewrite(const ScratchFolder& dir, const std::string& input, std::int64_t step) {
    const std::string in = dir / "in.txt", out = dir / "out.txt";
    test_support::Write(in, input);
    // The old output is removed first because LineIoOpen refuses an output file that already
    // exists.
    std::filesystem::remove(out);
    EXPECT_TRUE(LineIoOpen(in, out));
    if (step == 0) {
        while (!LineIoEof()) LineIoWrite(LineIoRead());
    } else {
        // LineIoCopyLines returns how many lines it copied, so a count below step marks the end of
        // input; step 0 selects the plain read-write loop instead.
        while (LineIoCopyLines(step) == step) {
        }
    }
    EXPECT_TRUE(LineIoClose());
    return test_support::Read(out);
}

struct LineCase {
    const char* what;
    std::string input;
    std::vector<std::string> lines;
};

TEST(LineIo, LineEnds) {
    const std::vector<LineCase> cases = {
        {"empty file", "", {}},
        {"CR LF CR LF: an empty line between", "a\r\n\r\nb", {"a", "", "b"}},
        {"CR LF LF is one terminator", "a\r\n\nb", {"a", "b"}},
        {"CR alone ends a line", "a\rb\r", {"a", "b"}},
        {"LF LF gives an empty line", "a\n\nb", {"a", "", "b"}},
        {"CR CR gives an empty line", "a\r\rb", {"a", "", "b"}},
        {"LF then CR LF", "a\n\r\nb", {"a", "", "b"}},
        {"CR then many LF", "a\r\n\n\n\nb\r\n", {"a", "b"}},
        {"last line without terminator", "a\r\nlast words", {"a", "last words"}},
        {"a lone LF", "\n", {""}},
        {"zero bytes are data", std::string("a\0b\r\n", 5), {std::string("a\0b", 3)}},
        {"8-bit letters", "\xB3\xF3\x9C\xE6\r\n", {"\xB3\xF3\x9C\xE6"}},
    };
    ScratchFolder dir;
    for (const LineCase& c : cases) {
        test_support::Write(dir / "in.txt", c.input);
        EXPECT_EQ(ReadLines(dir / "in.txt"), c.lines) << c.what;
        EXPECT_EQ(ReferenceLines(c.input), c.lines) << c.what << " (reference)";
        // Both rewrite modes must give the reference lines, each followed by CR LF, so line ends
        // are normalised whatever the input used.
        EXPECT_EQ(Rewrite(dir, c.input, 0), CrLfJoined(c.lines)) << c.what;
        EXPECT_EQ(Rewrite(dir, c.input, 1), CrLfJoined(c.lines)) << c.what;
    }
}

TEST(LineIo, WritesCrLfAfterEveryLine) {
    ScratchFolder dir;
    // An empty input path opens a pass that only writes.
    ASSERT_TRUE(LineIoOpen("", dir / "out.txt"));
    for (int i = 0; i < 3; ++i) LineIoWrite("x");
    ASSERT_TRUE(LineIoClose());
    EXPECT_EQ(test_support::Read(dir / "out.txt"), "x\r\nx\r\nx\r\n");
}

TEST(LineIo, NoPassMeansEndOfInput) {
    // With no pass open, the reader acts as if at end of input and LineIoClose reports failure.
    EXPECT_TRUE(LineIoEof());
    EXPECT_EQ(LineIoRead(), "");
    EXPECT_FALSE(LineIoClose());
}

// Inputs that straddle the 400000-byte input buffer and the output buffer in every awkward way.
// A line is never cut in two and a CR LF is never split into two terminators.
TEST(LineIo, LinesSurviveBufferRefills) {
    constexpr std::size_t kBuffer = 400000;
    auto crOnly = [] {
        std::string s;
        // The product modulo a large number varies the digits, and so the line lengths, so the CR
        // terminators fall at shifting offsets relative to each refill.
        for (int i = 0; s.size() < 3 * kBuffer; ++i) s += "word" + std::to_string(i * 7919 % 100003) + "\r";
        return s;
    };
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"CR-only lines over three buffers", crOnly()},
        {"CR at the buffer's last byte, LF in the next refill",
         std::string(kBuffer - 1, 'a') + "\r\n" + "b\r\n"},
        {"CR at the buffer's last byte, several LF after it", std::string(kBuffer - 1, 'a') + "\r\n\n\nb"},
        {"CR LF ending exactly at the buffer's end", std::string(kBuffer - 2, 'a') + "\r\nb\r\n"},
        {"a line exactly as long as the buffer", std::string(kBuffer, 'c') + "\nd\n"},
        {"a line of a million bytes", "x\r\n" + std::string(1000000, 'l') + "\r\nend"},
        {"a last line longer than the buffer, no terminator", "x\r\n" + std::string(kBuffer + 123, 'z')},
        {"an empty line at a refill", std::string(kBuffer - 1, 'a') + "\n\n" + "b"},
    };
    ScratchFolder dir;
    for (const auto& [what, input] : cases) {
        std::vector<std::string> expected = ReferenceLines(input);
        test_support::Write(dir / "in.txt", input);
        EXPECT_EQ(ReadLines(dir / "in.txt"), expected) << what;
        const std::string joined = CrLfJoined(expected);
        EXPECT_EQ(Rewrite(dir, input, 0), joined) << what;
        EXPECT_EQ(Rewrite(dir, input, 1), joined) << what;
        // A step of a million lines exceeds the line count of every case here, so the whole input
        // goes through a single LineIoCopyLines call.
        EXPECT_EQ(Rewrite(dir, input, 1000000), joined) << what;
    }
}

// The block copy of LineIoCopyLines against the plain line loop, on mixed line ends and lengths.
TEST(LineIo, CopyLinesMatchesTheLineLoop) {
    ScratchFolder dir;
    // A fixed-seed linear congruential generator makes every run reproducible; the shift drops its
    // weak low bits.
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    const char* ends[] = {"\r\n", "\r\n", "\r\n", "\n", "\r", "\r\n\n", "\n\n"};
    for (int round = 0; round < 6; ++round) {
        std::string input;
        while (input.size() < 900000) {
            // About one line in 97 is long, 20000 to 519999 bytes, and can span refills; the rest
            // are under 90 bytes.
            std::size_t length = next() % 97 == 0 ? 20000 + next() % 500000 : next() % 90;
            input.append(length, static_cast<char>('a' + next() % 26));
            // Round 0 draws only from the first three entries, which are all CR LF; later rounds
            // mix lone LF, lone CR and CR LF LF.
            input += ends[next() % (round == 0 ? 3 : 7)];
        }
        if (round % 2) input += "tail without end";
        const std::string expected = CrLfJoined(ReferenceLines(input));
        EXPECT_EQ(Rewrite(dir, input, 0), expected) << "round " << round;
        EXPECT_EQ(Rewrite(dir, input, 7), expected) << "round " << round;
        EXPECT_EQ(Rewrite(dir, input, 1 << 30), expected) << "round " << round;
    }
}

// Copied runs and written lines in turn, as a script makes them: long runs wait in the input buffer
// while short ones and the written lines are gathered around them, hundreds per buffer; the file
// must hold every piece in its place, also across refills and when the pieces of a write run out.
TEST(LineIo, WrittenLinesKeepTheirPlaceBetweenCopiedRuns) {
    ScratchFolder dir;
    std::vector<std::string> lines;
    std::string input;
    for (int i = 0; input.size() < 2500000; ++i) {
        lines.push_back("line " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 50), '.'));
        // Every thousandth line ends in CR LF LF, which is still one terminator, so the input
        // holds exactly the lines in the vector.
        input += lines.back() + (i % 1000 == 999 ? "\r\n\n" : "\r\n");
    }
    const std::string in = dir / "in.txt", out = dir / "out.txt";
    test_support::Write(in, input);
    for (std::int64_t longest : {3, 40, 400}) {
        std::filesystem::remove(out);
        ASSERT_TRUE(LineIoOpen(in, out));
        std::string expected;
        std::size_t next = 0;
        // The loop ends after the call that copies nothing, but that iteration still writes its
        // "+k" line, so the file ends with one written line after the last copied one.
        for (std::int64_t k = 0, copied = 1; copied > 0; ++k) {
            // The run length cycles through 1 to longest; for example, with longest 40 and k 1,
            // 7919 % 40 is 39, giving a run of 40.
            const std::int64_t run = 1 + k * 7919 % longest;
            copied = LineIoCopyLines(run);
            // Guards the index into lines, since a copy of more lines than the input holds would
            // read past the vector.
            ASSERT_LE(next + static_cast<std::size_t>(copied), lines.size());
            for (std::int64_t j = 0; j < copied; ++j) expected += lines[next++] + "\r\n";
            const std::string added = "+" + std::to_string(k);
            LineIoWrite(added);
            expected += added + "\r\n";
        }
        ASSERT_TRUE(LineIoClose());
        EXPECT_EQ(next, lines.size());
        EXPECT_EQ(test_support::Read(out), expected) << "runs of up to " << longest << " lines";
    }
}

TEST(LineIo, WritesLinesLongerThanTheOutputBuffer) {
    ScratchFolder dir;
    const std::string longLine(1500000, 'q');
    ASSERT_TRUE(LineIoOpen("", dir / "out.txt"));
    LineIoWrite(std::string(39999, 's'));  // nearly at the flush threshold
    LineIoWrite(longLine);
    LineIoWrite("after");
    ASSERT_TRUE(LineIoClose());
    EXPECT_EQ(test_support::Read(dir / "out.txt"),
              std::string(39999, 's') + "\r\n" + longLine + "\r\nafter\r\n");
}

TEST(LineIo, OpenFailuresLeaveNothingOpenOrCreated) {
    ScratchFolder dir;
    test_support::Write(dir / "in.txt", "a\r\n");
    test_support::Write(dir / "taken.txt", "someone's file");
    // The descriptor count taken here shows that failed opens and closes leave no file handle
    // behind.
    const std::size_t before = test_support::OpenDescriptors();

    EXPECT_FALSE(LineIoOpen(dir / "missing.txt", dir / "out.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir / "out.txt")) << "no output without input";
    // An output path that already exists makes the open fail without touching that file.
    EXPECT_FALSE(LineIoOpen(dir / "in.txt", dir / "taken.txt")) << "the output must be new";
    EXPECT_EQ(test_support::Read(dir / "taken.txt"), "someone's file");
    EXPECT_EQ(test_support::OpenDescriptors(), before);
    EXPECT_TRUE(LineIoEof());

    // A new pass closes the one still open.
    ASSERT_TRUE(LineIoOpen(dir / "in.txt", ""));
    // Opening again while a pass is open closes the first pass, which the unchanged descriptor
    // count confirms.
    ASSERT_TRUE(LineIoOpen(dir / "in.txt", ""));
    EXPECT_EQ(LineIoRead(), "a");
    EXPECT_TRUE(LineIoClose());
    EXPECT_EQ(test_support::OpenDescriptors(), before);
}

// Fails each file operation of a whole pass in turn: the pass reports the failure, every file is
// closed, and a pass that reports success wrote the right bytes.
TEST(LineIo, EveryFailedOperationIsReportedAndClosesTheFiles) {
    ScratchFolder dir;
    std::string input;
    for (int i = 0; input.size() < 1200000; ++i)
        input += "line " + std::to_string(i) + (i % 5 ? "\r\n" : "\r");
    test_support::Write(dir / "in.txt", input);
    const std::string expected = CrLfJoined(ReferenceLines(input));
    const std::size_t before = test_support::OpenDescriptors();
    for (bool persistent : {false, true}) {
        // n picks which file call fails, counted from the injection. n rises until a pass finishes
        // in fewer than n calls, so each call of a whole pass fails once, for each value of
        // persistent.
        for (std::uint64_t n = 1;; ++n) {
            std::filesystem::remove(dir / "out.txt");
            files::InjectFault(n, persistent);
            bool ok = LineIoOpen(dir / "in.txt", dir / "out.txt");
            if (ok) {
                while (LineIoCopyLines(1000) == 1000) {
                }
                if (LineIoFailed()) {
                    // A failed pass is over: a caller looping until the end must not spin.
                    EXPECT_TRUE(LineIoEof()) << "fault at call " << n;
                    EXPECT_TRUE(LineIoRead().empty()) << "fault at call " << n;
                }
                ok = LineIoClose();
            }
            const std::uint64_t calls = files::CallsSinceInjection();
            files::InjectFault(0, false);
            ASSERT_EQ(test_support::OpenDescriptors(), before) << "fault at call " << n;
            // Fewer calls than n means the fault never fired, so the pass must succeed with the
            // exact output, and every later n would also miss.
            if (calls < n) {
                ASSERT_TRUE(ok);
                EXPECT_EQ(test_support::Read(dir / "out.txt"), expected);
                break;
            }
            ASSERT_FALSE(ok) << "fault at call " << n << " went unreported";
        }
    }
}

}  // namespace
