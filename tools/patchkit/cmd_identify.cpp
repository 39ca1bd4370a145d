// patchkit crc and identify: the installer's own identification code, from the command line.
#include <cinttypes>
#include <cstdio>
#include <string>

#include "engine/catalogue.h"
#include "engine/identify.h"
#include "tools/patchkit/commands.h"

namespace patchkit {

int Crc(const Args& args) {
    if (args.empty()) {
        std::fprintf(stderr, "usage: patchkit crc FILE...\n");
        return kUsageError;
    }
    int status = 0;
    for (const std::string& path : args) {
        std::int32_t size = FileSizeOf(path);
        std::optional<std::uint32_t> crc = FileCrc32(path);
        if (size < 0 || !crc) {
            std::fprintf(stderr, "patchkit: cannot read %s\n", path.c_str());
            status = 1;
            continue;
        }
        std::printf("%10" PRId32 "  %08" PRIX32 "  %s\n", size, *crc, path.c_str());
    }
    return status;
}

int Identify(const Args& args) {
    char* end = nullptr;
    long entry = args.size() == 2 ? std::strtol(args[0].c_str(), &end, 10) : 0;
    if (args.size() != 2 || *end != '\0' || entry < 1 || entry > kEntryCount) {
        std::fprintf(stderr, "usage: patchkit identify ENTRY FILE   (ENTRY 1..%d)\n", kEntryCount);
        return kUsageError;
    }
    Identification id = IdentifyReleaseDetailed(static_cast<int>(entry), args[1]);
    if (id.release > 0)
        std::printf("%s %d\n", ReleaseMatchName(id.match), id.release);
    else
        std::printf("%s\n", ReleaseMatchName(id.match));
    return 0;
}

}  // namespace patchkit
