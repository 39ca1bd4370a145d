/*
 * Matches content against a catalogue release by exact size, then by CRC-32 for entries from
 * kFirstCrcEntry on, or by sample bytes at given offsets below it.
 */
#include "engine/release_content.h"

#include "engine/catalogue.h"
#include "engine/crc32.h"

bool ContentIsRelease(int entry, int release, std::span<const std::uint8_t> content) {
    const std::int32_t size = ReleaseSize(entry, release);
    // A non-positive recorded size rejects all content, empty content included.
    if (size <= 0 || content.size() != static_cast<std::size_t>(size)) return false;
    if (entry >= kFirstCrcEntry) return Crc32(content.data(), content.size()) == ReleaseCrc(entry, release);
    const ReleaseSample* samples = ReleaseSamples(entry, release);
    if (samples == nullptr) return false;
    for (int i = 0; i < kSamplesPerRelease; ++i) {
        // An offset past the content's end fails the match instead of reading outside it.
        if (samples[i].offset >= content.size() || content[samples[i].offset] != samples[i].value)
            return false;
    }
    return true;
}
