#include "host/plain_file.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "engine/utf8_win32.h"
#include "host/file_handle_win32.h"

std::optional<std::wstring> FullWidePath(const std::string& path) {
    const std::optional<std::wstring> wide = utf8::ToWide(path);
    if (!wide || wide->empty()) return std::nullopt;
    const DWORD length = GetFullPathNameW(wide->c_str(), 0, nullptr, nullptr);
    if (length == 0) return std::nullopt;
    std::wstring full(length, L'\0');
    const DWORD got = GetFullPathNameW(wide->c_str(), length, full.data(), nullptr);
    if (got == 0 || got >= length) return std::nullopt;
    full.resize(got);
    return full;
}

std::optional<std::wstring> FinalPathOf(HANDLE h) {
    std::wstring path(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        const DWORD got = GetFinalPathNameByHandleW(h, path.data(), static_cast<DWORD>(path.size()),
                                                    FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (got == 0) return std::nullopt;
        if (got < path.size()) {
            path.resize(got);
            if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) return L"\\" + path.substr(7);
            if (path.rfind(L"\\\\?\\", 0) == 0) return path.substr(4);
            return path;
        }
        path.assign(got + 1, L'\0');
    }
    return std::nullopt;
}

bool HandleIsAt(HANDLE h, const std::wstring& fullPath) {
    const std::optional<std::wstring> final = FinalPathOf(h);
    return final && CompareStringOrdinal(final->data(), static_cast<int>(final->size()), fullPath.data(),
                                         static_cast<int>(fullPath.size()), TRUE) == CSTR_EQUAL;
}

namespace {

// Opens `fullPath` itself for deleting or renaming: a link is opened as the link (on Windows), and the
// handle must be where the name says (under Wine a Unix link opens its target, whose path differs).
// Only a file of one name will do: another name of the same file would be changed with it.
FileHandle OpenPlainFile(const std::wstring& fullPath) {
    FileHandle h(CreateFileW(fullPath.c_str(), DELETE | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                             FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!h) return {};
    BY_HANDLE_FILE_INFORMATION info = {};
    if (!GetFileInformationByHandle(h.get(), &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
        info.nNumberOfLinks != 1 || !HandleIsAt(h.get(), fullPath))
        return {};
    return h;
}

bool DeleteThrough(HANDLE h) {
    FILE_DISPOSITION_INFO disposition = {TRUE};
    return SetFileInformationByHandle(h, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

}  // namespace

bool RenameOverWithoutFollowing(const std::string& from, const std::string& to) {
    const std::optional<std::wstring> fullFrom = FullWidePath(from), fullTo = FullWidePath(to);
    if (!fullFrom || !fullTo) return false;
    FileHandle h = OpenPlainFile(*fullFrom);
    if (!h) return false;
    // The new name goes as a full path of its own, so it is resolved where the handle's folder is
    // ("\\?\": no further parsing of the name).
    const std::wstring target = L"\\\\?\\" + *fullTo;
    const std::size_t nameBytes = target.size() * sizeof(wchar_t);
    // The system reads the name up to a NUL as well as by its length: both are given.
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + nameBytes + sizeof(wchar_t));
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = TRUE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(nameBytes);
    std::memcpy(rename->FileName, target.data(), nameBytes);
    if (SetFileInformationByHandle(h.get(), FileRenameInfo, rename, static_cast<DWORD>(buffer.size())))
        return true;
    DeleteThrough(h.get());
    return false;
}
