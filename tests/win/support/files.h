#pragma once
// File helpers the Windows tests share: a file written whole, a release of the sample family, and the
// pieces the build packed for the installers. Folders are Windows paths (Wine's Z: drive for the
// build's own folders: WindowsPathFromEnvA).
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/catalogue.h"
#include "engine/resources.h"
#include "win/support/pieces.h"

namespace test_support {

using Bytes = std::vector<std::uint8_t>;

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

// Release `release` of catalogue entry `entry`, from the sample family in `familyDir`.
inline Bytes Release(const std::string& familyDir, int entry, int release) {
    char dirs[16];
    std::snprintf(dirs, sizeof dirs, "\\%02d\\%02d\\", entry, release);
    return test_support::ReadFileBytes(familyDir + dirs + EntryFileName(entry));
}

// The pieces of `entries` as resources, from the files the build packed into `piecesDir`.
inline MemoryResources PackedPieces(const std::string& piecesDir, std::initializer_list<int> entries) {
    MemoryResources pieces;
    for (int entry : entries)
        for (int k = 1; k <= kPiecesPerEntry; ++k)
            if (EntryPieceName(entry, k)[0] != '\0')
                pieces.Add(EntryPieceName(entry, k),
                           test_support::ReadFileBytes(piecesDir + "\\" + EntryPieceName(entry, k)));
    return pieces;
}

}  // namespace test_support
