// Win32 implementation of the file layer. Paths arrive as UTF-8 and reach the system through the wide
// (W) functions; a path that is not valid UTF-8 fails the operation (utf8_win32.h).
#include <windows.h>

#include <string_view>

#include "engine/file_layer.h"
#include "engine/utf8_win32.h"

namespace files {

namespace {
HANDLE H(const File& f) { return reinterpret_cast<HANDLE>(f.native()); }

File Own(HANDLE h) {
    if (h == INVALID_HANDLE_VALUE || h == nullptr) return File();
    return File(reinterpret_cast<std::intptr_t>(h));
}

// Another program may hold a file for a moment: a virus scanner or an indexer that opened it, the
// product itself still closing. As SQLite's Windows layer does, an operation that meets such a file is
// tried again, up to kRetries times, after 25 ms, 50 ms, 75 ms, ... (about 1.4 s in all), and then
// fails as it would have at once. Only the errors that mean "in use" are retried.
constexpr int kRetries = 10;
constexpr DWORD kRetryDelayMs = 25;

enum class InUseMeans : bool {
    SharingOrLock,     // opens, reads and writes: ERROR_SHARING_VIOLATION or ERROR_LOCK_VIOLATION
    AlsoAccessDenied,  // deleting or renaming onto a file that is open elsewhere is denied access
};

bool InUse(DWORD error, InUseMeans means) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
           (means == InUseMeans::AlsoAccessDenied && error == ERROR_ACCESS_DENIED);
}

// Runs `attempt` (true on success) until it succeeds, fails for another reason, or the tries are spent.
template <typename Attempt>
bool Retrying(InUseMeans means, Attempt attempt) {
    for (int retry = 0;; ++retry) {
        if (attempt()) return true;
        const DWORD error = GetLastError();
        if (retry == kRetries || !InUse(error, means)) {
            SetLastError(error);
            return false;
        }
        Sleep(kRetryDelayMs * static_cast<DWORD>(retry + 1));
    }
}

// The path in the form the W functions take; ERROR_NO_UNICODE_TRANSLATION as the last error when it is
// not valid UTF-8, so the caller fails as for any other bad name.
std::optional<std::wstring> Wide(const std::string& path) {
    std::optional<std::wstring> wide = utf8::ToWide(path);
    if (!wide) SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return wide;
}

DWORD AttributesOf(const std::string& path) {
    const std::optional<std::wstring> wide = Wide(path);
    return wide ? GetFileAttributesW(wide->c_str()) : INVALID_FILE_ATTRIBUTES;
}

HANDLE CreateRetrying(const std::string& path, DWORD access, DWORD share, DWORD disposition, DWORD flags) {
    HANDLE h = INVALID_HANDLE_VALUE;
    const std::optional<std::wstring> wide = Wide(path);
    if (!wide) return h;
    Retrying(InUseMeans::SharingOrLock, [&] {
        h = CreateFileW(wide->c_str(), access, share, nullptr, disposition, flags, nullptr);
        return h != INVALID_HANDLE_VALUE;
    });
    return h;
}
}  // namespace

File OpenForReading(const std::string& path, ReadShare share) {
    if (detail::FaultNow()) return File();
    DWORD mode = share == ReadShare::ReadOnly ? FILE_SHARE_READ
                                              : FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    return Own(CreateRetrying(path, GENERIC_READ, mode, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN));
}

File CreateNew(const std::string& path) {
    File file;
    if (!detail::FaultNow())
        file = Own(CreateRetrying(path, GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_NORMAL));
    detail::RecordCreate(path, file);
    return file;
}

bool Read(File& file, void* buffer, std::size_t size, std::size_t& got) {
    got = 0;
    if (detail::FaultNow() || !file.IsOpen()) return false;
    DWORD n = 0;
    // A byte range locked by another program reads as a lock violation until it is unlocked.
    if (!Retrying(InUseMeans::SharingOrLock,
                  [&] { return ReadFile(H(file), buffer, static_cast<DWORD>(size), &n, nullptr) != 0; }))
        return false;
    got = n;
    return true;
}

namespace {

bool WriteBytes(File& file, const void* data, std::size_t size) {
    auto p = static_cast<const unsigned char*>(data);
    while (size > 0) {
        DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
        DWORD n = 0;
        if (!Retrying(InUseMeans::SharingOrLock,
                      [&] { return WriteFile(H(file), p, chunk, &n, nullptr) != 0; }) ||
            n == 0)
            return false;
        p += n;
        size -= n;
    }
    return true;
}

}  // namespace

bool WriteAll(File& file, const void* data, std::size_t size) {
    const bool ok = !detail::FaultNow() && file.IsOpen() && WriteBytes(file, data, size);
    const Piece whole{data, size};
    detail::RecordWrite(file, &whole, 1, ok);
    return ok;
}

namespace {

// WriteFileGather takes only whole pages of a file opened unbuffered, so the pieces go one by one;
// the line pass copies small ones together, so there are few.
bool WritePieces(File& file, const Piece* pieces, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (!WriteBytes(file, pieces[i].data, pieces[i].size)) return false;
    return true;
}

}  // namespace

bool WriteGather(File& file, const Piece* pieces, std::size_t count) {
    const bool ok = !detail::FaultNow() && file.IsOpen() && WritePieces(file, pieces, count);
    detail::RecordWrite(file, pieces, count, ok);
    return ok;
}

bool Seek(File& file, std::uint64_t offset) {
    bool ok = !detail::FaultNow() && file.IsOpen();
    if (ok) {
        LARGE_INTEGER li;
        li.QuadPart = static_cast<LONGLONG>(offset);
        ok = SetFilePointerEx(H(file), li, nullptr, FILE_BEGIN) != 0;
    }
    detail::RecordSeek(file, offset, ok);
    return ok;
}

std::int64_t SizeOf(File& file) {
    if (detail::FaultNow() || !file.IsOpen()) return -1;
    LARGE_INTEGER li;
    if (!GetFileSizeEx(H(file), &li)) return -1;
    return li.QuadPart;
}

bool Flush(File& file) {
    const bool ok = !detail::FaultNow() && file.IsOpen() && FlushFileBuffers(H(file)) != 0;
    detail::RecordFlush(file, ok);
    return ok;
}

bool Close(File& file) {
    if (!file.IsOpen()) return false;
    bool fault = detail::FaultNow();
    const std::intptr_t native = file.release();
    bool ok = CloseHandle(reinterpret_cast<HANDLE>(native)) != 0;
    detail::RecordClose(native, ok && !fault);
    return ok && !fault;
}

bool FileExists(const std::string& path) {
    if (detail::FaultNow()) return false;
    const DWORD a = AttributesOf(path);
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::string& path) {
    if (detail::FaultNow()) return false;
    const DWORD a = AttributesOf(path);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsReadOnly(const std::string& path) {
    if (detail::FaultNow()) return false;
    const DWORD a = AttributesOf(path);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY);
}

bool Remove(const std::string& path) {
    const std::optional<std::wstring> wide = Wide(path);
    const bool ok = !detail::FaultNow() && wide &&
                    Retrying(InUseMeans::AlsoAccessDenied, [&] { return DeleteFileW(wide->c_str()) != 0; });
    detail::RecordRemove(path, ok);
    return ok;
}

namespace {

// Where the system says an open handle leads (\\?\C:\folder\NAME), or nullopt. Under Wine a Unix
// symlink opens as a plain file even with FILE_FLAG_OPEN_REPARSE_POINT, but its final path names the
// link's target: this, and not the attributes alone, tells where a handle really is.
std::optional<std::wstring> FinalPath(HANDLE h) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetFinalPathNameByHandleW(h, path.data(), static_cast<DWORD>(path.size()),
                                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n == 0) return std::nullopt;
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(n);
    }
}

// File names compare as the file system compares them: letter case aside.
bool SameName(std::wstring_view a, std::wstring_view b) {
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()),
                                TRUE) == CSTR_EQUAL;
}

// Whether the final path `file` is `name` directly inside the folder whose final path is `folder`.
bool LiesIn(const std::wstring& file, const std::wstring& folder, std::wstring_view name) {
    const std::size_t slash = file.find_last_of(L'\\');
    if (slash == std::wstring::npos) return false;
    const std::wstring_view f(file);
    return SameName(f.substr(0, slash), folder) && (name.empty() || SameName(f.substr(slash + 1), name));
}

File OpenFolder(const std::wstring& path, DWORD access, DWORD share) {
    return Own(CreateFileW(path.empty() ? L"." : path.c_str(), access, share, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

// A directory part without its closing separator ("C:\" stays: the root is named so).
std::wstring FolderOf(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return std::wstring();
    if (slash == 2 && path[1] == L':') return path.substr(0, 3);
    return path.substr(0, slash);
}

std::wstring NameOf(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

bool DeleteByHandle(HANDLE h) {
    FILE_DISPOSITION_INFO disposition = {};
    disposition.DeleteFile = TRUE;
    return SetFileInformationByHandle(h, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

bool RemoveIfPlain(const std::wstring& path) {
    File folder = OpenFolder(FolderOf(path), FILE_READ_ATTRIBUTES,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    const std::optional<std::wstring> folderPath = folder.IsOpen() ? FinalPath(H(folder)) : std::nullopt;
    if (!folderPath) return false;
    HANDLE h = INVALID_HANDLE_VALUE;
    Retrying(InUseMeans::SharingOrLock, [&] {
        h = CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                        FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        return h != INVALID_HANDLE_VALUE;
    });
    File file = Own(h);
    BY_HANDLE_FILE_INFORMATION info;
    if (!file.IsOpen() || !GetFileInformationByHandle(H(file), &info)) return false;
    const DWORD notPlain = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
    if ((info.dwFileAttributes & notPlain) != 0 || info.nNumberOfLinks != 1) return false;
    const std::optional<std::wstring> filePath = FinalPath(H(file));
    if (!filePath || !LiesIn(*filePath, *folderPath, NameOf(path))) return false;
    return DeleteByHandle(H(file));
}

}  // namespace

bool RemovePlainFile(const std::string& path) {
    const std::optional<std::wstring> wide = Wide(path);
    const bool ok = !detail::FaultNow() && wide && RemoveIfPlain(*wide);
    detail::RecordRemove(path, ok);
    return ok;
}

namespace {
// The volume and the file's index on it; false when the file cannot be opened or asked. Opened for no
// access at all, so that no share mode of another program stands in the way.
bool Identity(const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
    const std::optional<std::wstring> wide = Wide(path);
    if (!wide) return false;
    File file = Own(CreateFileW(wide->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return file.IsOpen() && GetFileInformationByHandle(H(file), &info) != 0;
}
}  // namespace

std::optional<bool> SameFile(const std::string& a, const std::string& b) {
    if (detail::FaultNow()) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION ia, ib;
    if (!Identity(a, ia) || !Identity(b, ib)) return std::nullopt;
    return ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber && ia.nFileIndexHigh == ib.nFileIndexHigh &&
           ia.nFileIndexLow == ib.nFileIndexLow;
}

bool ReplaceWith(const std::string& from, const std::string& to) {
    const std::optional<std::wstring> wideFrom = Wide(from), wideTo = Wide(to);
    const bool ok = !detail::FaultNow() && wideFrom && wideTo && Retrying(InUseMeans::AlsoAccessDenied, [&] {
        return MoveFileExW(wideFrom->c_str(), wideTo->c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    });
    detail::RecordReplace(from, to, ok);
    return ok;
}

std::optional<std::uint64_t> FreeSpace(const std::string& directory) {
    if (detail::FaultNow()) return std::nullopt;
    const std::optional<std::wstring> wide = Wide(directory);
    ULARGE_INTEGER available;
    if (!wide ||
        !GetDiskFreeSpaceExW(directory.empty() ? nullptr : wide->c_str(), &available, nullptr, nullptr))
        return std::nullopt;
    return available.QuadPart;
}

namespace {

std::vector<std::string> ListMatching(const std::string& directory, const std::string& pattern) {
    std::vector<std::string> names;
    const std::optional<std::wstring> wide = Wide(directory + pattern);
    if (!wide) return names;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(wide->c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        // A name that is not valid UTF-16 (an unpaired surrogate) has no UTF-8 form that would name
        // it again: it is left out rather than turned into a look-alike.
        if (std::optional<std::string> name = utf8::FromWide(data.cFileName))
            names.push_back(std::move(*name));
    } while (FindNextFileW(find, &data));
    FindClose(find);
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
