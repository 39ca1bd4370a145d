#include <cstdio>
#include <cstring>

#include "tools/patchkit/commands.h"

namespace {

void PrintUsage(std::FILE* out) {
    std::fprintf(out, "usage: patchkit COMMAND [ARGS]\n\n");
    for (const patchkit::Command& c : patchkit::Commands()) std::fprintf(out, "  patchkit %s\n", c.usage);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "help") == 0 || std::strcmp(argv[1], "--help") == 0) {
        PrintUsage(argc < 2 ? stderr : stdout);
        return argc < 2 ? patchkit::kUsageError : 0;
    }
    for (const patchkit::Command& c : patchkit::Commands()) {
        if (std::strcmp(argv[1], c.name) == 0) return c.run(patchkit::Args(argv + 2, argv + argc));
    }
    std::fprintf(stderr, "patchkit: unknown command '%s'\n", argv[1]);
    PrintUsage(stderr);
    return patchkit::kUsageError;
}
