#pragma once
// What the Windows pieces tests share: owned handles, paths from the environment, the installer's
// resources read from its file, and a scratch folder.
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/resources.h"

namespace test_support {

struct HandleCloser {
    void operator()(HANDLE h) const {
        if (h != nullptr && h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
};
using Handle = std::unique_ptr<void, HandleCloser>;

struct ModuleFreer {
    void operator()(HMODULE m) const { FreeLibrary(m); }
};
using Module = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleFreer>;

// A Unix path from the environment as a Wine path on Z: for the 8-bit calls (WindowsPathFromEnv of
// tools/wizarddriver/driver.h gives it wide); empty when the variable is unset.
inline std::string WindowsPathFromEnvA(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return {};
    std::string path = "Z:";
    for (const char* p = value; *p; ++p) path += *p == '/' ? '\\' : *p;
    return path;
}

// The installer executable loaded as a data file, its RT_RCDATA resources as a resource source.
class InstallerResources : public ResourceSource {
public:
    explicit InstallerResources(const std::string& path)
        : module_(LoadLibraryExA(path.c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
    bool Loaded() const { return module_ != nullptr; }
    std::optional<Blob> Find(const std::string& name) const override {
        HRSRC info = FindResourceA(module_.get(), name.c_str(), MAKEINTRESOURCEA(10) /* RT_RCDATA */);
        if (info == nullptr) return std::nullopt;
        HGLOBAL loaded = LoadResource(module_.get(), info);
        const void* data = loaded ? LockResource(loaded) : nullptr;
        if (data == nullptr) return std::nullopt;
        return Blob(static_cast<const std::uint8_t*>(data), SizeofResource(module_.get(), info));
    }
    // The names of all RT_RCDATA resources that have names.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        EnumResourceNamesA(module_.get(), MAKEINTRESOURCEA(10), &CollectName,
                           reinterpret_cast<LONG_PTR>(&names));
        return names;
    }

private:
    static BOOL CALLBACK CollectName(HMODULE, LPCSTR, LPSTR name, LONG_PTR param) {
        if (!IS_INTRESOURCE(name)) reinterpret_cast<std::vector<std::string>*>(param)->push_back(name);
        return TRUE;
    }

    Module module_;
};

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

// The names of the files in `dir` (which ends with a backslash), "." and ".." left out.
inline std::vector<std::string> FilesIn(const std::string& dir) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((dir + "*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        std::string name = data.cFileName;
        if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileA(find, &data));
    FindClose(find);
    return names;
}

// A fresh folder under the temporary folder, removed with its files at the end.
class ScratchFolder {
public:
    ScratchFolder() {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        path_ = std::string(temp) + "pieces-" + std::to_string(GetCurrentProcessId()) + "-" +
                std::to_string(GetTickCount()) + "\\";
        CreateDirectoryA(path_.c_str(), nullptr);
    }
    ~ScratchFolder() {
        for (const std::string& name : Files()) {
            SetFileAttributesA((path_ + name).c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA((path_ + name).c_str());
        }
        RemoveDirectoryA(path_.c_str());
    }
    const std::string& path() const { return path_; }
    std::vector<std::string> Files() const { return FilesIn(path_); }

private:
    std::string path_;
};

}  // namespace test_support
