// patchkit family: writes every known release of every entry of a family description, as
// DIR/<entry>/<release>/<file name>, for tests, for packing pieces and for scan.
#include <cstdio>
#include <filesystem>

#include "tools/patchkit/archive_path.h"
#include "tools/patchkit/atomic_write.h"
#include "tools/patchkit/catalogue_source.h"
#include "tools/patchkit/command_line.h"
#include "tools/patchkit/commands.h"
#include "tools/patchkit/family_content.h"
#include "tools/patchkit/family_description.h"

namespace patchkit {

int Family(const Args& args) {
    std::optional<CommandLine> line = ParseArguments("family", args);
    if (!line) return kUsageError;
    std::string error;
    std::optional<FamilyDescription> family = LoadFamilyDescription(line->words[0], error);
    if (!family) return Refusal(error);
    const std::string dir = line->Option("-o");
    for (const FamilyEntry& e : family->entries) {
        for (int r = 1; r <= kReleaseCount; ++r) {
            if (!e.Knows(r)) continue;
            const std::string path = ArchivePath(dir, e.index, r, e.fileName);
            std::error_code ec;
            std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
            if (!WriteFileAtomically(path, GenerateRelease(e, r), error)) return Refusal(error);
        }
    }
    return 0;
}

}  // namespace patchkit
