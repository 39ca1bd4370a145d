#pragma once
// Whole-file replacement: a catalogue entry's file rewritten with the new release carried in the
// installer's pieces.
//
// The new content never goes into the target directly. It is unpacked piece by piece into a new
// temporary file beside the target, flushed, read back and checked against the size and CRC-32 (or
// samples) of the entry's current release, given what the target has to keep (its access rights,
// attributes other than read-only, creation time), and only then put in the target's place in one step.
// All of that goes through the one handle the temporary file was created with, which nobody else may
// write through meanwhile, in the folder held open from the start (files::HoldFolder): the file checked
// is the file put in place, and in that folder only. On any failure the target keeps its old content and
// rights (or stays absent) and the temporary file is removed. A new release that the volume has no room
// for is refused before anything is written.
#include <cstdint>
#include <string>

#include "engine/file_layer.h"
#include "engine/resources.h"

enum class ReplaceOutcome : std::uint8_t {
    Replaced,         // the new release is in place
    MissingResource,  // a piece the catalogue names is not among the resources
    MalformedPiece,   // a piece does not unpack
    ReadOnlyTarget,   // the target carries the read-only attribute
    NoSpace,          // the new release does not fit in the space left on the target's volume
    NoTemporaryFile,  // no file could be created beside the target (its directory is missing, say)
    WriteFailed,      // writing, flushing or closing the temporary file failed
    NotTheRelease,    // what was written is not the entry's current release
    NotReplaced,      // the temporary file could not take the target's place (the target is in use)
    RightsNotKept,    // the target's access rights, attributes or creation time could not be given to it
    FolderChanged,    // the target's folder was moved or swapped while the new file was written
    OutOfMemory,
};

struct ReplaceResult {
    ReplaceOutcome outcome;
    std::string detail;  // the piece and the decoder's message for MalformedPiece; else the piece or path

    explicit operator bool() const { return outcome == ReplaceOutcome::Replaced; }
};

const char* ReplaceOutcomeName(ReplaceOutcome outcome);

// Replaces (or creates) the file of `entry` (1..kEntryCount) at `path` with its current release,
// unpacked from the pieces the catalogue names. Never throws.
ReplaceResult ReplaceFileDetailed(int entry, const std::string& path,
                                  const ResourceSource& source = ExecutableResources());
inline bool ReplaceFile(int entry, const std::string& path,
                        const ResourceSource& source = ExecutableResources()) {
    return static_cast<bool>(ReplaceFileDetailed(entry, path, source));
}

enum class AppendResult : std::uint8_t {
    Appended,
    MissingResource,
    MalformedPiece,
    WriteFailed,
    OutOfMemory
};

// Unpacks the piece named `pieceName` and appends it to the open file in one write. `detail`, when
// given, receives the decoder's message for a malformed piece. Never throws.
AppendResult AppendPiece(const std::string& pieceName, files::File& target, const ResourceSource& source,
                         std::string* detail = nullptr);
