#include "engine/line_io.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/file_layer.h"
#include "engine/line_scan.h"

namespace {

// Both buffers are static and allocated once with the program.
constexpr std::size_t kBufferSize = 400000;
// Output is written as soon as more than this is waiting: few, large writes.
constexpr std::size_t kFlushThreshold = 262144;

constexpr char kCr = '\r';
constexpr char kLf = '\n';

alignas(64) char g_in[kBufferSize];
alignas(64) char g_out[kBufferSize];

struct Pass {
    bool open = false;
    bool failed = false;
    bool inputEnded = false;  // the input returned its last byte (or failed)
    bool skipLf = false;      // the last terminator was a CR: LFs that follow it belong to it
    SyncOnClose sync = SyncOnClose::No;
    files::File input;
    files::File output;
    std::size_t begin = 0;  // unconsumed input is g_in[begin, end)
    std::size_t end = 0;
    std::size_t outCount = 0;  // bytes waiting in g_out
    std::string longLine;      // a line longer than the input buffer, assembled across refills
};

Pass g_pass;

void Fail() {
    g_pass.failed = true;
    g_pass.inputEnded = true;
}

// Keeps the unconsumed input and reads more after it. Never called with a full buffer.
void Fill() {
    Pass& s = g_pass;
    if (!s.input.IsOpen() || s.inputEnded) {
        s.inputEnded = true;
        return;
    }
    std::size_t tail = s.end - s.begin;
    if (tail > 0 && s.begin > 0) std::memmove(g_in, g_in + s.begin, tail);
    s.begin = 0;
    s.end = tail;
    std::size_t got = 0;
    if (!files::Read(s.input, g_in + s.end, kBufferSize - s.end, got)) {
        Fail();
        return;
    }
    if (got == 0) s.inputEnded = true;
    s.end += got;
}

// Skips LFs that belong to the previous CR and makes sure a byte of the next line is in the
// buffer. False at the end of the input.
bool PrepareNext() {
    Pass& s = g_pass;
    // After any failure the pass is over: a caller that loops until the end must not spin on
    // input that can no longer go anywhere.
    if (s.failed) return false;
    for (;;) {
        if (s.skipLf) {
            while (s.begin < s.end && g_in[s.begin] == kLf) ++s.begin;
            if (s.begin < s.end) s.skipLf = false;
        }
        if (s.begin < s.end) return true;
        if (s.inputEnded) return false;
        Fill();
    }
}

bool WriteOut(const void* data, std::size_t size) {
    Pass& s = g_pass;
    if (!files::WriteAll(s.output, data, size)) {
        Fail();
        return false;
    }
    return true;
}

void Flush() {
    Pass& s = g_pass;
    if (s.outCount > 0 && s.output.IsOpen() && !s.failed) WriteOut(g_out, s.outCount);
    s.outCount = 0;
}

// Appends bytes to the output: small pieces are gathered in the output buffer, so that the file
// gets few large writes; a piece larger than a flush goes to the file directly.
void Emit(const char* data, std::size_t size) {
    Pass& s = g_pass;
    if (!s.output.IsOpen() || s.failed) return;
    if (size > kFlushThreshold || size > kBufferSize - s.outCount) {
        // A block this large is written as it stands, after what waits before it.
        Flush();
        if (size > kFlushThreshold) {
            if (!s.failed) WriteOut(data, size);
            return;
        }
    }
    std::memcpy(g_out + s.outCount, data, size);
    s.outCount += size;
    if (s.outCount > kFlushThreshold) Flush();
}

}  // namespace

bool LineIoOpen(const std::string& input, const std::string& output, SyncOnClose sync) {
    if (g_pass.open) LineIoClose();
    Pass& s = g_pass;
    s.failed = false;
    s.inputEnded = input.empty();
    s.skipLf = false;
    s.sync = sync;
    s.begin = s.end = s.outCount = 0;
    s.longLine.clear();
    if (!input.empty()) {
        s.input = files::OpenForReading(input, files::ReadShare::ReadOnly);
        if (!s.input.IsOpen()) return false;
    }
    if (!output.empty()) {
        s.output = files::CreateNew(output);
        if (!s.output.IsOpen()) {
            if (s.input.IsOpen()) files::Close(s.input);
            return false;
        }
    }
    s.open = true;
    return true;
}

bool LineIoEof() { return !g_pass.open || !PrepareNext(); }

std::string_view LineIoRead() {
    Pass& s = g_pass;
    if (!s.open || !PrepareNext()) return {};
    bool assembling = false;
    s.longLine.clear();
    for (;;) {
        const char* p = g_in + s.begin;
        const char* e = g_in + s.end;
        const char* t = FindLineEnd(p, e);
        if (t != e || s.inputEnded) {
            std::string_view piece(p, static_cast<std::size_t>(t - p));
            s.begin = static_cast<std::size_t>(t - g_in);
            if (t != e) {
                s.skipLf = *t == kCr;
                ++s.begin;
            }
            if (!assembling) return piece;
            s.longLine.append(piece);
            return s.longLine;
        }
        if (s.begin == 0 && s.end == kBufferSize) {
            // The line is longer than the buffer: keep what we have and read on.
            s.longLine.append(p, kBufferSize);
            assembling = true;
            s.begin = s.end = 0;
        }
        Fill();
    }
}

void LineIoWrite(std::string_view line) {
    Pass& s = g_pass;
    if (!s.open || !s.output.IsOpen() || s.failed) return;
    if (line.size() + 2 > kBufferSize - s.outCount) {
        Flush();
        if (line.size() + 2 > kBufferSize) {
            Emit(line.data(), line.size());
            Emit("\r\n", 2);
            return;
        }
    }
    if (!line.empty())
        std::memcpy(g_out + s.outCount, line.data(), line.size());  // an empty view may be null
    g_out[s.outCount + line.size()] = kCr;
    g_out[s.outCount + line.size() + 1] = kLf;
    s.outCount += line.size() + 2;
    if (s.outCount > kFlushThreshold) Flush();
}

std::int64_t LineIoCopyLines(std::int64_t count) {
    Pass& s = g_pass;
    std::int64_t copied = 0;
    while (copied < count && s.open && !s.failed && PrepareNext()) {
        const char* start = g_in + s.begin;
        std::int64_t run = 0;
        const char* q = CrLfRun(start, g_in + s.end, count - copied, run);
        if (run > 0) {
            Emit(start, static_cast<std::size_t>(q - start));
            s.begin = static_cast<std::size_t>(q - g_in);
            s.skipLf = true;  // LFs after the run's last CR LF belong to its terminator
            copied += run;
            continue;
        }
        // A line with another terminator, or one that the buffer does not hold whole.
        LineIoWrite(LineIoRead());
        ++copied;
    }
    return copied;
}

bool LineIoFailed() { return g_pass.open && g_pass.failed; }

bool LineIoClose() {
    Pass& s = g_pass;
    if (!s.open) return false;
    bool ok = !s.failed;
    if (s.output.IsOpen()) {
        Flush();
        ok = ok && !s.failed;
        if (ok && s.sync == SyncOnClose::Yes) ok = files::Flush(s.output);
        ok = files::Close(s.output) && ok;
    }
    if (s.input.IsOpen()) ok = files::Close(s.input) && ok;
    s.open = false;
    s.longLine.clear();
    s.longLine.shrink_to_fit();
    return ok;
}
