#pragma once
// The dictionary line patch: a text dictionary of a known old release is rewritten through a
// line-edit script (line_script.h) into a temporary file beside it, and the result replaces the
// dictionary only when its size and CRC-32 are exactly those of the new release.
#include <cstdint>
#include <string>

#include "engine/app_id_set.h"
#include "engine/file_layer.h"
#include "engine/line_script.h"
#include "engine/resources.h"

// One release of a file.
struct TPlikInfo {
    std::string Name;   // relative to the installation directory
    std::int32_t Size;  // bytes
    std::uint32_t Crc;  // CRC-32 of the whole file
};

// One dictionary patch.
struct TPatchSlownikInfo {
    AppIdSet Products;           // the AppIds it applies to (tested by the caller)
    TPlikInfo OldFile;           // the release the script applies to
    TPlikInfo NewFile;           // the release the script produces
    std::string ScriptResource;  // name of the resource holding the line-edit script
};

// The outcome. AlreadyNew, NotFound and the two kinds of an attempted rewrite (Rewritten and
// RewriteFailed together are "the old release was found and the rewrite attempted").
enum class DictionaryPatchResult : std::int32_t {
    AlreadyNew = 0,     // the new release is present; nothing was rewritten (see ApplyDictionaryPatch)
    Rewritten = 1,      // the verified new release took the old one's place
    NotFound = 2,       // neither release is present; nothing was done
    RewriteFailed = 3,  // the old release was found but could not be rewritten; it is unchanged
};

// Brings dir + patch.OldFile.Name to the new release. `dir` ends with a path separator. The script
// is read from `resources` only when the old release is found. The new dictionary replaces the old
// one in a single step, so there is always a whole dictionary on disk; on every failure the old file
// is unchanged and the temporary file is removed. The temporary file is written beside the
// dictionary under an unguessable name (see temporary_file.h), through one handle from its creation
// to the rename as a whole-file replacement is (replace.h): checked through it, given the replaced
// dictionary's access rights, attributes other than read-only and creation time, and renamed in the
// folder held since the start, keeping the name as it stands on disk. What cut-short rewrites left
// under such names is removed first, whatever the outcome. A patch that also renames the dictionary removes
// the old name once the new release is in place, also when an earlier run put it there and stopped: an
// old-named file that is exactly the old release (and not the new file under another spelling) goes
// even when the result is AlreadyNew. `progress` and `pump` as for ApplyLineScript.
DictionaryPatchResult ApplyDictionaryPatch(const std::string& dir, const TPatchSlownikInfo& patch,
                                           std::int32_t& progress, const PumpMessages& pump,
                                           const ResourceSource& resources);

// True when the file at `path` is exactly that release (the CRC is computed only when the size
// matches).
bool IsRelease(const std::string& path, const TPlikInfo& release);
// The same for an open file, read through its handle from the start.
bool IsRelease(files::File& file, const TPlikInfo& release);
