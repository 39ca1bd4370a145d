/*
 * Checks CrLfRunWith on every available scan path, from portable to AVX-512, against a plain
 * reference. From a start pointer, the call advances over consecutive lines ended by CR LF, up to
 * maxLines lines, and reports the stopping point and the count. The texts place CR, LF and CR LF
 * LF at the edges of 64-byte blocks and at shifted start offsets. Random texts of three letters at
 * varied line-end densities cover the cases in between.
 */
#include "engine/line_scan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr LineScanPath kPaths[] = {LineScanPath::Portable, LineScanPath::Sse2, LineScanPath::Avx2,
                                   LineScanPath::Avx512, LineScanPath::Best};

// The run written out plainly: from the start, line by line, while the line ends with CR LF.
std::size_t ReferenceRun(const std::string& text, std::size_t start, std::int64_t maxLines,
                         std::int64_t& lines) {
    lines = 0;
    std::size_t q = start;
    while (lines < maxLines) {
        const std::size_t t = text.find_first_of("\r\n", q);
        // The run stops at a line with no terminator, at a lone LF, at a CR that is the last byte,
        // or at a CR not followed by LF. With "ab\r\n\nc" it stops at the extra LF: 1 line, end 4.
        if (t == std::string::npos || text[t] != '\r' || t + 1 >= text.size() || text[t + 1] != '\n') break;
        q = t + 2;
        ++lines;
    }
    return q;
}

void ExpectSameRun(const std::string& text, std::size_t start, std::int64_t maxLines,
                   const std::string& what) {
    std::int64_t expectedLines = 0;
    const std::size_t expectedEnd = ReferenceRun(text, start, maxLines, expectedLines);
    for (LineScanPath path : kPaths) {
        if (!LineScanPathAvailable(path)) continue;
        // A copy of exactly the text, so that a read past its end is caught by the sanitizers.
        const std::vector<char> buffer(text.begin(), text.end());
        const char* base = buffer.data();
        // Starting from -1 shows up a path that leaves the count unwritten.
        std::int64_t lines = -1;
        // The end pointer marks the buffer's true end, so a path must not look at bytes past it
        // even when it works in wide blocks.
        const char* end = CrLfRunWith(path, base + start, base + buffer.size(), maxLines, lines);
        ASSERT_EQ(end - base, static_cast<std::ptrdiff_t>(expectedEnd))
            << LineScanPathName(path) << ": " << what << ", start " << start << ", at most " << maxLines;
        ASSERT_EQ(lines, expectedLines)
            << LineScanPathName(path) << ": " << what << ", start " << start << ", at most " << maxLines;
    }
}

std::string Repeat(const std::string& line, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += line;
    return s;
}

// Texts built to put the breaks of a run where the 64-byte blocks meet.
TEST(LineScan, RunsEndWhereTheLineEndsChange) {
    const std::string sixtyTwo(62, 'w');
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"empty", ""},
        {"one line", "word\r\n"},
        {"no terminator", Repeat("word\r\n", 30) + "tail"},
        {"CR at the very end", Repeat("word\r\n", 30) + "tail\r"},
        {"CR at the end of a block, LF after it", sixtyTwo + "\r\n" + Repeat("x\r\n", 40)},
        {"CR at the end of a block, no LF after it", sixtyTwo + "\r" + "x" + Repeat("x\r\n", 40)},
        {"CR at the end of a block, CR after it", std::string(63, 'w') + "\r\r\n" + Repeat("x\r\n", 40)},
        {"extra LF at the start of a block", std::string(62, 'w') + "\r\n\n" + Repeat("x\r\n", 40)},
        {"extra LF inside a block", Repeat("ab\r\n", 10) + "\n" + Repeat("ab\r\n", 40)},
        {"LF alone", Repeat("abc\r\n", 50) + "abc\n" + Repeat("abc\r\n", 50)},
        {"CR alone", Repeat("abc\r\n", 50) + "abc\r" + Repeat("abc\r\n", 50)},
        {"empty lines", Repeat("\r\n", 200)},
        {"lines longer than a block", Repeat(std::string(150, 'q') + "\r\n", 20)},
        {"a long line without terminator", Repeat("ab\r\n", 40) + std::string(500, 'z')},
        {"LF first", "\n" + Repeat("ab\r\n", 40)},
    };
    for (const auto& [what, text] : cases)
        for (std::size_t start : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{3}})
            for (std::int64_t maxLines : {0, 1, 2, 15, 16, 17, 31, 32, 33, 63, 64, 65, 100, 1 << 30}) {
                // Only the empty text has fewer than 3 bytes, so it is tried from start 0 alone.
                if (start > text.size()) continue;
                ExpectSameRun(text, start, maxLines, what);
            }
}

// Random texts of few distinct bytes, at every density of line ends, against the plain reading.
TEST(LineScan, RandomTextsMatchThePlainReading) {
    std::uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int round = 0; round < 20000; ++round) {
        const std::size_t length = next() % 400;
        const unsigned lineEvery = 1 + next() % 40;  // mean line length
        // In about a quarter of rounds oddEvery is 0, and then every line end is CR LF; otherwise
        // about one end in oddEvery is odd.
        const unsigned oddEvery = next() % 4 == 0 ? 0 : 1 + next() % 200;
        std::string text;
        while (text.size() < length) {
            if (next() % lineEvery == 0) {
                // Mostly CR LF; now and then a lone CR or LF, or an extra LF.
                const unsigned odd = oddEvery == 0 ? 1 : next() % oddEvery;
                text += odd == 0 ? (next() % 3 == 0 ? "\r" : next() % 2 ? "\n" : "\r\n\n") : "\r\n";
            } else {
                text += static_cast<char>('a' + next() % 3);
            }
        }
        // Starting up to 7 bytes in shifts the text against the paths' block alignment, and may
        // start inside a terminator.
        const std::size_t start = text.empty() ? 0 : next() % std::min<std::size_t>(text.size(), 8);
        // About a third of rounds use a limit no text here can reach; the rest use 0 to 79.
        const std::int64_t maxLines = next() % 3 == 0 ? std::int64_t{1} << 40 : next() % 80;
        ExpectSameRun(text, start, maxLines, "random text " + std::to_string(round));
    }
}

}  // namespace
