// patchkit pack-entry: the pieces of a catalogue entry's current release, named as the catalogue names
// them, from the sample family's release files (FAMILY/<entry>/<release>/<file name>, two digits each).
// patchkit entry-pieces: what the build needs to know for that before it runs it.
#include <cstdio>

#include "engine/catalogue.h"
#include "engine/release_content.h"
#include "tools/patchkit/commands.h"
#include "tools/patchkit/piece_files.h"

namespace patchkit {

namespace {

// The release file's path relative to the family folder.
std::string ReleaseFilePath(int entry, int release) {
    char dirs[16];
    std::snprintf(dirs, sizeof dirs, "%02d/%02d/", entry, release);
    return dirs + std::string(EntryFileName(entry));
}

std::optional<int> EntryArgument(const std::string& text) {
    char* end = nullptr;
    long entry = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || entry < 1 || entry > kEntryCount) return std::nullopt;
    return static_cast<int>(entry);
}

}  // namespace

int EntryPieces(const Args& args) {
    std::optional<int> entry = args.size() == 1 ? EntryArgument(args[0]) : std::nullopt;
    if (!entry) {
        std::fprintf(stderr, "usage: patchkit entry-pieces ENTRY   (ENTRY 1..%d)\n", kEntryCount);
        return kUsageError;
    }
    std::printf("release %s\n", ReleaseFilePath(*entry, EntryCurrentRelease(*entry)).c_str());
    for (int k = 1; k <= kPiecesPerEntry; ++k)
        if (EntryPieceName(*entry, k)[0] != '\0') std::printf("piece %s\n", EntryPieceName(*entry, k));
    return 0;
}

int PackEntry(const Args& args) {
    std::optional<int> entry = args.size() == 3 ? EntryArgument(args[0]) : std::nullopt;
    if (!entry) {
        std::fprintf(stderr, "usage: patchkit pack-entry ENTRY FAMILY_DIR OUT_DIR   (ENTRY 1..%d)\n",
                     kEntryCount);
        return kUsageError;
    }
    const int e = *entry;
    const int release = EntryCurrentRelease(e);
    const std::string path = args[1] + "/" + ReleaseFilePath(e, release);
    std::optional<std::vector<std::uint8_t>> data = ReadWholeFile(path);
    if (!data) {
        std::fprintf(stderr, "patchkit: cannot read %s\n", path.c_str());
        return 1;
    }
    // Pieces that do not unpack to the catalogue's current release would make every replacement fail.
    if (!ContentIsRelease(e, release, *data)) {
        std::fprintf(stderr, "patchkit: %s is not release %d of entry %d as the catalogue knows it\n",
                     path.c_str(), release, e);
        return 1;
    }
    std::vector<std::string> outputs;
    for (int k = 1; k <= kPiecesPerEntry; ++k)
        if (EntryPieceName(e, k)[0] != '\0') outputs.push_back(args[2] + "/" + EntryPieceName(e, k));
    if (PiecesFor(data->size()) != outputs.size()) {
        std::fprintf(stderr, "patchkit: entry %d names %zu pieces but its current release takes %zu\n", e,
                     outputs.size(), PiecesFor(data->size()));
        return 1;
    }
    return PackIntoPieces(path, *data, outputs) ? 0 : 1;
}

}  // namespace patchkit
