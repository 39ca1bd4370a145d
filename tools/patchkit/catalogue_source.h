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
#include "tools/patchkit/catalogue_text.h"
#include "tools/patchkit/family_description.h"

namespace patchkit {

using Bytes = std::vector<std::uint8_t>;
// The content of release `release` of `entry`, or nullopt with `error` set when it cannot be read.
using ReleaseReader =
    std::function<std::optional<Bytes>(const FamilyEntry& entry, int release, std::string& error)>;

// Reads release files from a family folder laid out as a release archive (archive_path.h).
ReleaseReader FolderReader(const std::string& familyDir);

// kSamplesPerRelease samples of `file` (release `release` of entry `entry`), every offset below its
// size. For each file in `sameSize` (other releases of that size) that differs from `file`, one
// sample lies where they differ; the rest spread over the file. The same inputs give the same table.
std::vector<ReleaseSample> ChooseSamples(int entry, int release, const Bytes& file,
                                         const std::vector<const Bytes*>& sameSize);

// What the release files give an entry's catalogue row beyond the description: CRC-32 values (entries
// kFirstCrcEntry..) or sample tables (the others), per release; 0 and empty for unknown releases.
struct EntryMeasures {
    std::array<std::uint32_t, kReleaseCount> crcs{};
    std::array<std::vector<ReleaseSample>, kReleaseCount> samples;
};

// "" when release `release` of `entry` may join the catalogue beside `others` (other releases of the
// entry, by index): it fits the entry's pieces and is identical to none of them. Else why not, naming
// the entry and the release.
std::string ReleaseFault(const FamilyEntry& entry, int release, const Bytes& file,
                         const std::vector<std::pair<int, const Bytes*>>& others);

// Reads every known release of `entry`; nullopt with `error` set when a file is missing, unreadable,
// not of the size the description gives, or refused by ReleaseFault.
std::optional<EntryMeasures> MeasureEntry(const FamilyEntry& entry, const ReleaseReader& read,
                                          std::string& error);

// The catalogue that the description's columns and the measures make, entry by entry.
CatalogueData CatalogueOf(const FamilyDescription& family, const std::vector<EntryMeasures>& measures);
// Its text, as data/catalogue.inc holds it: ParseCatalogueText reads back CatalogueOf the same inputs.
std::string CatalogueText(const FamilyDescription& family, const std::vector<EntryMeasures>& measures);

// The text of data/catalogue.inc from the release files of a whole family.
std::optional<std::string> CatalogueSource(const FamilyDescription& family, const ReleaseReader& read,
                                           std::string& error);

EntryMeasures MeasuresOf(const CatalogueRow& row);

// "" when the catalogue is what the description says (titles, names, pieces, current release, sizes)
// with a sample table exactly for each known release of a sampled entry and no CRC-32 elsewhere; else
// the first disagreement, naming the entry.
std::string CatalogueDisagreement(const FamilyDescription& family, const CatalogueData& catalogue);

// The bytes as the body of a C string literal, plain ASCII (octal escapes for the rest).
std::string CStringBody(const std::string& bytes);

}  // namespace patchkit
