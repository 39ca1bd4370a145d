#include "engine/identify.h"

#include <limits>
#include <memory>
#include <new>

#include "engine/catalogue.h"
#include "engine/crc32.h"

const char* ReleaseMatchName(ReleaseMatch match) {
    switch (match) {
        case ReleaseMatch::Current: return "Current";
        case ReleaseMatch::Older: return "Older";
        case ReleaseMatch::Unknown: return "Unknown";
        case ReleaseMatch::ReadFailed: return "ReadFailed";
    }
    return "?";
}

std::optional<std::uint32_t> StreamCrc32(files::File& file) {
    // Not zero-filled: every byte used was read first.
    const std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[kCrcBlock]);
    if (!buffer) return std::nullopt;  // counts as a failed read: identification never throws
    std::uint32_t crc = 0;
    for (;;) {
        std::size_t got = 0;
        if (!files::Read(file, buffer.get(), kCrcBlock, got)) return std::nullopt;
        if (got == 0) return crc;
        crc = Crc32Update(crc, buffer.get(), got);
    }
}

std::optional<std::uint32_t> FileCrc32(const std::string& path) {
    files::File file = files::OpenForReading(path, files::ReadShare::ReadOnly);
    if (!file.IsOpen()) return std::nullopt;
    std::optional<std::uint32_t> crc = StreamCrc32(file);
    if (!files::Close(file)) return std::nullopt;
    return crc;
}

std::int32_t FileSizeOf(const std::string& path) {
    if (!files::FileExists(path)) return -1;
    files::File file = files::OpenForReading(path, files::ReadShare::ReadWriteDelete);
    if (!file.IsOpen()) return -1;
    std::int64_t size = files::SizeOf(file);
    if (!files::Close(file) || size < 0 || size > std::numeric_limits<std::int32_t>::max()) return -1;
    return static_cast<std::int32_t>(size);
}

namespace {

// Compares the samples of (entry, release) with the open file. nullopt when the catalogue has no
// sample table for it or the file cannot be read: identification then fails as a whole.
std::optional<bool> SamplesMatch(files::File& file, int entry, int release) {
    const ReleaseSample* samples = ReleaseSamples(entry, release);
    if (samples == nullptr) return std::nullopt;
    for (int i = 0; i < kSamplesPerRelease; ++i) {
        unsigned char byte = 0;
        std::size_t got = 0;
        if (!files::Seek(file, samples[i].offset) || !files::Read(file, &byte, 1, got) || got != 1)
            return std::nullopt;
        if (byte != samples[i].value) return false;
    }
    return true;
}

}  // namespace

Identification IdentifyReleaseDetailed(int entry, const std::string& path) {
    constexpr Identification kFailed{ReleaseMatch::ReadFailed, 0};
    // The CRC comes first and for every entry: opened so that nobody may write it, the file stays so
    // while it is sized and its samples are read, so all of them see the same content. One open
    // serves the whole identification.
    files::File file = files::OpenForReading(path, files::ReadShare::ReadOnly);
    if (!file.IsOpen()) return kFailed;
    std::optional<std::uint32_t> crc = StreamCrc32(file);
    if (!crc) return kFailed;
    std::int64_t size = files::SizeOf(file);
    if (size < 0) return kFailed;

    Identification result{ReleaseMatch::Unknown, 0};
    for (int r = 1; r <= kReleaseCount; ++r) {
        if (size <= 0 || size != ReleaseSize(entry, r)) continue;
        bool matches;
        if (entry >= kFirstCrcEntry) {
            matches = *crc == ReleaseCrc(entry, r);
        } else {
            std::optional<bool> samples = SamplesMatch(file, entry, r);
            if (!samples) return kFailed;
            matches = *samples;
        }
        if (matches) {
            result = {r == EntryCurrentRelease(entry) ? ReleaseMatch::Current : ReleaseMatch::Older, r};
            break;
        }
    }
    if (!files::Close(file)) return kFailed;
    return result;
}
