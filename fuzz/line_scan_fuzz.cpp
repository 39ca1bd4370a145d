// The run scan of every path the processor has, over arbitrary bytes that end at an inaccessible
// page, against the plain line-by-line reading: the same end and the same line count, and no byte
// read outside the text.
#include <cstdint>
#include <cstring>

#include "engine/line_scan.h"
#include "fuzz/check.h"
#include "fuzz/guarded_copy.h"

namespace {

// From `q`, line by line, while the line ends with CR LF.
const char* PlainRun(const char* q, const char* e, std::int64_t maxLines, std::int64_t& lines) {
    lines = 0;
    while (lines < maxLines) {
        const char* t = q;
        while (t < e && *t != '\r' && *t != '\n') ++t;
        if (t == e || *t != '\r' || e - t < 2 || t[1] != '\n') break;
        q = t + 2;
        ++lines;
    }
    return q;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // The first byte limits the lines (0 to 126, or no limit), the second picks the start.
    const std::int64_t maxLines = data[0] < 127 ? data[0] : std::int64_t{1} << 40;
    const std::string_view text = fuzz::GuardedCopy::TextOf(data + 2, size - 2);
    const char* e = text.data() + text.size();
    const char* start = text.data() + (text.empty() ? 0 : data[1] % text.size());
    std::int64_t expectedLines = 0;
    const char* expectedEnd = PlainRun(start, e, maxLines, expectedLines);
    for (LineScanPath path :
         {LineScanPath::Portable, LineScanPath::Sse2, LineScanPath::Avx2, LineScanPath::Avx512}) {
        if (!LineScanPathAvailable(path)) continue;
        std::int64_t lines = -1;
        FUZZ_CHECK(CrLfRunWith(path, start, e, maxLines, lines) == expectedEnd);
        FUZZ_CHECK(lines == expectedLines);
    }
    const char* t = start;
    while (t < e && *t != '\r' && *t != '\n') ++t;
    FUZZ_CHECK(FindLineEnd(start, e) == t);
    return 0;
}
