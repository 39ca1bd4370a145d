#pragma once
// Turns a family description and the release files into the catalogue source (data/catalogue.inc),
// as a maintainer derives it from real files: sizes, CRC-32 values for the entries recognised by CRC,
// and for the others a table of sampled bytes per release that tells apart releases of equal size.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/catalogue.h"
#include "tools/patchkit/family_description.h"

namespace patchkit {

using Bytes = std::vector<std::uint8_t>;
// The content of release `release` of `entry`, or nullopt with `error` set when it cannot be read.
using ReleaseReader =
    std::function<std::optional<Bytes>(const FamilyEntry& entry, int release, std::string& error)>;

// Where the family generator puts a release and scan looks for it: DIR/<entry>/<release>/<file name>,
// both numbers with two digits.
std::string ReleasePath(const std::string& familyDir, const FamilyEntry& entry, int release);
// Reads release files from a family folder.
ReleaseReader FolderReader(const std::string& familyDir);

// kSamplesPerRelease samples of `file` (release `release` of entry `entry`), every offset below its
// size. For each file in `sameSize` (other releases of that size) that differs from `file`, one
// sample lies where they differ; the rest spread over the file. The same inputs give the same table.
std::vector<ReleaseSample> ChooseSamples(int entry, int release, const Bytes& file,
                                         const std::vector<const Bytes*>& sameSize);

// The text of data/catalogue.inc; nullopt with `error` set when a release file is missing, unreadable
// or not of the size the description gives.
std::optional<std::string> CatalogueSource(const FamilyDescription& family, const ReleaseReader& read,
                                           std::string& error);

// The bytes as the body of a C string literal, plain ASCII (octal escapes for the rest).
std::string CStringBody(const std::string& bytes);

}  // namespace patchkit
