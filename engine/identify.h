#pragma once
// Which release of a catalogue entry's file is on disk.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/file_layer.h"

enum class ReleaseMatch : std::uint8_t {
    Current = 0,     // the entry's current release
    Older = 1,       // a known release other than the current one
    Unknown = 2,     // no known release matches
    ReadFailed = 3,  // the file could not be opened, sized, read or sought
};

const char* ReleaseMatchName(ReleaseMatch match);

// The CRC pass reads in blocks of this size: few enough reads that each costs little beside its
// copy, small enough to stay in the processor's second-level cache while the CRC folds them.
inline constexpr std::size_t kCrcBlock = 64 * 1024;

// The CRC-32 of the bytes from the file's current position to its end; nullopt on a read error.
std::optional<std::uint32_t> StreamCrc32(files::File& file);
// Opens the file letting others read but not write, and returns the CRC-32 of its whole content;
// nullopt when it cannot be opened or read.
std::optional<std::uint32_t> FileCrc32(const std::string& path);
// The file's size in bytes; -1 when it is missing, cannot be opened, sized or closed, or does not
// fit the signed 32-bit sizes of the catalogue.
std::int32_t FileSizeOf(const std::string& path);

struct Identification {
    ReleaseMatch match;
    int release;  // the release index that matched (Current or Older), else 0
};

// Compares the file at `path` with the known releases of `entry`: the lowest release index whose
// size matches, and whose CRC-32 (entries kFirstCrcEntry..) or samples (entries below) match, wins.
// Never throws; every failure is ReadFailed.
Identification IdentifyReleaseDetailed(int entry, const std::string& path);
inline ReleaseMatch IdentifyRelease(int entry, const std::string& path) {
    return IdentifyReleaseDetailed(entry, path).match;
}
