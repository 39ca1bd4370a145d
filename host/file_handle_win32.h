#pragma once
// The owner of one file or folder HANDLE of the host room (NULL and INVALID_HANDLE_VALUE both mean
// none), and what the host asks of such a handle.
#include <windows.h>

#include <optional>
#include <string>

class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(HANDLE h) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
    FileHandle(FileHandle&& other) noexcept : h_(other.h_) { other.h_ = nullptr; }
    FileHandle& operator=(FileHandle&& other) noexcept {
        if (this != &other) {
            Close();
            h_ = other.h_;
            other.h_ = nullptr;
        }
        return *this;
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() { Close(); }

    explicit operator bool() const { return h_ != nullptr; }
    HANDLE get() const { return h_; }
    void Close() {
        if (h_ != nullptr) CloseHandle(h_);
        h_ = nullptr;
    }

private:
    HANDLE h_ = nullptr;
};

// `path` made absolute (GetFullPathNameW); nullopt when it is no UTF-8 or cannot be made absolute.
std::optional<std::wstring> FullWidePath(const std::string& path);

// Where the handle really is, as "C:\..." or "\\server\share\..." (GetFinalPathNameByHandleW without
// its "\\?\" prefix); nullopt when the system cannot say.
std::optional<std::wstring> FinalPathOf(HANDLE h);

// Whether the handle is at `fullPath` itself: its final path is that path apart from letter case.
// Under Wine a handle opened through a Unix symbolic link is at the link's target.
bool HandleIsAt(HANDLE h, const std::wstring& fullPath);
