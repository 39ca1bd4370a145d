#pragma once
// The one door through which the engine touches files. Paths are UTF-8 (on Windows they become UTF-16
// at the system call, and one that is not valid UTF-8 fails the operation rather than naming another
// file); each platform has one implementation (file_layer_win32.cpp, file_layer_posix.cpp).
// Every operation counts as one call for fault injection: a test may make the Nth call (or every
// call from the Nth on) fail, and check that nothing was lost.
#include <cstddef>
#include <cstdint>
#include <functional>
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
// Renames the plain file `from` (one the caller has just written) to `to` in the same folder, replacing
// whatever name `to` is in one step: a link there is replaced itself and what it leads to stays as it
// was. `from` is opened and checked as RemovePlainFile checks it and renamed through that handle (on
// POSIX by its name relative to the folder checked). False when the two are not in one folder or `from`
// is not such a file (it is then left alone), or when the rename fails (it is then removed). Recorded as
// a replacement, and a removal after a failed rename.
bool RenamePlainOver(const std::string& from, const std::string& to);
// Whether two paths name one file, as the file system tells (volume and file index on Windows, device
// and inode elsewhere): letter case, a short 8.3 name, "." or a linked folder make other strings for
// the same file. nullopt when either cannot be asked about (missing, unreadable).
std::optional<bool> SameFile(const std::string& a, const std::string& b);
// Puts `from` in the place of `to` in one step, replacing `to` if it exists, written through.
bool ReplaceWith(const std::string& from, const std::string& to);

// A replacement through one handle. The folder is held from the start; the new file is created in it,
// written, read back and given the target's rights through its own handle, and renamed over the target
// by that handle: nobody can change it on the way, nor steer the rename into another folder.
//
// A folder held open while a file in it is replaced. On Windows it is held without delete sharing, so
// nobody can rename it, or swap it for a link, while it is held; what the system calls it and its
// identity (volume and file index) are taken when it is opened and checked again right before the
// rename.
struct HeldFolder {
    std::string path;  // as given: empty (the current folder) or ending with a separator
    File handle;
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    std::string finalPath;  // the system's own name for it when it was opened
};
std::optional<HeldFolder> HoldFolder(const std::string& directory);

// Creates a file that must not exist yet (as CreateNew does), open for writing, reading back, taking
// rights and renaming, all through this handle. While it is written nobody but this process's user
// account (and the system) may write it: a new file would otherwise take the folder's rights, which may
// let other users write there.
File CreateForReplacement(const std::string& path);

// Gives the open `file` what the file at `from` has that a file put in its place must keep: its
// explicit access-control entries and whether it takes the folder's inherited ones (only where the
// volume keeps access rights at all: not on FAT), its attributes other than read-only, its creation
// time. When `from` does not exist, the file takes the folder's inherited rights as any file created
// there would. False when any of it could not be given: the file must then not be put in place.
// Recorded as KeepRights.
bool TakeRightsFrom(File& file, const std::string& from);

enum class RenameOutcome : std::uint8_t {
    Renamed,
    FolderChanged,  // the folder is no longer the one held, or the file does not lie in it: nothing moved
    Failed,         // the system refused (the target is in use, say)
};
// Renames the open `file`, created at `path` in `folder`, to `name` in that folder, replacing what is
// there, in one step and written through, by its handle. Right before it, the folder the path leads to
// must still be the one held and the file must lie in it. A file already there keeps its name as it
// stands on disk (its letter case). Recorded as a replacement.
RenameOutcome RenameInto(File& file, const std::string& path, const HeldFolder& folder,
                         const std::string& name);

// Removes the open `file`, created at `path`, through its handle where the system allows it, and closes
// it.
bool RemoveOpen(File& file, const std::string& path);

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

// For tests: called by RenameInto at the moment it checks the folder, so that a test can swap the folder
// exactly then. Empty: nothing is called.
void SetFolderCheckHook(std::function<void()> hook);

// Recording for tests: while it is on, every operation that can change what a crash leaves on disk
// (create, write, flush, close, replacement, removal), every read of a file created while recording
// (the check of what was written) and every directory listing is kept in order, with its arguments and
// whether it succeeded. A test rebuilds from it what the disk could hold had the power failed after any
// of them.
//
// KeepRights is the giving of a target's rights, attributes and creation time to the new file that
// replaces it. The recording is where a test sees it, and that it comes after the check and before the
// rename: under Wine, where the Windows tests run, security descriptors are not stored (SetSecurityInfo
// succeeds and only changes the Unix mode bits), so the rights cannot be read back there. It changes no
// content and no name, nothing a power cut could lose.
enum class RecordedKind : std::uint8_t {
    Create,
    Write,
    Flush,
    Close,
    Replace,
    Remove,
    List,
    Read,
    KeepRights
};

struct RecordedOp {
    RecordedKind kind = RecordedKind::Create;
    bool ok = false;
    // Create, Write, Flush, Close, Read, KeepRights: which file, numbered 1, 2, ... in the order they
    // were created while recording; 0 for a file opened otherwise.
    std::uint64_t file = 0;
    // Create, Remove: the path; Write, Flush, Close, Read, KeepRights: the path the file was created
    // under; Replace: the file put in place; List: the directory.
    std::string path;
    std::string to;                   // Replace: the path replaced; List: the pattern; KeepRights: the source
    std::uint64_t offset = 0;         // Write, Read: where in the file the bytes went or came from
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
// Runs the hook SetFolderCheckHook set, if any.
void AtFolderCheck();

// Called by each implementation after the operation; they do nothing unless a recording is on.
void RecordCreate(const std::string& path, const File& file);
void RecordWrite(const File& file, const Piece* pieces, std::size_t count, bool ok);
void RecordSeek(const File& file, std::uint64_t offset, bool ok);
// Reads are kept only for files created while recording.
void RecordRead(const File& file, std::size_t got, bool ok);
void RecordKeepRights(const File& file, const std::string& from, bool ok);
void RecordFlush(const File& file, bool ok);
// `native` is the value the file held before Close released it.
void RecordClose(std::intptr_t native, bool ok);
void RecordReplace(const std::string& from, const std::string& to, bool ok);
void RecordRemove(const std::string& path, bool ok);
void RecordList(const std::string& directory, const std::string& pattern,
                const std::vector<std::string>& names);
}  // namespace detail

}  // namespace files
