/*
 * Implements the file layer on a process-wide map from path to shared byte buffers, plus a table
 * of open handles whose index is the native value of each files::File. Opening shares the file's
 * buffer with a Handle that keeps its own position, so removing or renaming the path leaves an
 * open handle readable. The files operations consult detail::FaultNow, directly or through one
 * another, so the fuzz target can fail a chosen call. Reset runs between inputs and keeps up to
 * eight unowned buffers that Put, CreateNew and HoldFolder reuse through NewContent.
 */
#include "fuzz/memory_files.h"

#include <fnmatch.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>

#include "engine/file_layer.h"

namespace fuzz::memory_files {

namespace {

// One open file: the shared buffer, a read/write position that may lie past the end after Seek,
// and whether writes are allowed (only handles from CreateNew).
struct Handle {
    std::shared_ptr<Bytes> data;
    std::size_t position = 0;
    bool writable = false;
};

// Handle slots are never reused within one input, so a stale File index finds an empty slot rather
// than another file's handle.
struct State {
    std::map<std::string, std::shared_ptr<Bytes>> files;
    std::vector<std::optional<Handle>> handles;  // the native value of a File is its index
    std::vector<std::size_t> readSizes;
    std::size_t nextReadSize = 0;
    // Contents of earlier inputs, kept with their capacity: fresh large allocations for every input
    // would cost more than the code under test.
    std::vector<std::shared_ptr<Bytes>> spare;
};

// Function-local static, so the state exists before any file-layer call and is shared by all of
// them.
State& S() {
    static State state;
    return state;
}

// Yields nullptr for a closed File, an index beyond the table or a slot already closed; callers
// treat that as a failed operation.
Handle* Find(const files::File& file) {
    if (!file.IsOpen()) return nullptr;
    auto index = static_cast<std::size_t>(file.native());
    if (index >= S().handles.size() || !S().handles[index]) return nullptr;
    return &*S().handles[index];
}

// Reused buffers are cleared but keep their capacity.
std::shared_ptr<Bytes> NewContent() {
    if (S().spare.empty()) return std::make_shared<Bytes>();
    std::shared_ptr<Bytes> data = std::move(S().spare.back());
    S().spare.pop_back();
    data->clear();
    return data;
}

// The new handle's index is the table size minus one, e.g. the third open of an input gets native
// value 2.
files::File Open(std::shared_ptr<Bytes> data, bool writable) {
    S().handles.push_back(Handle{std::move(data), 0, writable});
    return files::File(static_cast<std::intptr_t>(S().handles.size() - 1));
}

}  // namespace

// Buffers are gathered before the state is replaced, because assigning State{} would otherwise
// free them.
void Reset() {
    State& s = S();
    std::vector<std::shared_ptr<Bytes>> spare = std::move(s.spare);
    for (auto& [name, data] : s.files) spare.push_back(std::move(data));
    for (auto& handle : s.handles)
        if (handle) spare.push_back(std::move(handle->data));
    s = State{};
    // A buffer held both by a path and by an open handle shows up twice with a use count of 2, so
    // it is skipped; this keeps one buffer from being handed out to two files later.
    for (auto& data : spare)
        if (data && data.use_count() == 1 && s.spare.size() < 8) s.spare.push_back(std::move(data));
}

// Replaces any file already at the path; its old buffer is dropped rather than returned to the
// spare pool.
void Put(const std::string& path, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::shared_ptr<Bytes> content = NewContent();
    content->assign(bytes, bytes + size);
    S().files[path] = std::move(content);
}

const Bytes* Get(const std::string& path) {
    auto it = S().files.find(path);
    return it == S().files.end() ? nullptr : it->second.get();
}

std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& [name, data] : S().files) names.push_back(name);
    return names;
}

std::size_t OpenCount() {
    return static_cast<std::size_t>(
        std::count_if(S().handles.begin(), S().handles.end(), [](const auto& h) { return h.has_value(); }));
}

// Restarts the cycle, so the first read after this call takes the first size.
void SetReadSizes(std::vector<std::size_t> sizes) {
    S().readSizes = std::move(sizes);
    S().nextReadSize = 0;
}

}  // namespace fuzz::memory_files

namespace files {

namespace mf = fuzz::memory_files;

File OpenForReading(const std::string& path, ReadShare) {
    if (detail::FaultNow()) return File();
    auto it = mf::S().files.find(path);
    if (it == mf::S().files.end()) return File();
    return mf::Open(it->second, false);
}

File CreateNew(const std::string& path) {
    if (detail::FaultNow() || mf::S().files.count(path) != 0) return File();
    std::shared_ptr<mf::Bytes> data = mf::NewContent();
    mf::S().files[path] = data;
    return mf::Open(data, true);
}

// The fault is checked after Find, and got is zeroed first, so a failed read always reports zero
// bytes.
bool Read(File& file, void* buffer, std::size_t size, std::size_t& got) {
    got = 0;
    mf::Handle* h = mf::Find(file);
    if (detail::FaultNow() || h == nullptr) return false;
    mf::State& s = mf::S();
    // With sizes {3, 1, 7, 0}, successive reads are capped at 3, 1, 7, then uncapped, then 3
    // again.
    if (!s.readSizes.empty()) {
        std::size_t limit = s.readSizes[s.nextReadSize++ % s.readSizes.size()];
        if (limit != 0) size = std::min(size, limit);
    }
    // A position past the end after Seek gives zero bytes left instead of an underflow.
    const std::size_t left = h->data->size() - std::min(h->position, h->data->size());
    got = std::min(size, left);
    if (got > 0) std::memcpy(buffer, h->data->data() + h->position, got);
    h->position += got;
    return true;
}

namespace {

// Writing at the end appends; elsewhere the bytes are overwritten and the buffer grows as needed.
void AppendAt(mf::Handle* h, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (h->position == h->data->size()) {
        h->data->insert(h->data->end(), bytes, bytes + size);
    } else {
        // After a Seek past the end the gap is zero-filled: with 4 bytes, position 6 and a 2-byte
        // write, the file becomes 8 bytes with bytes 4 and 5 zero.
        if (h->data->size() < h->position + size) h->data->resize(h->position + size);
        if (size > 0) std::memcpy(h->data->data() + h->position, data, size);
    }
    h->position += size;
}

}  // namespace

bool WriteAll(File& file, const void* data, std::size_t size) {
    mf::Handle* h = mf::Find(file);
    if (detail::FaultNow() || h == nullptr || !h->writable) return false;
    AppendAt(h, data, size);
    return true;
}

bool WriteGather(File& file, const Piece* pieces, std::size_t count) {
    mf::Handle* h = mf::Find(file);
    if (detail::FaultNow() || h == nullptr || !h->writable) return false;
    for (std::size_t i = 0; i < count; ++i) AppendAt(h, pieces[i].data, pieces[i].size);
    return true;
}

// No bound is checked; a position beyond the size is kept and handled by Read and AppendAt.
bool Seek(File& file, std::uint64_t offset) {
    mf::Handle* h = mf::Find(file);
    if (detail::FaultNow() || h == nullptr) return false;
    h->position = static_cast<std::size_t>(offset);
    return true;
}

std::int64_t SizeOf(File& file) {
    mf::Handle* h = mf::Find(file);
    if (detail::FaultNow() || h == nullptr) return -1;
    return static_cast<std::int64_t>(h->data->size());
}

bool Flush(File& file) { return !detail::FaultNow() && mf::Find(file) != nullptr; }

// The handle is released even when the fault fires, so a faulted Close still leaves nothing open,
// only a false result.
bool Close(File& file) {
    if (!file.IsOpen()) return false;
    const bool fault = detail::FaultNow();
    auto index = static_cast<std::size_t>(file.release());
    if (index >= mf::S().handles.size() || !mf::S().handles[index]) std::abort();  // a double close
    mf::S().handles[index].reset();
    return !fault;
}

bool FileExists(const std::string& path) { return !detail::FaultNow() && mf::S().files.count(path) != 0; }

bool DirectoryExists(const std::string&) { return !detail::FaultNow(); }

// Goes through FaultNow like the other calls, but a fault changes nothing: the answer stays false.
bool IsReadOnly(const std::string&) {
    detail::FaultNow();
    return false;
}

bool Remove(const std::string& path) { return !detail::FaultNow() && mf::S().files.erase(path) != 0; }

// Files in memory are all plain, with one name each.
bool RemovePlainFile(const std::string& path) { return Remove(path); }

// Files in memory have one name each; one file is the same data.
std::optional<bool> SameFile(const std::string& a, const std::string& b) {
    // Two paths name the same file only when they hold the same buffer; a missing path gives no
    // answer.
    if (detail::FaultNow()) return std::nullopt;
    auto ia = mf::S().files.find(a), ib = mf::S().files.find(b);
    if (ia == mf::S().files.end() || ib == mf::S().files.end()) return std::nullopt;
    return ia->second == ib->second;
}

bool ReplaceWith(const std::string& from, const std::string& to) {
    if (detail::FaultNow()) return false;
    auto it = mf::S().files.find(from);
    if (it == mf::S().files.end()) return false;
    std::shared_ptr<mf::Bytes> data = it->second;
    // Erasing before inserting makes the move work even when from and to are equal, and overwrites
    // any file already at the target.
    mf::S().files.erase(it);
    mf::S().files[to] = std::move(data);
    return true;
}

// Files in memory are plain and of one name each: the rename is a replacement.
bool RenamePlainOver(const std::string& from, const std::string& to) { return ReplaceWith(from, to); }

// A folder is held through a handle to no data; the folder itself is implied by the names in it.
std::optional<HeldFolder> HoldFolder(const std::string& directory) {
    if (detail::FaultNow()) return std::nullopt;
    HeldFolder folder;
    folder.path = directory;
    folder.finalPath = directory;
    // The handle is read-only and has its own empty buffer, so closing it touches no file.
    folder.handle = mf::Open(mf::NewContent(), false);
    return folder;
}

File CreateForReplacement(const std::string& path) { return CreateNew(path); }

// Files in memory have no rights to keep.
bool TakeRightsFrom(File& file, const std::string&) {
    return !detail::FaultNow() && mf::Find(file) != nullptr;
}

RenameOutcome RenameInto(File& file, const std::string& path, const HeldFolder& folder,
                         const std::string& name) {
    detail::AtFolderCheck();
    if (mf::Find(file) == nullptr) return RenameOutcome::Failed;
    // The target is the folder's path joined directly to the name, with no separator added.
    return ReplaceWith(path, folder.path + name) ? RenameOutcome::Renamed : RenameOutcome::Failed;
}

// The handle is closed whether or not the removal worked; the result reports only the removal.
bool RemoveOpen(File& file, const std::string& path) {
    const bool ok = Remove(path);
    if (file.IsOpen()) Close(file);
    return ok;
}

std::optional<std::uint64_t> FreeSpace(const std::string&) {
    detail::FaultNow();
    return std::nullopt;
}

// Only direct children match: the path must start with the directory and the rest must hold no
// slash or backslash, then fnmatch compares it to the pattern ignoring case.
std::vector<std::string> ListFiles(const std::string& directory, const std::string& pattern) {
    std::vector<std::string> names;
    if (detail::FaultNow()) return names;
    for (const auto& [path, data] : mf::S().files) {
        if (path.compare(0, directory.size(), directory) != 0) continue;
        const std::string name = path.substr(directory.size());
        if (name.find_first_of("\\/") == std::string::npos &&
            ::fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0)
            names.push_back(name);
    }
    return names;
}

}  // namespace files
