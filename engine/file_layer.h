#pragma once
// The one door through which the engine touches files. Paths are UTF-8 (on Windows they become UTF-16
// at the system call, and one that is not valid UTF-8 fails the operation rather than naming another
// file); each platform has one implementation (file_layer_win32.cpp, file_layer_posix.cpp).
// Every operation counts as one call for fault injection: a test may make the Nth call (or every
// call from the Nth on) fail, and check that nothing was lost.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace files {

// How others may use a file while we read it.
enum class ReadShare {
    ReadOnly,         // others may read, nobody may write (the CRC pass)
    ReadWriteDelete,  // others may do anything
};

// Owns one open file. Move-only; closes on destruction (errors of that close are lost: call
// Close() where they matter).
class File {
public:
    File() = default;
    explicit File(std::intptr_t native) : native_(native) {}
    File(File&& other) noexcept : native_(other.release()) {}
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();

    bool IsOpen() const { return native_ != kClosed; }
    std::intptr_t native() const { return native_; }
    std::intptr_t release() {
        std::intptr_t n = native_;
        native_ = kClosed;
        return n;
    }
    static constexpr std::intptr_t kClosed = -1;

private:
    std::intptr_t native_ = kClosed;
};

File OpenForReading(const std::string& path, ReadShare share);
// Creates a file that must not exist yet (never follows or truncates an existing name or link).
File CreateNew(const std::string& path);

// Reads up to `size` bytes; `got` is the count read (0 at the end). False on an error.
bool Read(File& file, void* buffer, std::size_t size, std::size_t& got);
bool WriteAll(File& file, const void* data, std::size_t size);
// Bytes somewhere in memory, one of several to be written in turn.
struct Piece {
    const void* data;
    std::size_t size;
};
// Writes the pieces one after another as one operation: where the system takes several buffers in
// one request, the caller need not copy them together first.
bool WriteGather(File& file, const Piece* pieces, std::size_t count);
bool Seek(File& file, std::uint64_t offset);
// Size in bytes, or -1 on an error.
std::int64_t SizeOf(File& file);
bool Flush(File& file);
// Closes and reports whether the close succeeded; the file is closed either way.
bool Close(File& file);

bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
bool IsReadOnly(const std::string& path);
bool Remove(const std::string& path);
// Removes `path` only when it is a plain file where its name says: opened without following a link or
// reparse point, neither a folder nor a link, with no second name (hard link), and, on Windows, where
// Wine shows a Unix symlink as a plain file, the open handle's own final path is its folder's followed
// by its name. It is removed through that handle (on POSIX by its name relative to the folder checked,
// which removes a link itself, never what it leads to), so that what was checked is what goes. False
// when it is anything else, or absent. Recorded as a removal.
bool RemovePlainFile(const std::string& path);
// Whether two paths name one file, as the file system tells (volume and file index on Windows, device
// and inode elsewhere): letter case, a short 8.3 name, "." or a linked folder make other strings for
// the same file. nullopt when either cannot be asked about (missing, unreadable).
std::optional<bool> SameFile(const std::string& a, const std::string& b);
// Puts `from` in the place of `to` in one step, replacing `to` if it exists, written through.
bool ReplaceWith(const std::string& from, const std::string& to);
// The names of the files (not folders) in `directory` (ending with a separator; empty: the current
// directory) that match `pattern`, in which '*' stands for any run of characters; letter case is
// ignored, as on Windows. Empty when the directory cannot be read.
std::vector<std::string> ListFiles(const std::string& directory, const std::string& pattern);
// The bytes this user may still write on the volume that holds `directory` (empty: the current
// directory); nullopt when the system cannot say.
std::optional<std::uint64_t> FreeSpace(const std::string& directory);

// Fault injection for tests: the call numbered `nth` (1-based, counted from this call) fails;
// with `persistent`, so does every call after it. nth = 0 switches faults off.
void InjectFault(std::uint64_t nth, bool persistent);
// Calls made since the last InjectFault.
std::uint64_t CallsSinceInjection();

// Recording for tests: while it is on, every operation that can change what a crash leaves on disk
// (create, write, flush, close, replacement, removal) and every directory listing is kept in order,
// with its arguments and whether it succeeded. A test rebuilds from it what the disk could hold had
// the power failed after any of them.
enum class RecordedKind : std::uint8_t { Create, Write, Flush, Close, Replace, Remove, List };

struct RecordedOp {
    RecordedKind kind = RecordedKind::Create;
    bool ok = false;
    // Create, Write, Flush, Close: which file, numbered 1, 2, ... in the order they were created while
    // recording; 0 for a file opened otherwise.
    std::uint64_t file = 0;
    // Create, Remove: the path; Write, Flush, Close: the path the file was created under; Replace: the
    // file put in place; List: the directory.
    std::string path;
    std::string to;                   // Replace: the path replaced; List: the pattern
    std::uint64_t offset = 0;         // Write: where in the file the bytes went
    std::vector<std::uint8_t> bytes;  // Write: the bytes
    std::vector<std::string> names;   // List: what it found
};

// Starts a new recording (what an earlier one kept is dropped).
void StartRecording();
// Ends the recording and hands over what it kept.
std::vector<RecordedOp> StopRecording();

namespace detail {
// True when the current call is to fail; each implementation asks this once per operation.
bool FaultNow();

// Called by each implementation after the operation; they do nothing unless a recording is on.
void RecordCreate(const std::string& path, const File& file);
void RecordWrite(const File& file, const Piece* pieces, std::size_t count, bool ok);
void RecordSeek(const File& file, std::uint64_t offset, bool ok);
void RecordFlush(const File& file, bool ok);
// `native` is the value the file held before Close released it.
void RecordClose(std::intptr_t native, bool ok);
void RecordReplace(const std::string& from, const std::string& to, bool ok);
void RecordRemove(const std::string& path, bool ok);
void RecordList(const std::string& directory, const std::string& pattern,
                const std::vector<std::string>& names);
}  // namespace detail

}  // namespace files
