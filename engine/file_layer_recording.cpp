// The recording kept for tests (file_layer.h). Files are told apart by the native value of their
// handle while open; the number a file gets at its creation outlives the handle, whose value the system
// may hand out again after a close.
#include <map>

#include "engine/file_layer.h"

namespace files {

namespace {

// One per open tracked handle: the number it got at creation, the path it was created at, and a
// position that RecordWrite and a successful RecordRead move forward and a successful RecordSeek
// sets.
struct Tracked {
    std::uint64_t number;
    std::string path;
    std::uint64_t position;  // where the next write goes
};

// `on` gates every Record function; `open` maps a native handle value to its Tracked entry;
// `created` counts successful creates since the last reset.
struct Recorder {
    bool on = false;
    std::vector<RecordedOp> ops;
    std::map<std::intptr_t, Tracked> open;
    std::uint64_t created = 0;
};

// A function-local static, so all recording shares one Recorder, built on first use.
Recorder& R() {
    static Recorder recorder;
    return recorder;
}

RecordedOp Op(RecordedKind kind, bool ok) {
    RecordedOp op;
    op.kind = kind;
    op.ok = ok;
    return op;
}

// The pointer stays valid until RecordClose erases that entry or the recorder is reset.
Tracked* Find(std::intptr_t native) {
    auto it = R().open.find(native);
    return it == R().open.end() ? nullptr : &it->second;
}

// A handle not in `open`, such as one from OpenForReading or one opened before recording began,
// leaves the op's file and path at their defaults.
RecordedOp OnFile(RecordedKind kind, std::intptr_t native, bool ok) {
    RecordedOp op = Op(kind, ok);
    if (const Tracked* t = Find(native)) {
        op.file = t->number;
        op.path = t->path;
    }
    return op;
}

}  // namespace

// Assigning a fresh Recorder drops any earlier ops and tracked handles before turning recording
// on.
void StartRecording() {
    R() = Recorder{};
    R().on = true;
}

// The ops are moved out before the reset, which also switches recording off.
std::vector<RecordedOp> StopRecording() {
    std::vector<RecordedOp> ops = std::move(R().ops);
    R() = Recorder{};
    return ops;
}

namespace detail {

void RecordCreate(const std::string& path, const File& file) {
    if (!R().on) return;
    RecordedOp op = Op(RecordedKind::Create, file.IsOpen());
    op.path = path;
    if (file.IsOpen()) {
        // Pre-increment numbers files from 1; a failed create gets no number and no entry.
        op.file = ++R().created;
        R().open[file.native()] = Tracked{op.file, path, 0};
    }
    R().ops.push_back(std::move(op));
}

// Pieces of 3 and 5 bytes written at position 10 give one op with 8 bytes at offset 10, leaving
// position 18.
void RecordWrite(const File& file, const Piece* pieces, std::size_t count, bool ok) {
    if (!R().on) return;
    RecordedOp op = OnFile(RecordedKind::Write, file.native(), ok);
    for (std::size_t i = 0; i < count; ++i) {
        const auto* p = static_cast<const std::uint8_t*>(pieces[i].data);
        op.bytes.insert(op.bytes.end(), p, p + pieces[i].size);
    }
    if (Tracked* t = Find(file.native())) {
        op.offset = t->position;
        t->position += op.bytes.size();
    }
    R().ops.push_back(std::move(op));
}

void RecordSeek(const File& file, std::uint64_t offset, bool ok) {
    // Only a successful seek on a tracked file changes anything, and it records no op.
    if (!R().on || !ok) return;
    if (Tracked* t = Find(file.native())) t->position = offset;
}

void RecordRead(const File& file, std::size_t got, bool ok) {
    if (!R().on) return;
    Tracked* t = Find(file.native());
    if (t == nullptr) return;
    RecordedOp op = OnFile(RecordedKind::Read, file.native(), ok);
    op.offset = t->position;
    if (ok) t->position += got;
    R().ops.push_back(std::move(op));
}

void RecordKeepRights(const File& file, const std::string& from, bool ok) {
    if (!R().on) return;
    RecordedOp op = OnFile(RecordedKind::KeepRights, file.native(), ok);
    op.to = from;
    R().ops.push_back(std::move(op));
}

void RecordFlush(const File& file, bool ok) {
    if (R().on) R().ops.push_back(OnFile(RecordedKind::Flush, file.native(), ok));
}

// The op is pushed before the erase so it still carries the file's number and path; a later create
// reusing this native value gets a new number.
void RecordClose(std::intptr_t native, bool ok) {
    if (!R().on) return;
    R().ops.push_back(OnFile(RecordedKind::Close, native, ok));
    R().open.erase(native);
}

void RecordReplace(const std::string& from, const std::string& to, bool ok) {
    if (!R().on) return;
    RecordedOp op = Op(RecordedKind::Replace, ok);
    op.path = from;
    op.to = to;
    R().ops.push_back(std::move(op));
}

void RecordRemove(const std::string& path, bool ok) {
    if (!R().on) return;
    RecordedOp op = Op(RecordedKind::Remove, ok);
    op.path = path;
    R().ops.push_back(std::move(op));
}

void RecordList(const std::string& directory, const std::string& pattern,
                const std::vector<std::string>& names) {
    if (!R().on) return;
    RecordedOp op = Op(RecordedKind::List, true);
    op.path = directory;
    op.to = pattern;
    op.names = names;
    R().ops.push_back(std::move(op));
}

}  // namespace detail

}  // namespace files
