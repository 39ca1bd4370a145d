// patchkit pack-entry: the pieces of a catalogue entry's current release, named as the catalogue names
// them, from the sample family's release files (FAMILY/<entry>/<release>/<file name>, two digits each).
#include <cstdio>

#include "engine/catalogue.h"
#include "engine/release_content.h"
#include "tools/patchkit/commands.h"
#include "tools/patchkit/piece_files.h"

namespace patchkit {

namespace {
std::string ReleaseFilePath(const std::string& familyDir, int entry, int release) {
    char dirs[16];
    std::snprintf(dirs, sizeof dirs, "/%02d/%02d/", entry, release);
    return familyDir + dirs + EntryFileName(entry);
}
}  // namespace

int PackEntry(const Args& args) {
    char* end = nullptr;
    long entry = args.size() == 3 ? std::strtol(args[0].c_str(), &end, 10) : 0;
    if (args.size() != 3 || *end != '\0' || entry < 1 || entry > kEntryCount) {
        std::fprintf(stderr, "usage: patchkit pack-entry ENTRY FAMILY_DIR OUT_DIR   (ENTRY 1..%d)\n",
                     kEntryCount);
        return kUsageError;
    }
    const int e = static_cast<int>(entry);
    const int release = EntryCurrentRelease(e);
    const std::string path = ReleaseFilePath(args[1], e, release);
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
