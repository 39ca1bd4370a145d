// POSIX implementation of the file layer, for the native tools and tests. Share modes have no
// POSIX meaning and are accepted as given.
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "engine/file_layer.h"

namespace files {

namespace {
int Fd(const File& f) { return static_cast<int>(f.native()); }
}  // namespace

File OpenForReading(const std::string& path, ReadShare) {
    if (detail::FaultNow()) return File();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return File();
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return File();
    }
    return File(fd);
}

File CreateNew(const std::string& path) {
    File file;
    if (!detail::FaultNow()) {
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) file = File(fd);
    }
    detail::RecordCreate(path, file);
    return file;
}

namespace {
bool ReadSome(File& file, void* buffer, std::size_t size, std::size_t& got) {
    for (;;) {
        ssize_t n = ::read(Fd(file), buffer, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        got = static_cast<std::size_t>(n);
        return true;
    }
}
}  // namespace

bool Read(File& file, void* buffer, std::size_t size, std::size_t& got) {
    got = 0;
    const bool ok = !detail::FaultNow() && file.IsOpen() && ReadSome(file, buffer, size, got);
    detail::RecordRead(file, got, ok);
    return ok;
}

namespace {

bool WriteBytes(File& file, const void* data, std::size_t size) {
    auto p = static_cast<const unsigned char*>(data);
    while (size > 0) {
        ssize_t n = ::write(Fd(file), p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool WritePieces(File& file, const Piece* pieces, std::size_t count) {
    constexpr std::size_t kBatch = 64;  // well under any system's IOV_MAX
    iovec vec[kBatch];
    std::size_t next = 0;  // the first piece not yet in `vec`
    std::size_t filled = 0;
    std::size_t first = 0;  // the first entry of `vec` with bytes left
    for (;;) {
        // Top the batch up, keeping what a short write left.
        if (first > 0) {
            std::copy(vec + first, vec + filled, vec);
            filled -= first;
            first = 0;
        }
        while (filled < kBatch && next < count) {
            if (pieces[next].size > 0)
                vec[filled++] = {const_cast<void*>(pieces[next].data), pieces[next].size};
            ++next;
        }
        if (filled == 0) return true;
        ssize_t n = ::writev(Fd(file), vec, static_cast<int>(filled));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        auto done = static_cast<std::size_t>(n);
        while (first < filled && done >= vec[first].iov_len) done -= vec[first++].iov_len;
        if (first < filled) {
            vec[first].iov_base = static_cast<char*>(vec[first].iov_base) + done;
            vec[first].iov_len -= done;
        }
    }
}

}  // namespace

bool WriteAll(File& file, const void* data, std::size_t size) {
    const bool ok = !detail::FaultNow() && file.IsOpen() && WriteBytes(file, data, size);
    const Piece whole{data, size};
    detail::RecordWrite(file, &whole, 1, ok);
    return ok;
}

bool WriteGather(File& file, const Piece* pieces, std::size_t count) {
    const bool ok = !detail::FaultNow() && file.IsOpen() && WritePieces(file, pieces, count);
    detail::RecordWrite(file, pieces, count, ok);
    return ok;
}

bool Seek(File& file, std::uint64_t offset) {
    const bool ok = !detail::FaultNow() && file.IsOpen() &&
                    ::lseek(Fd(file), static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset);
    detail::RecordSeek(file, offset, ok);
    return ok;
}

std::int64_t SizeOf(File& file) {
    if (detail::FaultNow() || !file.IsOpen()) return -1;
    struct stat st;
    if (::fstat(Fd(file), &st) != 0) return -1;
    return st.st_size;
}

bool Flush(File& file) {
    const bool ok = !detail::FaultNow() && file.IsOpen() && ::fsync(Fd(file)) == 0;
    detail::RecordFlush(file, ok);
    return ok;
}

bool Close(File& file) {
    if (!file.IsOpen()) return false;
    bool fault = detail::FaultNow();
    const std::intptr_t native = file.release();
    bool ok = ::close(static_cast<int>(native)) == 0;
    detail::RecordClose(native, ok && !fault);
    return ok && !fault;
}

bool FileExists(const std::string& path) {
    if (detail::FaultNow()) return false;
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
    if (detail::FaultNow()) return false;
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsReadOnly(const std::string& path) {
    if (detail::FaultNow()) return false;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return false;
    // The counterpart of the read-only attribute is a file nobody may write; access() alone would call
    // every file writable for root.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
    return ::access(path.c_str(), W_OK) != 0 && errno == EACCES;
}

bool Remove(const std::string& path) {
    const bool ok = !detail::FaultNow() && ::unlink(path.c_str()) == 0;
    detail::RecordRemove(path, ok);
    return ok;
}

namespace {

// The folder part (for openat) and the name of `path`.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// Whether `name` in the open `folder` is a plain file of one name: opened without following a link
// (O_NOFOLLOW refuses one; O_NONBLOCK keeps a planted FIFO from stalling the open), a regular file with
// no second name, and the one the folder's entry names.
bool IsPlainIn(int folder, const std::string& name) {
    const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat opened, named;
    const bool plain = fd >= 0 && ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
                       opened.st_nlink == 1 &&
                       ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                       named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
    if (fd >= 0) ::close(fd);
    return plain;
}

bool RemoveIfPlain(const std::string& path) {
    const auto [folderPath, name] = SplitPath(path);
    const int folder = ::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return false;
    // unlinkat removes the name itself, never what a link would lead to: a file swapped in after the
    // check is at worst removed as a name in this folder.
    const bool ok = IsPlainIn(folder, name) && ::unlinkat(folder, name.c_str(), 0) == 0;
    ::close(folder);
    return ok;
}

}  // namespace

bool RemovePlainFile(const std::string& path) {
    const bool ok = !detail::FaultNow() && RemoveIfPlain(path);
    detail::RecordRemove(path, ok);
    return ok;
}

bool RenamePlainOver(const std::string& from, const std::string& to) {
    bool ok = false;
    std::optional<bool> removed;
    const auto [folderPath, name] = SplitPath(from);
    const auto [toFolder, toName] = SplitPath(to);
    const int folder = detail::FaultNow() || folderPath != toFolder
                           ? -1
                           : ::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0 && IsPlainIn(folder, name)) {
        // renameat replaces the new name itself, a link there included, never what it leads to.
        ok = ::renameat(folder, name.c_str(), folder, toName.c_str()) == 0;
        if (ok)
            ::fsync(folder);  // the rename itself made durable
        else
            removed = ::unlinkat(folder, name.c_str(), 0) == 0;
    }
    if (folder >= 0) ::close(folder);
    detail::RecordReplace(from, to, ok);
    if (removed) detail::RecordRemove(from, *removed);
    return ok;
}

std::optional<bool> SameFile(const std::string& a, const std::string& b) {
    if (detail::FaultNow()) return std::nullopt;
    struct stat sa, sb;
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return std::nullopt;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool ReplaceWith(const std::string& from, const std::string& to) {
    const bool ok = !detail::FaultNow() && ::rename(from.c_str(), to.c_str()) == 0;
    detail::RecordReplace(from, to, ok);
    if (!ok) return false;
    // Make the rename itself durable: sync the directory that holds it.
    std::string dir = to.substr(0, to.find_last_of('/') == std::string::npos ? 0 : to.find_last_of('/'));
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return true;
}

std::optional<HeldFolder> HoldFolder(const std::string& directory) {
    if (detail::FaultNow()) return std::nullopt;
    const std::string at = directory.empty() ? "." : directory;
    HeldFolder folder;
    folder.path = directory;
    const int fd = ::open(at.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    folder.handle = File(fd);
    struct stat st;
    char* real = ::realpath(at.c_str(), nullptr);
    const bool ok = ::fstat(fd, &st) == 0 && real != nullptr;
    if (real != nullptr) folder.finalPath = real;
    std::free(real);
    if (!ok) return std::nullopt;
    folder.volume = st.st_dev;
    folder.index = st.st_ino;
    return folder;
}

File CreateForReplacement(const std::string& path) {
    File file;
    if (!detail::FaultNow()) {
        // Only the owner may use it until it takes the target's mode (TakeRightsFrom).
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) file = File(fd);
    }
    detail::RecordCreate(path, file);
    return file;
}

bool TakeRightsFrom(File& file, const std::string& from) {
    bool ok = !detail::FaultNow() && file.IsOpen();
    if (ok) {
        // The POSIX counterpart of the rights is the mode; a new file gets what CreateNew gives one.
        struct stat st;
        if (::stat(from.c_str(), &st) == 0)
            ok = ::fchmod(Fd(file), st.st_mode & 07777) == 0;
        else
            ok = errno == ENOENT && ::fchmod(Fd(file), 0644) == 0;
    }
    detail::RecordKeepRights(file, from, ok);
    return ok;
}

namespace {

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folder the path leads to now is the one held, and the open file is the one named `name` in it.
bool FolderUnchanged(const HeldFolder& folder, const File& file, const std::string& name) {
    struct stat now, opened, named;
    return ::stat(folder.path.empty() ? "." : folder.path.c_str(), &now) == 0 &&
           static_cast<std::uint64_t>(now.st_dev) == folder.volume &&
           static_cast<std::uint64_t>(now.st_ino) == folder.index && ::fstat(Fd(file), &opened) == 0 &&
           ::fstatat(Fd(folder.handle), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

}  // namespace

RenameOutcome RenameInto(File& file, const std::string& path, const HeldFolder& folder,
                         const std::string& name) {
    detail::AtFolderCheck();
    RenameOutcome outcome = RenameOutcome::Failed;
    if (!detail::FaultNow() && file.IsOpen() && folder.handle.IsOpen()) {
        const std::string from = NameOf(path);
        if (!FolderUnchanged(folder, file, from)) {
            outcome = RenameOutcome::FolderChanged;
        } else if (::renameat(Fd(folder.handle), from.c_str(), Fd(folder.handle), name.c_str()) == 0) {
            // Make the rename itself durable: sync the folder that holds it.
            ::fsync(Fd(folder.handle));
            outcome = RenameOutcome::Renamed;
        }
    }
    detail::RecordReplace(path, folder.path + name, outcome == RenameOutcome::Renamed);
    return outcome;
}

bool RemoveOpen(File& file, const std::string& path) {
    const bool ok = !detail::FaultNow() && file.IsOpen() && ::unlink(path.c_str()) == 0;
    detail::RecordRemove(path, ok);
    if (file.IsOpen()) Close(file);
    return ok;
}

std::optional<std::uint64_t> FreeSpace(const std::string& directory) {
    if (detail::FaultNow()) return std::nullopt;
    struct statvfs st;
    if (::statvfs(directory.empty() ? "." : directory.c_str(), &st) != 0) return std::nullopt;
    return std::uint64_t{st.f_bavail} * st.f_frsize;
}

namespace {

std::vector<std::string> ListMatching(const std::string& directory, const std::string& pattern) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
    if (dir == nullptr) return names;
    while (const dirent* entry = ::readdir(dir)) {
        struct stat st;
        const std::string path = directory + entry->d_name;
        if (::fnmatch(pattern.c_str(), entry->d_name, FNM_CASEFOLD) == 0 && ::stat(path.c_str(), &st) == 0 &&
            S_ISREG(st.st_mode))
            names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    return names;
}

}  // namespace

std::vector<std::string> ListFiles(const std::string& directory, const std::string& pattern) {
    std::vector<std::string> names;
    if (!detail::FaultNow()) names = ListMatching(directory, pattern);
    detail::RecordList(directory, pattern, names);
    return names;
}

}  // namespace files
