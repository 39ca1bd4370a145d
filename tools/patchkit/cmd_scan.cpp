// patchkit scan: derives the catalogue source from a family description and its release files.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/patchkit/catalogue_source.h"
#include "tools/patchkit/commands.h"

namespace patchkit {

int Scan(const Args& args) {
    if (args.size() != 4 || args[2] != "-o") {
        std::fprintf(stderr, "usage: patchkit scan DESC FAMILYDIR -o OUTPUT\n");
        return kUsageError;
    }
    std::string error;
    std::optional<FamilyDescription> family = LoadFamilyDescription(args[0], error);
    std::optional<std::string> source;
    if (family) source = CatalogueSource(*family, FolderReader(args[1]), error);
    if (!source) {
        std::fprintf(stderr, "patchkit: %s\n", error.c_str());
        return 1;
    }
    // Written beside the output and then put in its place, so a failed run leaves the old file whole.
    const std::string& output = args[3];
    const std::string temporary = output + ".new";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << *source;
    out.close();
    std::error_code ec;
    if (out) std::filesystem::rename(temporary, output, ec);
    if (!out || ec) {
        std::filesystem::remove(temporary, ec);
        std::fprintf(stderr, "patchkit: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}

}  // namespace patchkit
