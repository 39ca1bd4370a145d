// Win32 implementation of the file layer: 8-bit paths through the A functions.
#include <windows.h>

#include "engine/file_layer.h"

namespace files {

namespace {
HANDLE H(const File& f) { return reinterpret_cast<HANDLE>(f.native()); }

File Own(HANDLE h) {
    if (h == INVALID_HANDLE_VALUE || h == nullptr) return File();
    return File(reinterpret_cast<std::intptr_t>(h));
}
}  // namespace

File OpenForReading(const std::string& path, ReadShare share) {
    if (detail::FaultNow()) return File();
    DWORD mode = share == ReadShare::ReadOnly ? FILE_SHARE_READ
                                              : FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    return Own(CreateFileA(path.c_str(), GENERIC_READ, mode, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
}

File CreateNew(const std::string& path) {
    if (detail::FaultNow()) return File();
    return Own(
        CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool Read(File& file, void* buffer, std::size_t size, std::size_t& got) {
    got = 0;
    if (detail::FaultNow() || !file.IsOpen()) return false;
    DWORD n = 0;
    if (!ReadFile(H(file), buffer, static_cast<DWORD>(size), &n, nullptr)) return false;
    got = n;
    return true;
}

bool WriteAll(File& file, const void* data, std::size_t size) {
    if (detail::FaultNow() || !file.IsOpen()) return false;
    auto p = static_cast<const unsigned char*>(data);
    while (size > 0) {
        DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
        DWORD n = 0;
        if (!WriteFile(H(file), p, chunk, &n, nullptr) || n == 0) return false;
        p += n;
        size -= n;
    }
    return true;
}

bool Seek(File& file, std::uint64_t offset) {
    if (detail::FaultNow() || !file.IsOpen()) return false;
    LARGE_INTEGER li;
    li.QuadPart = static_cast<LONGLONG>(offset);
    return SetFilePointerEx(H(file), li, nullptr, FILE_BEGIN) != 0;
}

std::int64_t SizeOf(File& file) {
    if (detail::FaultNow() || !file.IsOpen()) return -1;
    LARGE_INTEGER li;
    if (!GetFileSizeEx(H(file), &li)) return -1;
    return li.QuadPart;
}

bool Flush(File& file) {
    if (detail::FaultNow() || !file.IsOpen()) return false;
    return FlushFileBuffers(H(file)) != 0;
}

bool Close(File& file) {
    if (!file.IsOpen()) return false;
    bool fault = detail::FaultNow();
    bool ok = CloseHandle(reinterpret_cast<HANDLE>(file.release())) != 0;
    return ok && !fault;
}

bool FileExists(const std::string& path) {
    if (detail::FaultNow()) return false;
    DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::string& path) {
    if (detail::FaultNow()) return false;
    DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsReadOnly(const std::string& path) {
    if (detail::FaultNow()) return false;
    DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY);
}

bool Remove(const std::string& path) {
    if (detail::FaultNow()) return false;
    return DeleteFileA(path.c_str()) != 0;
}

bool ReplaceWith(const std::string& from, const std::string& to) {
    if (detail::FaultNow()) return false;
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

}  // namespace files
