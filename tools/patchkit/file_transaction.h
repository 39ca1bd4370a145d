#pragma once
// Several files changed together or not at all: every new content is first written whole to a
// temporary beside its target; only then are the targets replaced (or removed) one after another, and
// a failure part-way puts back what was already changed. Used where one edit spans the data folder and
// the release archive.
#include <optional>
#include <string>
#include <vector>

namespace patchkit {

struct FileChange {
    std::string path;
    std::optional<std::string> content;  // nullopt: remove the file
};

// Applies the changes in order (folders of new files are made as needed). False with `error` set when
// any step fails; the files are then as they were.
bool ApplyFileChanges(const std::vector<FileChange>& changes, std::string& error);

}  // namespace patchkit
