#pragma once
// What `patchkit release add|replace|remove` changes: the release archive's file, the family
// description and the catalogue source, worked out whole before anything is written, with every
// refusal decided on the way.
#include <optional>
#include <string>
#include <vector>

#include "tools/patchkit/data_folder.h"
#include "tools/patchkit/file_transaction.h"

namespace patchkit {

enum class ReleaseAction { Add, Replace, Remove };

struct ReleaseRequest {
    ReleaseAction action = ReleaseAction::Add;
    int entry = 0;
    std::string file;                        // the new release file (add, replace)
    std::optional<std::string> releaseName;  // --name
    std::string archiveDir;
};

struct ReleasePlan {
    std::vector<FileChange> changes;  // archive first, the catalogue source last
    std::vector<std::string> report;  // what changed, one line each, for the maintainer
};

// The archive keeps release `release` of `entry` where ArchivePath puts it, and beside it the release
// name that release was shown with, at this path.
std::string ArchiveNamePath(const std::string& archiveDir, int entry, int release);

// nullopt with `error` set when the request is refused: release 11 is the last; the file is larger
// than two pieces, identical to (or not told apart from) another release of the entry, or named unlike
// the entry's file; the entry's only release cannot be removed.
std::optional<ReleasePlan> PlanRelease(const ReleaseRequest& request, const DataFolder& data,
                                       std::string& error);

// The next release name after `name`: its last number one higher ("5.2" gives "5.3").
std::string NextReleaseName(const std::string& name);

}  // namespace patchkit
