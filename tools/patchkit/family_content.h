#pragma once
// Content of the sample family's release files. Each kind of file gets bytes that look and compress
// like the real thing (headers, code, strings, text, pixels, records), from our own PRNG only, so the
// files are the same on every platform. A file is made of parts (sections, streams), each a run of
// units (functions, pages, records); a unit changes in a later release now and then, so an older
// release looks like an earlier version of the same file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/patchkit/byte_writer.h"
#include "tools/patchkit/family_description.h"
#include "tools/patchkit/family_rng.h"

namespace patchkit {

// The bytes of release `release` (known to the entry): exactly the size the description gives.
std::vector<std::uint8_t> GenerateRelease(const FamilyEntry& entry, int release);

struct ReleaseContext {
    const FamilyEntry& entry;
    int release;
    std::size_t size;
    std::string version;  // dotted, like the release name

    // The seed of one part of the file; the same in every release of the entry.
    std::uint64_t PartSeed(std::uint64_t part) const { return Seed(0xFA311Full, entry.index, part); }
    // A 32-bit time stamp of this release (seconds since 1970, in the early 2000s).
    std::uint32_t TimeStamp() const {
        return 0x3A000000u + static_cast<std::uint32_t>(release) * 0x01000000u +
               static_cast<std::uint32_t>(PartSeed(0) & 0xFFFFFu);
    }
};

// Appends units to `out` until it holds `end` bytes, then cuts it there. Unit i is made by
// makeUnit(rng, writer, i) from a generator that depends on the part, i and the unit's revision.
template <typename MakeUnit>
void FillUnits(std::vector<std::uint8_t>& out, std::size_t end, const ReleaseContext& context,
               std::uint64_t part, std::uint32_t changeEvery, MakeUnit makeUnit) {
    std::uint64_t partSeed = context.PartSeed(part);
    ByteWriter writer(out);
    for (std::uint32_t i = 0; out.size() < end; ++i) {
        Rng rng(Seed(partSeed, i, Revision(partSeed, i, context.release, changeEvery)));
        makeUnit(rng, writer, i);
    }
    out.resize(end);
}

void WriteExecutable(const ReleaseContext& context, std::vector<std::uint8_t>& out);
void WriteHelpFile(const ReleaseContext& context, std::vector<std::uint8_t>& out);
void WriteTemplate(const ReleaseContext& context, std::vector<std::uint8_t>& out);
void WriteBitmap(const ReleaseContext& context, std::vector<std::uint8_t>& out);
void WriteDictionaryData(const ReleaseContext& context, std::vector<std::uint8_t>& out);

}  // namespace patchkit
