#include "engine/dictionary_patch.h"

#include <optional>

#include "engine/file_layer.h"
#include "engine/identify.h"
#include "engine/temporary_file.h"

bool IsRelease(const std::string& path, const TPlikInfo& release) {
    if (!files::FileExists(path) || FileSizeOf(path) != release.Size) return false;
    std::optional<std::uint32_t> crc = FileCrc32(path);
    return crc && *crc == release.Crc;
}

bool IsRelease(files::File& file, const TPlikInfo& release) {
    if (files::SizeOf(file) != release.Size || !files::Seek(file, 0)) return false;
    std::optional<std::uint32_t> crc = StreamCrc32(file);
    return crc && *crc == release.Crc;
}

namespace {

// A patch that also renames the dictionary leaves the old name behind the new one: it goes once the
// new release is in place, unless it is only another spelling of the file just put there (letter case,
// a short name), which the file system and not the strings tell. Where it cannot tell, or the removal
// fails, a stale copy stays: never a loss.
void RemoveOldName(const std::string& oldPath, const std::string& newPath) {
    if (oldPath != newPath && files::SameFile(oldPath, newPath) == false) files::Remove(oldPath);
}

// The rewrite once the old release was found. Returns Rewritten or RewriteFailed.
DictionaryPatchResult Rewrite(const std::string& dir, const TPatchSlownikInfo& patch, std::int32_t& progress,
                              const PumpMessages& pump, const ResourceSource& resources) {
    constexpr DictionaryPatchResult kFailed = DictionaryPatchResult::RewriteFailed;
    const std::string oldPath = dir + patch.OldFile.Name;
    const std::string newPath = dir + patch.NewFile.Name;

    std::optional<Blob> text = resources.Find(patch.ScriptResource);
    if (!text) return kFailed;
    // Windows refuses to replace a read-only file and Wine (as root) does not: decide it ourselves.
    if (files::IsReadOnly(oldPath) || (newPath != oldPath && files::IsReadOnly(newPath))) return kFailed;
    // The new dictionary is written whole beside the old one: without room for it, nothing is written
    // (where the system cannot say, a full disk fails the write instead, which loses nothing either).
    const std::optional<std::uint64_t> room = files::FreeSpace(dir);
    if (room && patch.NewFile.Size > 0 && *room < static_cast<std::uint64_t>(patch.NewFile.Size))
        return kFailed;

    // Held from here to the rename: the new dictionary is made in it, and put in place in it only.
    std::optional<files::HeldFolder> folder = files::HoldFolder(DirectoryPart(newPath));
    if (!folder) return kFailed;
    // A name nobody can guess, created new: a file or link planted under it makes another name be
    // tried, and is never written through. Only the installer's account may write it until it is put
    // in place.
    std::optional<TemporaryFile> temp = CreateReplacementBeside(newPath);
    if (!temp) return kFailed;
    // What the dictionary to be replaced has to keep comes from the file under the new name if there is
    // one, else from the old file that a renaming patch replaces.
    const std::string keepFrom = files::FileExists(newPath) ? newPath : oldPath;
    const bool done = ApplyLineScriptInto(oldPath, temp->file, SplitScriptLines(*text), progress, pump) &&
                      IsRelease(temp->file, patch.NewFile) && files::TakeRightsFrom(temp->file, keepFrom) &&
                      files::RenameInto(temp->file, temp->path, *folder, NamePart(newPath)) ==
                          files::RenameOutcome::Renamed;
    if (!done) {
        // Through its handle; once more by its name, as a plain file only, if that fails: a leftover
        // loses nothing but litters the folder.
        if (!files::RemoveOpen(temp->file, temp->path)) files::RemovePlainFile(temp->path);
        return kFailed;
    }
    // The new dictionary is in place and durable: a failed close loses nothing.
    files::Close(temp->file);
    RemoveOldName(oldPath, newPath);
    return DictionaryPatchResult::Rewritten;
}

}  // namespace

DictionaryPatchResult ApplyDictionaryPatch(const std::string& dir, const TPatchSlownikInfo& patch,
                                           std::int32_t& progress, const PumpMessages& pump,
                                           const ResourceSource& resources) {
    try {
        // What a rewrite cut short (the process killed, the power gone) left beside the dictionary.
        RemoveLeftTemporaries(dir + patch.NewFile.Name);
        const std::string oldPath = dir + patch.OldFile.Name, newPath = dir + patch.NewFile.Name;
        if (IsRelease(newPath, patch.NewFile)) {
            // A renaming run that stopped after the new file was put in place (killed, or its removal
            // of the old name lost in a power cut) left the old release under the old name; nothing
            // else would ever remove it. Only exactly that release goes, never a file of other content.
            if (oldPath != newPath && IsRelease(oldPath, patch.OldFile)) RemoveOldName(oldPath, newPath);
            return DictionaryPatchResult::AlreadyNew;
        }
        if (!IsRelease(oldPath, patch.OldFile)) return DictionaryPatchResult::NotFound;
        return Rewrite(dir, patch, progress, pump, resources);
    } catch (...) {
        // Only an allocation can throw here, before the temporary file exists or after it was
        // dealt with; the old file is untouched.
        return DictionaryPatchResult::RewriteFailed;
    }
}
