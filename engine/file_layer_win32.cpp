// Win32 implementation of the file layer. Paths arrive as UTF-8 and reach the system through the wide
// (W) functions; a path that is not valid UTF-8 fails the operation (utf8_win32.h).
#include <windows.h>

#include <aclapi.h>  // after windows.h

#include <cstring>
#include <memory>
#include <string_view>

#include "engine/file_layer.h"
#include "engine/final_path_win32.h"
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
    DWORD n = 0;
    // A byte range locked by another program reads as a lock violation until it is unlocked.
    const bool ok = !detail::FaultNow() && file.IsOpen() && Retrying(InUseMeans::SharingOrLock, [&] {
        return ReadFile(H(file), buffer, static_cast<DWORD>(size), &n, nullptr) != 0;
    });
    if (ok) got = n;
    detail::RecordRead(file, got, ok);
    return ok;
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

// Whether the final path `file` is `name` directly inside the folder whose final path is `folder`.
// A drive's root has a final path that ends with its separator (\\?\C:\), other folders none.
bool LiesIn(const std::wstring& file, std::wstring_view folder, std::wstring_view name) {
    const std::size_t slash = file.find_last_of(L'\\');
    if (slash == std::wstring::npos) return false;
    if (!folder.empty() && folder.back() == L'\\') folder.remove_suffix(1);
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

// Opens `path` itself for deleting or renaming, never what a link there leads to, when it is a plain
// file where its name says: neither a folder, a device nor a reparse point, of one name only (another
// name of the same file would change with it), and its handle's final path is its folder's followed by
// its name (under Wine a Unix link opens its target, whose path differs). A closed File otherwise.
File OpenPlain(const std::wstring& path) {
    File folder = OpenFolder(FolderOf(path), FILE_READ_ATTRIBUTES,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    const std::optional<std::wstring> folderPath = folder.IsOpen() ? FinalPath(H(folder)) : std::nullopt;
    if (!folderPath) return File();
    HANDLE h = INVALID_HANDLE_VALUE;
    Retrying(InUseMeans::SharingOrLock, [&] {
        h = CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                        FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        return h != INVALID_HANDLE_VALUE;
    });
    File file = Own(h);
    BY_HANDLE_FILE_INFORMATION info;
    if (!file.IsOpen() || !GetFileInformationByHandle(H(file), &info)) return File();
    const DWORD notPlain = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
    if ((info.dwFileAttributes & notPlain) != 0 || info.nNumberOfLinks != 1) return File();
    const std::optional<std::wstring> filePath = FinalPath(H(file));
    if (!filePath || !LiesIn(*filePath, *folderPath, NameOf(path))) return File();
    return file;
}

bool RemoveIfPlain(const std::wstring& path) {
    File file = OpenPlain(path);
    return file.IsOpen() && DeleteByHandle(H(file));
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

namespace {

// A security descriptor whose protected DACL lets only this process's user account and the system
// use the file: what a replacement's new file carries while it is written, so that nobody else with
// write access to the folder (which a new file would otherwise inherit) can change it before the
// check. The rights it is to keep are given to it after the check (TakeRightsFrom).
class PrivateSecurity {
public:
    PrivateSecurity() {
        HANDLE token = nullptr;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return;
        DWORD size = 0;
        GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        user_.resize(size);
        const bool gotUser = size > 0 && GetTokenInformation(token, TokenUser, user_.data(), size, &size);
        CloseHandle(token);
        if (!gotUser) return;
        PSID user = reinterpret_cast<TOKEN_USER*>(user_.data())->User.Sid;
        DWORD systemSize = sizeof system_;
        if (!CreateWellKnownSid(WinLocalSystemSid, nullptr, system_, &systemSize)) return;
        const DWORD aclSize = sizeof(ACL) + 2 * (sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD)) +
                              GetLengthSid(user) + GetLengthSid(system_);
        acl_.resize(aclSize);
        PACL acl = reinterpret_cast<PACL>(acl_.data());
        ok_ = InitializeAcl(acl, aclSize, ACL_REVISION) &&
              AddAccessAllowedAce(acl, ACL_REVISION, FILE_ALL_ACCESS, user) &&
              AddAccessAllowedAce(acl, ACL_REVISION, FILE_ALL_ACCESS, system_) &&
              InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) &&
              SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE) &&
              SetSecurityDescriptorControl(&descriptor_, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
        attributes_.nLength = sizeof attributes_;
        attributes_.lpSecurityDescriptor = &descriptor_;
        attributes_.bInheritHandle = FALSE;
    }
    PrivateSecurity(const PrivateSecurity&) = delete;
    PrivateSecurity& operator=(const PrivateSecurity&) = delete;

    // nullptr when the descriptor could not be made.
    SECURITY_ATTRIBUTES* attributes() { return ok_ ? &attributes_ : nullptr; }

private:
    bool ok_ = false;
    std::vector<unsigned char> user_;
    alignas(DWORD) unsigned char system_[SECURITY_MAX_SID_SIZE] = {};
    std::vector<unsigned char> acl_;
    SECURITY_DESCRIPTOR descriptor_ = {};
    SECURITY_ATTRIBUTES attributes_ = {};
};

// The folder path of `directory` as the system opens it: no closing separator, except a drive's root.
std::wstring FolderPath(std::wstring directory) {
    while (directory.size() > 1 && (directory.back() == L'\\' || directory.back() == L'/') &&
           !(directory.size() == 3 && directory[1] == L':'))
        directory.pop_back();
    return directory;
}

struct HandleIdentity {
    DWORD volume = 0;
    std::uint64_t index = 0;
};

std::optional<HandleIdentity> IdentityOf(HANDLE h) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(h, &info)) return std::nullopt;
    return HandleIdentity{info.dwVolumeSerialNumber,
                          std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow};
}

}  // namespace

std::optional<HeldFolder> HoldFolder(const std::string& directory) {
    if (detail::FaultNow()) return std::nullopt;
    const std::optional<std::wstring> wide = Wide(directory);
    if (!wide) return std::nullopt;
    // Without FILE_SHARE_DELETE: nobody renames or removes the folder while it is held. Write sharing
    // stays, since renaming a file into a folder opens the folder for writing.
    HANDLE h = INVALID_HANDLE_VALUE;
    Retrying(InUseMeans::SharingOrLock, [&] {
        h = CreateFileW(wide->empty() ? L"." : FolderPath(*wide).c_str(),
                        FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                        FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        return h != INVALID_HANDLE_VALUE;
    });
    HeldFolder folder;
    folder.path = directory;
    folder.handle = Own(h);
    if (!folder.handle.IsOpen()) return std::nullopt;
    const std::optional<HandleIdentity> identity = IdentityOf(H(folder.handle));
    const std::optional<std::wstring> finalPath = FinalPath(H(folder.handle));
    const std::optional<std::string> finalUtf8 = finalPath ? utf8::FromWide(*finalPath) : std::nullopt;
    if (!identity || !finalUtf8) return std::nullopt;
    folder.volume = identity->volume;
    folder.index = identity->index;
    folder.finalPath = *finalUtf8;
    return folder;
}

File CreateForReplacement(const std::string& path) {
    File file;
    if (!detail::FaultNow()) {
        PrivateSecurity security;
        const std::optional<std::wstring> wide = Wide(path);
        if (security.attributes() && wide) {
            HANDLE h = INVALID_HANDLE_VALUE;
            Retrying(InUseMeans::SharingOrLock, [&] {
                h = CreateFileW(wide->c_str(),
                                GENERIC_READ | GENERIC_WRITE | DELETE | READ_CONTROL | WRITE_DAC, 0,
                                security.attributes(), CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
                return h != INVALID_HANDLE_VALUE;
            });
            file = Own(h);
        }
    }
    detail::RecordCreate(path, file);
    return file;
}

namespace {

// The attributes a replaced file keeps; read-only is left to whoever set it to set again (the update
// refuses a read-only target before it begins), and the others describe the new file itself.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                  FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

struct LocalFreer {
    void operator()(void* p) const { LocalFree(p); }
};

// The DACL entries that were set on the file itself, not inherited from its folder (those come back
// from the folder where the file is put).
std::optional<std::vector<unsigned char>> ExplicitEntries(const ACL& dacl) {
    std::vector<const ACE_HEADER*> kept;
    DWORD size = sizeof(ACL);
    for (DWORD i = 0; i < dacl.AceCount; ++i) {
        void* ace = nullptr;
        if (!GetAce(const_cast<PACL>(&dacl), i, &ace)) return std::nullopt;
        const auto* header = static_cast<const ACE_HEADER*>(ace);
        if (header->AceFlags & INHERITED_ACE) continue;
        kept.push_back(header);
        size += header->AceSize;
    }
    std::vector<unsigned char> bytes(size);
    auto* acl = reinterpret_cast<PACL>(bytes.data());
    if (!InitializeAcl(acl, size, dacl.AclRevision < ACL_REVISION ? ACL_REVISION : dacl.AclRevision))
        return std::nullopt;
    for (const ACE_HEADER* header : kept)
        if (!AddAce(acl, acl->AclRevision, MAXDWORD, const_cast<ACE_HEADER*>(header), header->AceSize))
            return std::nullopt;
    return bytes;
}

bool VolumeKeepsRights(HANDLE file) {
    DWORD flags = 0;
    return GetVolumeInformationByHandleW(file, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0) &&
           (flags & FILE_PERSISTENT_ACLS) != 0;
}

// Gives `file` the explicit entries of the DACL of `from` (an open handle; none: the folder's
// inherited ones only) and its protection from inheritance.
bool TakeDacl(HANDLE file, HANDLE from) {
    if (!VolumeKeepsRights(file)) return true;  // FAT and the like: nothing to keep
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    std::vector<unsigned char> entries;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    if (from != nullptr) {
        if (GetSecurityInfo(from, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr,
                            &descriptor) != ERROR_SUCCESS)
            return false;
        std::unique_ptr<void, LocalFreer> owned(descriptor);
        DWORD revision = 0;
        if (!GetSecurityDescriptorControl(descriptor, &control, &revision)) return false;
        if (dacl != nullptr) {
            std::optional<std::vector<unsigned char>> kept = ExplicitEntries(*dacl);
            if (!kept) return false;
            entries = std::move(*kept);
        }
    } else {
        entries.resize(sizeof(ACL));
        if (!InitializeAcl(reinterpret_cast<PACL>(entries.data()), sizeof(ACL), ACL_REVISION)) return false;
    }
    // A target without a DACL at all (everyone may do anything) keeps that: a null DACL is passed on.
    PACL acl = entries.empty() ? nullptr : reinterpret_cast<PACL>(entries.data());
    const SECURITY_INFORMATION what =
        DACL_SECURITY_INFORMATION | ((control & SE_DACL_PROTECTED) ? PROTECTED_DACL_SECURITY_INFORMATION
                                                                   : UNPROTECTED_DACL_SECURITY_INFORMATION);
    return SetSecurityInfo(file, SE_FILE_OBJECT, what, nullptr, nullptr, acl, nullptr) == ERROR_SUCCESS;
}

bool TakeBasics(HANDLE file, HANDLE from) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(from, &info)) return false;
    FILE_BASIC_INFO basics = {};  // times left 0 are not changed
    basics.CreationTime.LowPart = info.ftCreationTime.dwLowDateTime;
    basics.CreationTime.HighPart = static_cast<LONG>(info.ftCreationTime.dwHighDateTime);
    basics.FileAttributes = info.dwFileAttributes & kKeptAttributes;
    if (basics.FileAttributes == 0) basics.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    return SetFileInformationByHandle(file, FileBasicInfo, &basics, sizeof basics) != 0;
}

bool TakeAll(HANDLE file, const std::string& from) {
    const std::optional<std::wstring> wide = Wide(from);
    if (!wide) return false;
    File source = Own(CreateFileW(wide->c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!source.IsOpen()) {
        const DWORD error = GetLastError();
        // Nothing to keep from a file that is not there: the new one is a file created in the folder.
        return (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) && TakeDacl(file, nullptr);
    }
    return TakeDacl(file, H(source)) && TakeBasics(file, H(source));
}

}  // namespace

bool TakeRightsFrom(File& file, const std::string& from) {
    const bool ok = !detail::FaultNow() && file.IsOpen() && TakeAll(H(file), from);
    detail::RecordKeepRights(file, from, ok);
    return ok;
}

namespace {

bool FolderUnchanged(const HeldFolder& folder, HANDLE file) {
    const std::optional<std::wstring> wide = Wide(folder.path);
    if (!wide) return false;
    // Opened anew by its path: the folder the path leads to now must be the one held.
    File again = Own(CreateFileW(wide->empty() ? L"." : FolderPath(*wide).c_str(), FILE_READ_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    const std::optional<HandleIdentity> now = again.IsOpen() ? IdentityOf(H(again)) : std::nullopt;
    if (!now || now->volume != folder.volume || now->index != folder.index) return false;
    const std::optional<std::wstring> heldAt = FinalPath(H(folder.handle));
    const std::optional<std::wstring> fileAt = FinalPath(file);
    const std::optional<std::wstring> started = Wide(folder.finalPath);
    return heldAt && fileAt && started && SameName(*heldAt, *started) && LiesIn(*fileAt, *started, {});
}

// The name of the folder's file `name` as it stands on disk (its letter case, its long form), or
// `name` when there is none.
std::wstring NameOnDisk(const std::wstring& folder, const std::wstring& name) {
    if (name.find_first_of(L"*?") != std::wstring::npos) return name;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + name).c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return name;
    FindClose(find);
    return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? name : std::wstring(data.cFileName);
}

bool RenameByHandle(HANDLE file, HANDLE root, const std::wstring& name) {
    const DWORD bytes = static_cast<DWORD>(name.size() * sizeof(wchar_t));
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + bytes);
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = TRUE;
    info->RootDirectory = root;
    info->FileNameLength = bytes;
    std::memcpy(info->FileName, name.data(), bytes);
    return SetFileInformationByHandle(file, FileRenameInfo, info, static_cast<DWORD>(buffer.size())) != 0;
}

}  // namespace

RenameOutcome RenameInto(File& file, const std::string& path, const HeldFolder& folder,
                         const std::string& name) {
    detail::AtFolderCheck();
    RenameOutcome outcome = RenameOutcome::Failed;
    std::wstring diskName;
    const std::optional<std::wstring> wideFolder = Wide(folder.path), wideName = Wide(name);
    if (!detail::FaultNow() && file.IsOpen() && folder.handle.IsOpen() && wideFolder && wideName) {
        if (!FolderUnchanged(folder, H(file))) {
            outcome = RenameOutcome::FolderChanged;
        } else {
            diskName = NameOnDisk(*wideFolder, *wideName);
            // Relative to the folder held, so that the rename lands in it whatever its path leads to by
            // now. Wine 8 refuses a root folder here (ERROR_INVALID_PARAMETER, measured); there the full
            // path is used, checked just above.
            const bool renamed = Retrying(InUseMeans::AlsoAccessDenied, [&] {
                if (RenameByHandle(H(file), H(folder.handle), diskName)) return true;
                return GetLastError() == ERROR_INVALID_PARAMETER &&
                       RenameByHandle(H(file), nullptr, *wideFolder + diskName);
            });
            // Written through, as MOVEFILE_WRITE_THROUGH would: flushing the file commits the volume's
            // log, which holds the rename.
            if (renamed) FlushFileBuffers(H(file));
            outcome = renamed ? RenameOutcome::Renamed : RenameOutcome::Failed;
        }
    }
    const std::optional<std::string> onDisk = diskName.empty() ? std::nullopt : utf8::FromWide(diskName);
    detail::RecordReplace(path, folder.path + onDisk.value_or(name), outcome == RenameOutcome::Renamed);
    return outcome;
}

bool RemoveOpen(File& file, const std::string& path) {
    const bool ok = !detail::FaultNow() && file.IsOpen() && DeleteByHandle(H(file));
    detail::RecordRemove(path, ok);
    Close(file);
    return ok;
}

namespace {

// A full path in the form the system takes as it is, without parsing it further ("\\?\C:\..." or
// "\\?\UNC\server\share\...").
std::wstring Verbatim(const std::wstring& full) {
    if (full.rfind(L"\\\\?\\", 0) == 0) return full;
    if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

}  // namespace

bool RenamePlainOver(const std::string& from, const std::string& to) {
    bool ok = false;
    std::optional<bool> removed;
    const std::optional<std::wstring> fullFrom = FullWidePath(from), fullTo = FullWidePath(to);
    if (!detail::FaultNow() && fullFrom && fullTo && SameName(FolderOf(*fullFrom), FolderOf(*fullTo))) {
        File file = OpenPlain(*fullFrom);
        if (file.IsOpen()) {
            // By the full new name: the rename replaces whatever that name is, a link itself included.
            const std::wstring target = Verbatim(*fullTo);
            ok = Retrying(InUseMeans::AlsoAccessDenied,
                          [&] { return RenameByHandle(H(file), nullptr, target); });
            // A file the caller wrote that cannot take its place is not left beside it.
            if (!ok) removed = DeleteByHandle(H(file));
        }
    }
    detail::RecordReplace(from, to, ok);
    if (removed) detail::RecordRemove(from, *removed);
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
