#pragma once
// Folders for the Windows tests of paths beyond the code page and of planted links, made and read through the
// wide functions only, so that what the tests see is what the file system holds, whatever the code page.
// Paths are UTF-8, as the file layer takes them.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/utf8_win32.h"
#include "win/support/files.h"

namespace test_support {

inline std::wstring W(const std::string& utf8) { return utf8::ToWide(utf8).value(); }
inline std::string U(const std::wstring& wide) { return utf8::FromWide(wide).value(); }

inline bool WriteWhole(const std::string& path, const std::string& bytes) {
    HANDLE h = CreateFileW(W(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size();
    return CloseHandle(h) && ok;
}

// The file's bytes; "<absent>" when it cannot be opened.
inline std::string ReadWhole(const std::string& path) {
    HANDLE h =
        CreateFileW(W(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "<absent>";
    std::string bytes;
    char block[4096];
    DWORD got = 0;
    while (ReadFile(h, block, sizeof block, &got, nullptr) && got > 0) bytes.append(block, got);
    CloseHandle(h);
    return bytes;
}

// Removes `path` and all below it. Links are removed as themselves: a Unix symlink looks like a plain
// file to Wine and DeleteFileW removes the link, not its target.
inline void RemoveTree(const std::string& path) {
    const DWORD a = GetFileAttributesW(W(path).c_str());
    if (a == INVALID_FILE_ATTRIBUTES) return;
    if (a & FILE_ATTRIBUTE_DIRECTORY) {
        for (const std::string& name : NamesIn(path + "\\")) RemoveTree(path + "\\" + name);
        RemoveDirectoryW(W(path).c_str());
    } else {
        SetFileAttributesW(W(path).c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(W(path).c_str());
    }
}

// A fresh folder under the temporary folder (UTF-8 path ending with a backslash), removed with all in
// it at the end.
class WideFolder {
public:
    WideFolder() {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        path_ = U(temp) + "files-" + std::to_string(GetCurrentProcessId()) + "-" +
                std::to_string(GetTickCount()) + "-" + std::to_string(++count_) + "\\";
        CreateDirectoryW(W(path_).c_str(), nullptr);
    }
    ~WideFolder() { RemoveTree(path_.substr(0, path_.size() - 1)); }
    WideFolder(const WideFolder&) = delete;
    WideFolder& operator=(const WideFolder&) = delete;

    const std::string& path() const { return path_; }
    // Makes `name` (may hold backslashes: each level is made) below the folder; its path with a
    // trailing backslash.
    std::string Sub(const std::string& name) const {
        std::string at = path_;
        std::size_t start = 0;
        for (;;) {
            const std::size_t slash = name.find('\\', start);
            at += name.substr(start, slash - start) + "\\";
            CreateDirectoryW(W(at).c_str(), nullptr);
            if (slash == std::string::npos) return at;
            start = slash + 1;
        }
    }

private:
    static inline int count_ = 0;
    std::string path_;
};

}  // namespace test_support

namespace test_support {

// Runs a Unix shell command (Wine starts Unix programs as it starts its own): how a test plants a Unix
// symlink, or swaps a folder behind Wine's back, as another local user could. Wine gives no handle to
// wait on for a Unix process, so the command ends by writing its exit status to a file of its own,
// which is awaited. The exit status, or -1 when it did not start or end within 30 s.
inline int RunUnix(const std::string& command) {
    static int count = 0;
    const std::string marker = "/tmp/files-unix-" + std::to_string(GetCurrentProcessId()) + "-" +
                               std::to_string(++count) + ".status";
    std::wstring line = W("/bin/sh -c \"" + command + "; echo $? >" + marker + ".part; mv " + marker +
                          ".part " + marker + "\"");
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return -1;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    std::string windowsMarker = "Z:";
    for (char c : marker) windowsMarker += c == '/' ? '\\' : c;
    for (int waited = 0; waited < 30000; waited += 10) {
        const std::string status = ReadWhole(windowsMarker);
        if (status != "<absent>") {
            DeleteFileW(W(windowsMarker).c_str());
            return std::atoi(status.c_str());
        }
        Sleep(10);
    }
    return -1;
}

// A fresh folder under the Unix /tmp, seen by Wine through its Z: drive, so that a test knows both
// names of every file in it: `path()` for the file layer (Z:\tmp\...\), `unixPath()` for Unix commands
// (/tmp/.../). Removed with all in it at the end, links as themselves.
class UnixFolder {
public:
    UnixFolder() {
        const std::string name = "files-" + std::to_string(GetCurrentProcessId()) + "-" +
                                 std::to_string(GetTickCount()) + "-" + std::to_string(++count_);
        unix_ = "/tmp/" + name + "/";
        path_ = "Z:\\tmp\\" + name + "\\";
        CreateDirectoryW(W(path_).c_str(), nullptr);
    }
    ~UnixFolder() { RunUnix("/bin/rm -rf " + unix_); }
    UnixFolder(const UnixFolder&) = delete;
    UnixFolder& operator=(const UnixFolder&) = delete;

    const std::string& path() const { return path_; }
    const std::string& unixPath() const { return unix_; }
    // `relative` uses '/' between folders; the Windows path of it.
    std::string Windows(const std::string& relative) const {
        std::string p = path_;
        for (char c : relative) p += c == '/' ? '\\' : c;
        return p;
    }
    std::string Unix(const std::string& relative) const { return unix_ + relative; }

private:
    static inline int count_ = 0;
    std::string path_;
    std::string unix_;
};

}  // namespace test_support
