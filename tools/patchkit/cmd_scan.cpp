// patchkit scan: derives the catalogue source from a family description and a whole release archive.
#include <cstdio>

#include "tools/patchkit/atomic_write.h"
#include "tools/patchkit/catalogue_source.h"
#include "tools/patchkit/commands.h"
#include "tools/patchkit/file_checks.h"

namespace patchkit {

int Scan(const Args& args) {
    if (args.size() != 4 || args[2] != "-o") {
        std::fprintf(stderr, "usage: patchkit scan DESC ARCHIVE_DIR -o OUTPUT\n");
        return kUsageError;
    }
    const std::string& output = args[3];
    std::string error = OutputOverwritesInput(output, {args[0]});
    std::optional<FamilyDescription> family;
    if (error.empty()) family = LoadFamilyDescription(args[0], error);
    std::optional<std::string> source;
    if (family) source = CatalogueSource(*family, FolderReader(args[1]), error);
    if (!source || !WriteFileAtomically(output, *source, error)) {
        std::fprintf(stderr, "patchkit: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace patchkit
