#include "tools/patchkit/file_transaction.h"

#include <filesystem>

#include "engine/file_layer.h"
#include "tools/patchkit/atomic_write.h"
#include "tools/patchkit/file_checks.h"

namespace patchkit {

namespace {

namespace fs = std::filesystem;

// The folders that do not exist yet on the way to `path`, outermost first.
std::vector<fs::path> MissingFolders(const std::string& path) {
    std::vector<fs::path> missing;
    std::error_code ec;
    for (fs::path p = fs::path(path).parent_path(); !p.empty() && !fs::exists(p, ec); p = p.parent_path())
        missing.insert(missing.begin(), p);
    return missing;
}

struct Step {
    std::optional<std::string> before;  // the old content; nullopt when the file did not exist
    std::string temporary;              // the new content, until it takes the file's place
};

// Keeps what the change replaces and writes its new content to a temporary, making the folders it
// needs (recorded in `madeFolders`, outermost first). False with `error` set.
bool Prepare(const FileChange& c, Step& step, std::vector<fs::path>& madeFolders, std::string& error) {
    // Whether the file exists decides whether a rollback restores or removes it, so a failure to
    // tell is a failure, never "missing".
    std::error_code statusError;
    const fs::file_status status = fs::status(c.path, statusError);
    if (statusError && status.type() != fs::file_type::not_found) {
        error = "cannot read " + c.path + ": " + statusError.message();
        return false;
    }
    if (fs::exists(status) && !(step.before = ReadFileText(c.path, kMaxInputBytes, error))) return false;
    if (!c.content) return true;
    for (const fs::path& folder : MissingFolders(c.path)) {
        std::error_code ec;
        if (!fs::create_directory(folder, ec) && ec) {
            error = "cannot make folder " + folder.string() + ": " + ec.message();
            return false;
        }
        madeFolders.push_back(folder);
    }
    std::optional<std::string> temporary = WriteTemporaryBeside(
        c.path, {reinterpret_cast<const std::uint8_t*>(c.content->data()), c.content->size()}, error);
    if (!temporary) return false;
    step.temporary = *temporary;
    return true;
}

// Removes the temporaries not used and the folders made for them.
void UndoPreparation(const std::vector<Step>& steps, const std::vector<fs::path>& madeFolders) {
    for (const Step& s : steps)
        if (!s.temporary.empty()) files::Remove(s.temporary);
    std::error_code ec;
    for (auto it = madeFolders.rbegin(); it != madeFolders.rend(); ++it) fs::remove(*it, ec);
}

// Puts back what the first `done` changes did, newest first.
void PutBack(const std::vector<FileChange>& changes, const std::vector<Step>& steps, std::size_t done) {
    for (std::size_t u = done; u-- > 0;) {
        std::string ignored;
        if (steps[u].before)
            WriteFileAtomically(changes[u].path, *steps[u].before, ignored);
        else
            files::Remove(changes[u].path);
    }
}

}  // namespace

bool ApplyFileChanges(const std::vector<FileChange>& changes, std::string& error) {
    std::vector<Step> steps(changes.size());
    std::vector<fs::path> madeFolders;
    for (std::size_t k = 0; k < changes.size(); ++k) {
        if (!Prepare(changes[k], steps[k], madeFolders, error)) {
            UndoPreparation(steps, madeFolders);
            return false;
        }
    }
    for (std::size_t k = 0; k < changes.size(); ++k) {
        const FileChange& c = changes[k];
        const bool ok = c.content ? files::ReplaceWith(steps[k].temporary, c.path)
                                  : (!steps[k].before || files::Remove(c.path));
        if (ok) {
            steps[k].temporary.clear();
            continue;
        }
        error = (c.content ? "cannot write " : "cannot remove ") + c.path;
        PutBack(changes, steps, k);
        UndoPreparation(steps, madeFolders);
        return false;
    }
    return true;
}

}  // namespace patchkit
