// patchkit release add|replace|remove: one release of one entry into or out of the data folder and
// the release archive, with nothing written unless every file can be changed.
#include <cstdio>

#include "tools/patchkit/command_line.h"
#include "tools/patchkit/commands.h"
#include "tools/patchkit/release_plan.h"

namespace patchkit {

// Printed for `patchkit release --help`. It is text only: nothing in this file checks the limits
// it names, so a changed limit must be changed here as well.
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

namespace {

// The request the words make, or the usage fault ("" when they make one).
std::string RequestFault(const CommandLine& line, ReleaseRequest& request) {
    const std::string& action = line.words[0];
    // remove needs the action and ENTRY; add and replace also need FILE.
    const std::size_t needed = action == "remove" ? 2 : 3;
    // The action is checked before the word count, so a misspelt action gets its own message
    // rather than a count fault.
    if (action != "add" && action != "replace" && action != "remove")
        return "the action is add, replace or remove, not '" + action + "'";
    if (line.words.size() != needed)
        return action == "remove" ? "remove takes ENTRY alone" : action + " takes ENTRY and FILE";
    if (action == "remove" && line.Has("--name"))
        return "remove takes no --name (the archive recorded the name of the release before)";
    std::optional<int> entry = EntryArgument(line.words[1]);
    if (!entry) return EntryFault(line.words[1]);
    request.action = action == "remove"    ? ReleaseAction::Remove
                     : action == "replace" ? ReleaseAction::Replace
                                           : ReleaseAction::Add;
    request.entry = *entry;
    // For remove, request.file keeps its default.
    if (needed == 3) request.file = line.words[2];
    // Has, not the value, decides this: `--name ""` sets an empty name rather than leaving the
    // derived one.
    if (line.Has("--name")) request.releaseName = line.Option("--name");
    // Relative to the working directory when --archive is not given.
    request.archiveDir = line.Option("--archive", "archive");
    return "";
}

}  // namespace

// The steps run in order: words, data folder (family and catalogue checked against each other),
// plan, then the file changes. The first failure refuses with its message, and the report and
// change list are printed only after every change was applied.
int Release(const Args& args) {
    std::optional<CommandLine> line = ParseArguments("release", args);
    if (!line) return kUsageError;
    ReleaseRequest request;
    if (std::string fault = RequestFault(*line, request); !fault.empty()) return UsageError("release", fault);
    std::string error;
    std::optional<DataFolder> data = LoadDataFolder(DataDir(*line), error);
    std::optional<ReleasePlan> plan;
    if (data) plan = PlanRelease(request, *data, error);
    // The || short-circuits, so plan->changes is only read when a plan exists.
    if (!plan || !ApplyFileChanges(plan->changes, error)) return Refusal(error);
    for (const std::string& text : plan->report) std::printf("%s\n", text.c_str());
    // A change without content is a removal.
    for (const FileChange& c : plan->changes)
        std::printf("  %s %s\n", c.content ? "wrote" : "removed", c.path.c_str());
    return 0;
}

}  // namespace patchkit
