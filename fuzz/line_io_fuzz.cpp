// The line pass on arbitrary input, against a plain model of its line rules: every line read, every
// line copied and the bytes written are those the model gives, whatever the line ends, however the
// reads are cut, and with long inputs that fill the 400000-byte buffer. A fault injected into any
// file operation is reported, and no file stays open.
//
// Input: byte 0 flags (bits 0-1 read sizes (large ones only with the filler), bit 2 long filler, bits 3-4 filler pattern, bit 5 fault),
// byte 1 the fault's call number or read-size seed, bytes 2-3 the filler's extra length, bytes 4-7
// the operations (two bits each, cycled), then the file's bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/file_layer.h"
#include "engine/line_io.h"
#include "fuzz/check.h"
#include "fuzz/guarded_copy.h"
#include "fuzz/memory_files.h"

namespace {

namespace mf = fuzz::memory_files;

// The lines of `text` by the pass's rules: a line ends at LF, at CR, or at CR and every LF after it.
std::vector<std::string> ModelLines(const std::vector<std::uint8_t>& text) {
    std::vector<std::string> lines;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        std::size_t j = i;
        while (j < n && text[j] != '\r' && text[j] != '\n') ++j;
        lines.emplace_back(text.begin() + static_cast<std::ptrdiff_t>(i),
                           text.begin() + static_cast<std::ptrdiff_t>(j));
        if (j < n && text[j] == '\r') {
            ++j;
            while (j < n && text[j] == '\n') ++j;
        } else if (j < n) {
            ++j;
        }
        i = j;
    }
    return lines;
}

std::vector<std::uint8_t> Filler(unsigned pattern, std::size_t size) {
    static const std::string_view kPatterns[] = {"x", "word\r\n", "\r\n", "ab\r"};
    const std::string_view p = kPatterns[pattern % 4];
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(p[i % p.size()]);
    return bytes;
}

std::vector<std::size_t> ReadSizes(unsigned kind, unsigned seed) {
    switch (kind) {
        case 0: return {};
        case 1: return {1 + seed % 17};
        case 2: return {1, 2, 3, 5, 8, 13, 21, 34, 55, 89, seed, 0};
        default: return {16 + seed * 251, 65536, 4099};
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8) return 0;
    const unsigned flags = data[0];
    const unsigned extra = data[2] | unsigned{data[3]} << 8;
    std::uint32_t ops = data[4] | std::uint32_t{data[5]} << 8 | std::uint32_t{data[6]} << 16 |
                        std::uint32_t{data[7]} << 24;
    std::vector<std::uint8_t> text;
    if (flags & 4) text = Filler(flags >> 3, 400000 - 512 + extra % 1024);
    text.insert(text.end(), data + 8, data + size);

    mf::Reset();
    mf::Put("in", text);
    // Tiny reads would make a line of 400000 bytes cost a rescan per read: the long inputs get large ones.
    mf::SetReadSizes(ReadSizes((flags & 4) ? (flags & 1) * 3 : flags & 3, data[1]));
    const bool fault = (flags & 32) != 0;
    const std::uint64_t nth = 1 + data[1] % 64;
    files::InjectFault(fault ? nth : 0, (flags & 64) != 0);
    // Until the fault has struck, everything must go exactly as without it.
    auto clean = [&] { return !fault || files::CallsSinceInjection() < nth; };

    const std::vector<std::string> model = ModelLines(text);
    std::string expected;
    std::size_t next = 0;  // the model's next line
    if (LineIoOpen("in", "out")) {
        // Operations until the input is exhausted: read and write, read and drop, copy some, insert
        // a line and then read and write.
        for (int step = 0; !LineIoEof(); ++step) {
            FUZZ_CHECK(!clean() || next < model.size());
            const unsigned op = (ops >> (2 * (step % 16))) & 3;
            if (op == 2) {
                const std::int64_t want = 1 + (ops >> 8) % 5 + step % 3;
                const std::int64_t copied = LineIoCopyLines(want);
                FUZZ_CHECK(copied >= 0 && copied <= want);
                if (clean()) {
                    FUZZ_CHECK(copied == std::min<std::int64_t>(want, static_cast<std::int64_t>(model.size() - next)));
                    for (std::int64_t k = 0; k < copied; ++k) expected += model[next++] + "\r\n";
                }
                continue;
            }
            if (op == 3) {
                LineIoWrite("INSERTED");
                expected += "INSERTED\r\n";
            }
            const std::string_view line = LineIoRead();
            if (clean()) {
                FUZZ_CHECK(next < model.size() && line == model[next]);
                if (op != 1) expected += std::string(line) + "\r\n";
            }
            ++next;
            if (op != 1) LineIoWrite(fuzz::GuardedCopy::TextOf(line.data(), line.size()));
        }
        FUZZ_CHECK(!clean() || next == model.size());
        FUZZ_CHECK(LineIoRead().empty());
        const bool closed = LineIoClose();
        FUZZ_CHECK(closed == clean());  // a fault anywhere in the pass, its closes included, is reported
        if (closed) {
            std::optional<mf::Bytes> out = mf::Get("out");
            FUZZ_CHECK(out && std::string_view(reinterpret_cast<const char*>(out->data()), out->size()) == expected);
        }
    } else {
        FUZZ_CHECK(!clean());
        FUZZ_CHECK(!mf::Get("out"));
    }
    files::InjectFault(0, false);
    FUZZ_CHECK(mf::OpenCount() == 0);
    FUZZ_CHECK(!LineIoClose());  // nothing is left open to close
    return 0;
}
