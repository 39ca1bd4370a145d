// The line pass on arbitrary input, against a plain model of its line rules: every line read, every
// line copied and the bytes written are those the model gives, whatever the line ends, however the
// reads are cut, and with long inputs that fill the 400000-byte buffer. A fault injected into any
// file operation is reported, and no file stays open.
//
// Input: byte 0 flags (bits 0-1 read sizes (large ones only with the filler), bit 2 long filler (with
// byte 2 'L'), bits 3-4 filler pattern, bit 5 fault, bit 6 persistent fault), byte 1 the fault's call
// number and read-size seed, byte 3 the filler's extra length, bytes 4-7
// the operations (two bits each, cycled), then the file's bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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
// The search goes through memchr, outside the coverage feedback, which would otherwise trace every byte
// of a 400000-byte input.
std::vector<std::string_view> ModelLines(std::string_view text) {
    auto find = [&](char c, std::size_t from) {
        const void* at =
            from < text.size() ? std::memchr(text.data() + from, c, text.size() - from) : nullptr;
        return at ? static_cast<std::size_t>(static_cast<const char*>(at) - text.data()) : text.size();
    };
    std::vector<std::string_view> lines;
    std::size_t nextCr = find('\r', 0);
    std::size_t nextLf = find('\n', 0);
    for (std::size_t i = 0; i < text.size();) {
        if (nextCr < i) nextCr = find('\r', i);
        if (nextLf < i) nextLf = find('\n', i);
        const std::size_t j = std::min(nextCr, nextLf);
        lines.push_back(text.substr(i, j - i));
        i = j + 1;
        if (j == nextCr)
            while (i < text.size() && text[i] == '\n') ++i;
    }
    return lines;
}

// Text that brings the input's own bytes near the end of the 400000-byte buffer: one line without a
// terminator, or lines of 1000 bytes ending in CR LF, CR or LF.
void AppendFiller(std::string& text, unsigned pattern, std::size_t size) {
    static const std::string_view kEnds[] = {"", "\r\n", "\r", "\n"};
    static std::string fillers[4];
    const std::string_view end = kEnds[pattern % 4];
    std::string& filler = fillers[pattern % 4];
    if (filler.empty()) {
        filler.assign(400000, 'x');
        if (!end.empty())
            for (std::size_t i = 1000; i + end.size() <= filler.size(); i += 1000 + end.size())
                filler.replace(i, end.size(), end);
    }
    text.append(filler, 0, size);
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
    // The long filler costs a hundred short inputs: only inputs that ask for it twice get it.
    const bool longInput = (flags & 4) != 0 && data[2] == 'L';
    const unsigned extra = unsigned{data[3]} * 4;
    std::uint32_t ops =
        data[4] | std::uint32_t{data[5]} << 8 | std::uint32_t{data[6]} << 16 | std::uint32_t{data[7]} << 24;
    static std::string text;  // kept, with the output expected below, to spare big allocations
    text.clear();
    if (longInput) AppendFiller(text, flags >> 3, 400000 - 512 + extra);
    text.append(reinterpret_cast<const char*>(data) + 8, size - 8);

    mf::Reset();
    mf::Put("in", text.data(), text.size());
    // Tiny reads would make a line of 400000 bytes cost a rescan per read: the long inputs get large ones.
    mf::SetReadSizes(ReadSizes(longInput ? (flags & 1) * 3 : flags & 3, data[1]));
    const bool fault = (flags & 32) != 0;
    const std::uint64_t nth = 1 + data[1] % 64;
    files::InjectFault(fault ? nth : 0, (flags & 64) != 0);
    // Until the fault has struck, everything must go exactly as without it.
    auto clean = [&] { return !fault || files::CallsSinceInjection() < nth; };

    const std::vector<std::string_view> model = ModelLines(text);
    static std::string expected;
    expected.clear();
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
                    FUZZ_CHECK(copied ==
                               std::min<std::int64_t>(want, static_cast<std::int64_t>(model.size() - next)));
                    for (std::int64_t k = 0; k < copied; ++k) expected.append(model[next++]).append("\r\n");
                }
                continue;
            }
            if (op == 3) {
                // An inserted line, or an empty one given as a view of nothing at all.
                const std::string_view inserted =
                    step % 2 ? std::string_view("INSERTED") : std::string_view();
                LineIoWrite(inserted);
                expected.append(inserted).append("\r\n");
            }
            const std::string_view line = LineIoRead();
            if (clean()) {
                FUZZ_CHECK(next < model.size() && line == model[next]);
                if (op != 1) expected.append(line).append("\r\n");
            }
            ++next;
            if (op != 1) LineIoWrite(fuzz::GuardedCopy::TextOf(line.data(), line.size()));
        }
        FUZZ_CHECK(!clean() || next == model.size());
        FUZZ_CHECK(LineIoRead().empty());
        const bool closed = LineIoClose();
        FUZZ_CHECK(closed == clean());  // a fault anywhere in the pass, its closes included, is reported
        if (closed) {
            const mf::Bytes* out = mf::Get("out");
            FUZZ_CHECK(out &&
                       std::string_view(reinterpret_cast<const char*>(out->data()), out->size()) == expected);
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
