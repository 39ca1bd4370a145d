// patchkit release add|replace|remove: one release of one entry into or out of the data folder and
// the release archive, with nothing written unless every file can be changed.
#include <cstdio>

#include "tools/patchkit/command_line.h"
#include "tools/patchkit/commands.h"
#include "tools/patchkit/release_plan.h"

namespace patchkit {

namespace {

constexpr const char* kUsage =
    "usage: patchkit release add     [--data DIR] [--archive DIR] [--name RELEASENAME] ENTRY FILE\n"
    "       patchkit release replace [--data DIR] [--archive DIR] [--name RELEASENAME] ENTRY FILE\n"
    "       patchkit release remove  [--data DIR] [--archive DIR] ENTRY\n";

}  // namespace

const char* const kReleaseDetails =
    "  add      FILE becomes ENTRY's next release (and its current one)\n"
    "  replace  FILE takes the place of ENTRY's current release\n"
    "  remove   ENTRY's current release goes; the one before it is current again\n"
    "\n"
    "  --data DIR     the folder of family.txt and catalogue.inc (default: ./data)\n"
    "  --archive DIR  the release archive, DIR/<entry>/<release>/<file name> with two-digit numbers\n"
    "                 (default: ./archive)\n"
    "  --name NAME    the release name shown for the new current release; without it, add counts the\n"
    "                 last number of the current name up (5.2 gives 5.3), replace keeps the name, and\n"
    "                 remove takes the name the archive recorded for the release that becomes current\n"
    "\n"
    "Size, CRC-32 and sample tables come from the file. Refused, with nothing written: a 12th release,\n"
    "a file larger than two pieces of 2097152 bytes, a file identical to another release of the entry,\n"
    "a file not named as the entry's file.\n";

int Release(const Args& args) {
    std::string error;
    std::optional<CommandLine> line = ParseCommandLine(args, {"--data", "--archive", "--name"}, error);
    ReleaseRequest request;
    std::size_t needed = 0;
    if (line && !line->words.empty()) {
        const std::string& action = line->words[0];
        request.action = action == "remove"    ? ReleaseAction::Remove
                         : action == "replace" ? ReleaseAction::Replace
                                               : ReleaseAction::Add;
        needed = action == "remove" ? 2 : action == "add" || action == "replace" ? 3 : 0;
        if (action == "remove" && line->Has("--name")) needed = 0;
    }
    char* end = nullptr;
    if (line && needed != 0 && line->words.size() == needed) {
        request.entry = static_cast<int>(std::strtol(line->words[1].c_str(), &end, 10));
        if (*end != '\0' || line->words[1].empty()) needed = 0;
    }
    if (!line || needed == 0 || line->words.size() != needed) {
        if (!error.empty()) std::fprintf(stderr, "patchkit release: %s\n", error.c_str());
        std::fputs(kUsage, stderr);
        return kUsageError;
    }
    if (needed == 3) request.file = line->words[2];
    if (line->Has("--name")) request.releaseName = line->Option("--name");
    request.archiveDir = line->Option("--archive", "archive");

    std::optional<DataFolder> data = LoadDataFolder(DataDir(*line), error);
    std::optional<ReleasePlan> plan;
    if (data) plan = PlanRelease(request, *data, error);
    if (!plan || !ApplyFileChanges(plan->changes, error)) {
        std::fprintf(stderr, "patchkit: %s\n", error.c_str());
        return 1;
    }
    for (const std::string& text : plan->report) std::printf("%s\n", text.c_str());
    for (const FileChange& c : plan->changes)
        std::printf("  %s %s\n", c.content ? "wrote" : "removed", c.path.c_str());
    return 0;
}

}  // namespace patchkit
