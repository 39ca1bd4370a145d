#include "engine/replace.h"

#include <new>
#include <vector>

#include "engine/catalogue.h"
#include "engine/release_content.h"
#include "engine/temporary_file.h"
#include "engine/unpack.h"

namespace {

// Reads the whole file back through the file layer; nullopt when it cannot be read or holds more than
// `expected` bytes (it cannot be the release then, and the read stops there).
std::optional<std::vector<std::uint8_t>> ReadBack(const std::string& path, std::size_t expected) {
    files::File file = files::OpenForReading(path, files::ReadShare::ReadOnly);
    if (!file.IsOpen()) return std::nullopt;
    std::vector<std::uint8_t> bytes(expected + 1);
    std::size_t filled = 0;
    for (;;) {
        std::size_t got = 0;
        if (!files::Read(file, bytes.data() + filled, bytes.size() - filled, got)) return std::nullopt;
        if (got == 0) break;
        filled += got;
        if (filled == bytes.size()) return std::nullopt;
    }
    if (!files::Close(file)) return std::nullopt;
    bytes.resize(filled);
    return bytes;
}

// Removes the temporary file, once more if the first attempt fails: a leftover is harmless to the
// product but litters the user's folder.
void Discard(TemporaryFile& temp) {
    if (temp.file.IsOpen()) files::Close(temp.file);
    if (!files::Remove(temp.path)) files::Remove(temp.path);
}

// Fills the temporary file with the entry's pieces and proves that it now holds the current release.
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
    if (!files::Flush(temp.file) || !files::Close(temp.file)) return {ReplaceOutcome::WriteFailed, temp.path};
    const int release = EntryCurrentRelease(entry);
    const std::int32_t size = ReleaseSize(entry, release);
    if (size <= 0) return {ReplaceOutcome::NotTheRelease, temp.path};
    std::optional<std::vector<std::uint8_t>> written = ReadBack(temp.path, static_cast<std::size_t>(size));
    if (!written || !ContentIsRelease(entry, release, *written))
        return {ReplaceOutcome::NotTheRelease, temp.path};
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
    std::optional<TemporaryFile> temp = CreateTemporaryBeside(path);
    if (!temp) return {ReplaceOutcome::NoTemporaryFile, DirectoryPart(path)};
    ReplaceResult result = Write(entry, pieces, *temp, source);
    if (result && !files::ReplaceWith(temp->path, path)) result = {ReplaceOutcome::NotReplaced, path};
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
