#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "tools/patchkit/commands.h"

namespace {

constexpr const char* kVersion = "patchkit 1.1";

// A summary beside a syntax that fits this many columns, else below it, indented as far as its own
// further lines.
constexpr std::size_t kSyntaxWidth = 28;
constexpr std::size_t kSummaryIndent = 30;

// The summary's lines, each after `indent` spaces but the first.
std::string Indented(const char* summary, std::size_t indent) {
    std::string out;
    for (const char* p = summary; *p != '\0'; ++p)
        out += *p == '\n' ? "\n" + std::string(indent, ' ') : std::string(1, *p);
    return out;
}

void PrintUsage(std::FILE* out) {
    std::fprintf(out, "usage: patchkit COMMAND [ARGS]    (patchkit COMMAND --help: that command alone)\n\n");
    for (const patchkit::Command& c : patchkit::Commands()) {
        const std::size_t length = std::strlen(c.syntax);
        // The summary beside a short syntax, below a long one.
        const std::string gap = length < kSyntaxWidth ? std::string(kSyntaxWidth - length, ' ')
                                                      : "\n" + std::string(kSummaryIndent, ' ');
        std::fprintf(out, "  patchkit %s%s%s\n", c.syntax, gap.c_str(),
                     Indented(c.summary, kSummaryIndent).c_str());
    }
    std::fprintf(out,
                 "\nCommands that read the catalogue or the family description take --data DIR, the folder\n"
                 "of family.txt and catalogue.inc (default: ./data).\n"
                 "\nExit codes: 0 done; 1 refused or failed (a message on stderr says why, and no output\n"
                 "was replaced); 2 the command line is wrong (the fault and the usage on stderr).\n");
}

// `--help` anywhere before a `--` asks for help, so that it is never taken for a file name.
bool AsksForHelp(int argc, char** argv) {
    for (int i = 2; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
        if (std::strcmp(argv[i], "--help") == 0) return true;
    return false;
}

int Run(int argc, char** argv) {
    if (argc < 2) {
        PrintUsage(stderr);
        return patchkit::kUsageError;
    }
    if (std::strcmp(argv[1], "help") == 0 || std::strcmp(argv[1], "--help") == 0) {
        PrintUsage(stdout);
        return 0;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s\n", kVersion);
        return 0;
    }
    for (const patchkit::Command& c : patchkit::Commands()) {
        if (std::strcmp(argv[1], c.name) != 0) continue;
        if (AsksForHelp(argc, argv)) {
            std::printf("usage: patchkit %s\n\n  %s\n", c.syntax, Indented(c.summary, 2).c_str());
            if (c.details != nullptr) std::printf("\n%s", c.details);
            return 0;
        }
        return c.run(patchkit::Args(argv + 2, argv + argc));
    }
    std::fprintf(stderr, "patchkit: unknown command '%s'\n", argv[1]);
    PrintUsage(stderr);
    return patchkit::kUsageError;
}

}  // namespace

int main(int argc, char** argv) {
    // No exception leaves patchkit as an abort: whatever a command did not catch is one line and exit 1.
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "patchkit: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "patchkit: failed with an unexpected error\n");
    }
    return 1;
}
