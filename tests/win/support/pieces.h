#pragma once
// The sample family's releases and the pieces the build packed for the installers, for the Windows
// tests, and an installer's own resources read from its file.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "engine/catalogue.h"
#include "engine/resources.h"
#include "win/support/files.h"
#include "win/support/handles.h"

namespace test_support {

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

// Release `release` of catalogue entry `entry`, from the sample family in `familyDir`.
inline Bytes Release(const std::string& familyDir, int entry, int release) {
    char dirs[16];
    std::snprintf(dirs, sizeof dirs, "\\%02d\\%02d\\", entry, release);
    return ReadFileBytes(familyDir + dirs + EntryFileName(entry));
}

// The pieces of `entries` as resources, from the files the build packed into `piecesDir`.
inline MemoryResources PackedPieces(const std::string& piecesDir, std::initializer_list<int> entries) {
    MemoryResources pieces;
    for (int entry : entries)
        for (int k = 1; k <= kPiecesPerEntry; ++k)
            if (EntryPieceName(entry, k)[0] != '\0')
                pieces.Add(EntryPieceName(entry, k),
                           ReadFileBytes(piecesDir + "\\" + EntryPieceName(entry, k)));
    return pieces;
}

}  // namespace test_support
