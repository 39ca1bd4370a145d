#pragma once
// Paths and whole files for the Windows tests: the build's folders from the environment, a file read or
// written whole, and the names in a folder (the one folder lister of the Windows tests). Folders are
// Windows paths (Wine's Z: drive for the build's own folders).
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/utf8_win32.h"
#include "win/support/handles.h"

namespace test_support {

using Bytes = std::vector<std::uint8_t>;

// A Unix path from the environment as a Wine path on Z: for the 8-bit calls (WindowsPathFromEnv of
// tools/wizarddriver/driver.h gives it wide); empty when the variable is unset.
inline std::string WindowsPathFromEnvA(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return {};
    std::string path = "Z:";
    for (const char* p = value; *p; ++p) path += *p == '/' ? '\\' : *p;
    return path;
}

inline std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    Handle h(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (h.get() == INVALID_HANDLE_VALUE) return bytes;
    std::uint8_t block[65536];
    DWORD got = 0;
    while (ReadFile(h.get(), block, sizeof block, &got, nullptr) && got > 0)
        bytes.insert(bytes.end(), block, block + got);
    return bytes;
}

// Creates `path`, or truncates it, and writes `bytes`; true when every byte was written.
inline bool WriteBytes(const std::string& path, std::string_view bytes) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size();
    return CloseHandle(h) && ok;
}

inline bool WriteBytes(const std::string& path, const Bytes& bytes) {
    return WriteBytes(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The names of what `dir` (ending with a backslash) holds that match `pattern`, files and folders, "."
// and ".." left out; sorted, since the order the system lists them in is its own. A UTF-8 path (an
// ASCII one is both) is listed through the wide functions and its names come back as UTF-8; a path in
// the code page (a test that makes its folders with the 8-bit calls) through the 8-bit ones, its names
// in the code page.
inline std::vector<std::string> NamesIn(const std::string& dir, const std::string& pattern = "*") {
    std::vector<std::string> names;
    if (const std::optional<std::wstring> wide = utf8::ToWide(dir + pattern)) {
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW(wide->c_str(), &data);
        if (find == INVALID_HANDLE_VALUE) return names;
        do {
            const std::wstring name = data.cFileName;
            if (name != L"." && name != L"..") names.push_back(utf8::FromWide(name).value_or("?"));
        } while (FindNextFileW(find, &data));
        FindClose(find);
    } else {
        WIN32_FIND_DATAA data;
        HANDLE find = FindFirstFileA((dir + pattern).c_str(), &data);
        if (find == INVALID_HANDLE_VALUE) return names;
        do {
            const std::string name = data.cFileName;
            if (name != "." && name != "..") names.push_back(name);
        } while (FindNextFileA(find, &data));
        FindClose(find);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace test_support
