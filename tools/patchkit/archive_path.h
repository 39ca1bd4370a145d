#pragma once
// Where a release archive keeps each release of each file: ARCHIVE/<entry>/<release>/<file name>,
// both numbers with two digits (35/04/SLOWNIK.DAT). Every path into an archive is spelled here: the
// family generator, scan, pack-entry, release add|replace|remove, and `patchkit archive-path` for the
// scripts and the build.
#include <string>
#include <string_view>

namespace patchkit {

// The number with at least two digits ("04", "35").
std::string TwoDigits(int n);

// ARCHIVE/EE/RR/FILE; with an empty `archive`, the path inside the archive folder (EE/RR/FILE).
std::string ArchivePath(std::string_view archive, int entry, int release, std::string_view fileName);

}  // namespace patchkit
