#include "engine/line_io.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <utility>

#include "engine/file_layer.h"
#include "engine/line_scan.h"

namespace {

// Both buffers are static and allocated once with the program.
constexpr std::size_t kBufferSize = 400000;
// Output is written as soon as more than this is waiting in the output buffer: few, large writes.
constexpr std::size_t kFlushThreshold = 262144;
// A run of copied lines at least this long is written from the input buffer where it stands,
// gathered with the pieces around it into one write; a shorter one is copied into the output
// buffer, so that the pieces of a write stay few.
constexpr std::size_t kInPlaceRun = 1024;
constexpr std::size_t kMaxPieces = 256;

constexpr char kCr = '\r';
constexpr char kLf = '\n';

alignas(64) char g_in[kBufferSize];
alignas(64) char g_out[kBufferSize];
files::Piece g_pieces[kMaxPieces];  // the output waiting to be written, in order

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
    std::size_t outCount = 0;    // bytes of g_out in use by waiting pieces
    std::size_t pieceCount = 0;  // waiting pieces in g_pieces; some may lie in g_in
    std::string longLine;        // a line longer than the input buffer, assembled across refills
};

Pass g_pass;

void Fail() {
    g_pass.failed = true;
    g_pass.inputEnded = true;
}

void Flush();

// Keeps the unconsumed input and reads more after it, once the waiting output, which may lie in the
// input buffer, is written. Never called with a full buffer.
void Fill() {
    Pass& s = g_pass;
    Flush();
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

void Flush() {
    Pass& s = g_pass;
    if (s.pieceCount > 0 && s.output.IsOpen() && !s.failed &&
        !files::WriteGather(s.output, g_pieces, s.pieceCount))
        Fail();
    s.pieceCount = 0;
    s.outCount = 0;
}

bool InBuffer(const char* buffer, const char* p) {
    return std::less_equal<const char*>()(buffer, p) && std::less<const char*>()(p, buffer + kBufferSize);
}

// Makes sure the next AddPiece has a place. Call before staging: a flush empties the output buffer.
void ReservePiece() {
    if (g_pass.pieceCount == kMaxPieces) Flush();
}

// Queues bytes that stay where they are until the next flush; after ReservePiece. A piece that
// continues the last one in the same buffer lengthens it.
void AddPiece(const char* data, std::size_t size) {
    Pass& s = g_pass;
    if (s.pieceCount > 0) {
        files::Piece& last = g_pieces[s.pieceCount - 1];
        const char* lastData = static_cast<const char*>(last.data);
        const bool sameBuffer = (InBuffer(g_in, lastData) && InBuffer(g_in, data)) ||
                                (InBuffer(g_out, lastData) && InBuffer(g_out, data));
        if (sameBuffer && lastData + last.size == data) {
            last.size += size;
            return;
        }
    }
    g_pieces[s.pieceCount++] = {data, size};
}

// Appends bytes to the output. A long run of the input buffer waits where it is; small pieces are
// copied together in the output buffer; a block too large for it is written at once, after what
// waits before it.
void Emit(const char* data, std::size_t size) {
    Pass& s = g_pass;
    if (!s.output.IsOpen() || s.failed || size == 0) return;
    ReservePiece();
    if (size >= kInPlaceRun && InBuffer(g_in, data)) {
        AddPiece(data, size);
    } else if (size <= kBufferSize) {
        if (size > kBufferSize - s.outCount) Flush();
        char* at = g_out + s.outCount;
        std::memcpy(at, data, size);
        s.outCount += size;
        AddPiece(at, size);
    } else {
        AddPiece(data, size);
        Flush();
    }
    if (s.outCount > kFlushThreshold) Flush();
}

}  // namespace

namespace {

// Starts a pass over `input` (empty: none), not yet open: its output is still to be set. False when the
// input cannot be opened; nothing is open then.
bool Start(const std::string& input, SyncOnClose sync) {
    if (g_pass.open) LineIoClose();
    Pass& s = g_pass;
    s.failed = false;
    s.inputEnded = input.empty();
    s.skipLf = false;
    s.sync = sync;
    s.begin = s.end = s.outCount = s.pieceCount = 0;
    s.longLine.clear();
    if (!input.empty()) {
        s.input = files::OpenForReading(input, files::ReadShare::ReadOnly);
        if (!s.input.IsOpen()) return false;
    }
    return true;
}

// Writes what waits, forces it to the disk as asked and closes the input; true when every read, write
// and flush of the pass succeeded. The output stays open.
bool Finish() {
    Pass& s = g_pass;
    bool ok = !s.failed;
    if (s.output.IsOpen()) {
        Flush();
        ok = ok && !s.failed;
        if (ok && s.sync == SyncOnClose::Yes) ok = files::Flush(s.output);
    }
    if (s.input.IsOpen()) ok = files::Close(s.input) && ok;
    s.open = false;
    s.longLine.clear();
    s.longLine.shrink_to_fit();
    return ok;
}

}  // namespace

bool LineIoOpen(const std::string& input, const std::string& output, SyncOnClose sync) {
    if (!Start(input, sync)) return false;
    Pass& s = g_pass;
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

bool LineIoOpenInto(const std::string& input, files::File& output, SyncOnClose sync) {
    if (!Start(input, sync)) return false;
    g_pass.output = std::move(output);
    g_pass.open = true;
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
    // The line and its terminator go into the output buffer together, as one piece.
    ReservePiece();
    char* at = g_out + s.outCount;
    if (!line.empty()) std::memcpy(at, line.data(), line.size());  // an empty view may be null
    at[line.size()] = kCr;
    at[line.size() + 1] = kLf;
    s.outCount += line.size() + 2;
    AddPiece(at, line.size() + 2);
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
    if (!g_pass.open) return false;
    bool ok = Finish();
    if (g_pass.output.IsOpen()) ok = files::Close(g_pass.output) && ok;
    return ok;
}

bool LineIoCloseInto(files::File& output) {
    if (!g_pass.open) return false;
    const bool ok = Finish();
    output = std::move(g_pass.output);
    return ok;
}
