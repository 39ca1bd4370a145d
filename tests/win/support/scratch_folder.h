#pragma once
// The Windows tests' scratch folder.
#include <windows.h>

#include <string>
#include <vector>

#include "win/support/files.h"

namespace test_support {

// A fresh folder under the temporary folder that no other test uses, removed at the end with
// everything in it (read-only files and subfolders included).
class ScratchFolder {
public:
    ScratchFolder() {
        static unsigned made = 0;
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        dir_ = std::string(temp) + "patcher-test-" + std::to_string(GetCurrentProcessId()) + "-" +
               std::to_string(GetTickCount()) + "-" + std::to_string(++made) + "\\";
        CreateDirectoryA(dir_.c_str(), nullptr);
    }
    ~ScratchFolder() { Remove(dir_); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The folder without a trailing backslash, and with one (as the engine takes folders).
    std::string path() const { return dir_.substr(0, dir_.size() - 1); }
    const std::string& Dir() const { return dir_; }
    std::string operator/(const std::string& name) const { return dir_ + name; }
    std::vector<std::string> Names() const { return NamesIn(dir_); }

private:
    static void Remove(const std::string& dir) {
        for (const std::string& name : NamesIn(dir)) {
            const std::string path = dir + name;
            const DWORD attributes = GetFileAttributesA(path.c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
                Remove(path + "\\");
            } else {
                SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(path.c_str());
            }
        }
        SetFileAttributesA(dir.c_str(), FILE_ATTRIBUTE_NORMAL);
        RemoveDirectoryA(dir.c_str());
    }

    std::string dir_;
};

}  // namespace test_support
