#include "engine/replace.h"

#include <new>
#include <vector>

#include "engine/catalogue.h"
#include "engine/release_content.h"
#include "engine/temporary_file.h"
#include "engine/unpack.h"

namespace {

// Reads the whole file back through its own handle, from the start; nullopt when it cannot be read or
// holds more than `expected` bytes (it cannot be the release then, and the read stops there).
std::optional<std::vector<std::uint8_t>> ReadBack(files::File& file, std::size_t expected) {
    if (!files::Seek(file, 0)) return std::nullopt;
    std::vector<std::uint8_t> bytes(expected + 1);
    std::size_t filled = 0;
    for (;;) {
        std::size_t got = 0;
        if (!files::Read(file, bytes.data() + filled, bytes.size() - filled, got)) return std::nullopt;
        if (got == 0) break;
        filled += got;
        if (filled == bytes.size()) return std::nullopt;
    }
    bytes.resize(filled);
    return bytes;
}

// Removes the temporary file, through its handle while it is open; once more by its name, as a plain
// file only, if that fails: a leftover is harmless to the product but litters the user's folder.
void Discard(TemporaryFile& temp) {
    if (temp.file.IsOpen() ? files::RemoveOpen(temp.file, temp.path) : files::Remove(temp.path)) return;
    files::RemovePlainFile(temp.path);
}

// Fills the temporary file with the entry's pieces and proves, through the same handle, that it now
// holds the current release. The file stays open.
ReplaceResult Write(int entry, const std::vector<std::string>& pieces, TemporaryFile& temp,
                    const ResourceSource& source) {
    for (const std::string& name : pieces) {
        std::string detail;
        switch (AppendPiece(name, temp.file, source, &detail)) {
            case AppendResult::Appended: break;
            case AppendResult::MalformedPiece: return {ReplaceOutcome::MalformedPiece, name + ": " + detail};
            case AppendResult::MissingResource: return {ReplaceOutcome::MissingResource, name};
            case AppendResult::OutOfMemory: return {ReplaceOutcome::OutOfMemory, name};
            case AppendResult::WriteFailed: return {ReplaceOutcome::WriteFailed, temp.path};
        }
    }
    if (!files::Flush(temp.file)) return {ReplaceOutcome::WriteFailed, temp.path};
    const int release = EntryCurrentRelease(entry);
    const std::int32_t size = ReleaseSize(entry, release);
    if (size <= 0) return {ReplaceOutcome::NotTheRelease, temp.path};
    std::optional<std::vector<std::uint8_t>> written = ReadBack(temp.file, static_cast<std::size_t>(size));
    if (!written || !ContentIsRelease(entry, release, *written))
        return {ReplaceOutcome::NotTheRelease, temp.path};
    return {ReplaceOutcome::Replaced, {}};
}

// Puts the checked temporary file in the target's place: it takes what the target has to keep, then is
// renamed over it in the folder held since the start.
ReplaceResult PutInPlace(TemporaryFile& temp, const files::HeldFolder& folder, const std::string& path) {
    if (!files::TakeRightsFrom(temp.file, path)) return {ReplaceOutcome::RightsNotKept, path};
    switch (files::RenameInto(temp.file, temp.path, folder, NamePart(path))) {
        case files::RenameOutcome::Renamed: break;
        case files::RenameOutcome::FolderChanged: return {ReplaceOutcome::FolderChanged, DirectoryPart(path)};
        case files::RenameOutcome::Failed: return {ReplaceOutcome::NotReplaced, path};
    }
    // The new content is in place and durable: a failed close loses nothing.
    files::Close(temp.file);
    return {ReplaceOutcome::Replaced, {}};
}

ReplaceResult Replace(int entry, const std::string& path, const ResourceSource& source) {
    std::vector<std::string> pieces;
    for (int k = 1; k <= kPiecesPerEntry; ++k)
        if (EntryPieceName(entry, k)[0] != '\0') pieces.emplace_back(EntryPieceName(entry, k));
    // Everything that can be known before touching the disk is checked first.
    for (const std::string& name : pieces)
        if (!source.Find(name)) return {ReplaceOutcome::MissingResource, name};
    // Windows refuses to replace a read-only file, Wine as root does not: decide it here, alike on both.
    if (files::IsReadOnly(path)) return {ReplaceOutcome::ReadOnlyTarget, path};
    // The temporary file needs room for the whole new release beside the old one. When the system cannot
    // say how much room there is, writing goes ahead: a full disk then fails the write, which loses
    // nothing either.
    const std::int32_t needed = ReleaseSize(entry, EntryCurrentRelease(entry));
    const std::optional<std::uint64_t> room = files::FreeSpace(DirectoryPart(path));
    if (room && needed > 0 && *room < static_cast<std::uint64_t>(needed))
        return {ReplaceOutcome::NoSpace, path};

    RemoveLeftTemporaries(path);
    // Held from here to the rename: the temporary file is made in it, and put in place in it only.
    std::optional<files::HeldFolder> folder = files::HoldFolder(DirectoryPart(path));
    if (!folder) return {ReplaceOutcome::NoTemporaryFile, DirectoryPart(path)};
    std::optional<TemporaryFile> temp = CreateReplacementBeside(path);
    if (!temp) return {ReplaceOutcome::NoTemporaryFile, DirectoryPart(path)};
    ReplaceResult result = Write(entry, pieces, *temp, source);
    if (result) result = PutInPlace(*temp, *folder, path);
    if (!result) Discard(*temp);
    return result;
}

}  // namespace

const char* ReplaceOutcomeName(ReplaceOutcome outcome) {
    switch (outcome) {
        case ReplaceOutcome::Replaced: return "Replaced";
        case ReplaceOutcome::MissingResource: return "MissingResource";
        case ReplaceOutcome::MalformedPiece: return "MalformedPiece";
        case ReplaceOutcome::ReadOnlyTarget: return "ReadOnlyTarget";
        case ReplaceOutcome::NoSpace: return "NoSpace";
        case ReplaceOutcome::NoTemporaryFile: return "NoTemporaryFile";
        case ReplaceOutcome::WriteFailed: return "WriteFailed";
        case ReplaceOutcome::NotTheRelease: return "NotTheRelease";
        case ReplaceOutcome::NotReplaced: return "NotReplaced";
        case ReplaceOutcome::RightsNotKept: return "RightsNotKept";
        case ReplaceOutcome::FolderChanged: return "FolderChanged";
        case ReplaceOutcome::OutOfMemory: return "OutOfMemory";
    }
    return "?";
}

ReplaceResult ReplaceFileDetailed(int entry, const std::string& path, const ResourceSource& source) {
    try {
        return Replace(entry, path, source);
    } catch (const std::bad_alloc&) {
        return {ReplaceOutcome::OutOfMemory, path};
    }
}

AppendResult AppendPiece(const std::string& pieceName, files::File& target, const ResourceSource& source,
                         std::string* detail) {
    std::optional<Blob> blob = source.Find(pieceName);
    if (!blob) return AppendResult::MissingResource;
    PieceResult unpacked = UnpackPiece(*blob);
    if (!unpacked) {
        if (unpacked.failure.error == PieceError::OutOfMemory) return AppendResult::OutOfMemory;
        if (detail) *detail = DescribePieceFailure(unpacked.failure);
        return AppendResult::MalformedPiece;
    }
    return files::WriteAll(target, unpacked.bytes.data(), unpacked.bytes.size()) ? AppendResult::Appended
                                                                                 : AppendResult::WriteFailed;
}
