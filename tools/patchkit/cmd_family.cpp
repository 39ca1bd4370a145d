// patchkit family: writes every known release of every entry of a family description, as
// DIR/<entry>/<release>/<file name>, for tests, for packing pieces and for scan.
#include <cstdio>
#include <filesystem>

#include "tools/patchkit/archive_path.h"
#include "tools/patchkit/atomic_write.h"
#include "tools/patchkit/catalogue_source.h"
#include "tools/patchkit/commands.h"
#include "tools/patchkit/family_content.h"
#include "tools/patchkit/family_description.h"

namespace patchkit {

int Family(const Args& args) {
    if (args.size() != 3 || args[1] != "-o") {
        std::fprintf(stderr, "usage: patchkit family DESC -o DIR\n");
        return kUsageError;
    }
    std::string error;
    std::optional<FamilyDescription> family = LoadFamilyDescription(args[0], error);
    if (!family) {
        std::fprintf(stderr, "patchkit: %s\n", error.c_str());
        return 1;
    }
    const std::string& dir = args[2];
    for (const FamilyEntry& e : family->entries) {
        for (int r = 1; r <= kReleaseCount; ++r) {
            if (!e.Knows(r)) continue;
            const std::string path = ArchivePath(dir, e.index, r, e.fileName);
            std::error_code ec;
            std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
            if (!WriteFileAtomically(path, GenerateRelease(e, r), error)) {
                std::fprintf(stderr, "patchkit: %s\n", error.c_str());
                return 1;
            }
        }
    }
    return 0;
}

}  // namespace patchkit
