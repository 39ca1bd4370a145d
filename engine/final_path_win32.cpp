/*
 * Checks whether an open handle really sits at a given path: FullWidePath gives the expected
 * absolute path, FinalPath the normalized one the system reports, and HandleIsAt strips the
 * extended prefix before comparing them case-insensitively.
 */
#include "engine/final_path_win32.h"

#include "engine/utf8_win32.h"

namespace files {

std::optional<std::wstring> FullWidePath(const std::string& path) {
    const std::optional<std::wstring> wide = utf8::ToWide(path);
    if (!wide || wide->empty()) return std::nullopt;
    // With no buffer the call returns the size needed including the terminator; on success the
    // second call returns the length without it, so got >= length means no fit.
    const DWORD length = GetFullPathNameW(wide->c_str(), 0, nullptr, nullptr);
    if (length == 0) return std::nullopt;
    std::wstring full(length, L'\0');
    const DWORD got = GetFullPathNameW(wide->c_str(), length, full.data(), nullptr);
    if (got == 0 || got >= length) return std::nullopt;
    full.resize(got);
    return full;
}

std::optional<std::wstring> FinalPath(HANDLE h) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetFinalPathNameByHandleW(h, path.data(), static_cast<DWORD>(path.size()),
                                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n == 0) return std::nullopt;
        // A result smaller than the buffer is the length written; otherwise it is the size needed,
        // so grow and retry.
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(n);
    }
}

bool SameName(std::wstring_view a, std::wstring_view b) {
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()),
                                TRUE) == CSTR_EQUAL;
}

bool HandleIsAt(HANDLE h, const std::wstring& fullPath) {
    const std::optional<std::wstring> final = FinalPath(h);
    if (!final) return false;
    std::wstring_view at(*final);
    std::wstring unc;
    if (at.rfind(L"\\\\?\\UNC\\", 0) == 0) {
        // substr(7) keeps the prefix's last backslash, so "\\?\UNC\srv\sh\f" becomes "\\srv\sh\f",
        // the UNC form FullWidePath produces.
        unc = L"\\" + std::wstring(at.substr(7));
        at = unc;
    } else if (at.rfind(L"\\\\?\\", 0) == 0) {
        at.remove_prefix(4);
    }
    return SameName(at, fullPath);
}

}  // namespace files
