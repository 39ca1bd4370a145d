/*
 * Builds the C source of the catalogue from a family description and the release files.
 * CatalogueSource runs MeasureEntry on each entry in order. MeasureEntry reads every known release
 * through a ReleaseReader, checks its size against the description and screens it with
 * ReleaseFault. It then records either a CRC-32 (entries from kFirstCrcEntry on) or a sample table
 * from ChooseSamples. CatalogueText combines the description and these measures, through
 * CatalogueOf, into two C arrays: the entries, and the sample tables they refer to by index.
 * CatalogueDisagreement compares an already parsed catalogue with the description, column by
 * column.
 */
#include "tools/patchkit/catalogue_source.h"

#include <cinttypes>
#include <cstdio>

#include "engine/crc32.h"
#include "tools/patchkit/archive_path.h"
#include "tools/patchkit/family_rng.h"
#include "tools/patchkit/file_checks.h"

namespace patchkit {

namespace {

std::string Format(const char* format, auto... args) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

// Offset of the first byte where a and b differ, searching from `start` and wrapping round; a and b
// have the same size. nullopt when they are equal.
std::optional<std::uint32_t> FirstDifference(const Bytes& a, const Bytes& b, std::uint32_t start) {
    // The start is reduced modulo n, so any start value works; n is never 0 here because
    // ChooseSamples returns early on an empty file. Example: n = 8 and start = 6 visit 6, 7, 0, 1,
    // ..., 5, so the result is the first difference at or after the start, wrapping round to the
    // earlier ones.
    const std::size_t n = a.size();
    for (std::size_t k = 0; k < n; ++k) {
        std::size_t i = (start + k) % n;
        if (a[i] != b[i]) return static_cast<std::uint32_t>(i);
    }
    return std::nullopt;
}

}  // namespace

ReleaseReader FolderReader(const std::string& familyDir) {
    // The lambda keeps its own copy of familyDir, so the reader stays usable after the caller's
    // string is gone. Each call reads one file, capped at kMaxInputBytes.
    return [familyDir](const FamilyEntry& entry, int release, std::string& error) -> std::optional<Bytes> {
        return ReadFileBytes(ArchivePath(familyDir, entry.index, release, entry.fileName), kMaxInputBytes,
                             error);
    };
}

std::vector<ReleaseSample> ChooseSamples(int entry, int release, const Bytes& file,
                                         const std::vector<const Bytes*>& sameSize) {
    std::vector<ReleaseSample> samples;
    if (file.empty()) return samples;
    const std::uint32_t size = static_cast<std::uint32_t>(file.size());
    // The seed depends only on the entry and the release, so a rerun over the same files picks the
    // same offsets and regenerates an identical catalogue.
    Rng rng(Seed(0x5A3B1E5ull, static_cast<std::uint64_t>(entry), static_cast<std::uint64_t>(release)));
    // First the samples that set this release apart from its look-alikes: a file of one of them
    // fails here on its first comparisons.
    for (const Bytes* other : sameSize) {
        // At most kSamplesPerRelease look-alikes get a distinguishing sample. A look-alike
        // identical to file yields none, but ReleaseFault has already refused identical releases
        // of one entry.
        if (samples.size() == kSamplesPerRelease) break;
        if (std::optional<std::uint32_t> at = FirstDifference(file, *other, rng.Below(size)))
            samples.push_back({*at, file[*at]});
    }
    // Then one sample in each of equal stretches of the file.
    const std::uint64_t stretches = kSamplesPerRelease - samples.size();
    // The remaining slots split the file into equal stretches, one sample each. Example: size 10
    // with 3 slots left gives [0,3), [3,6) and [6,10); lo and hi are computed in 64 bits, so size
    // * (k + 1) cannot overflow.
    for (std::uint64_t k = 0; k < stretches; ++k) {
        std::uint64_t lo = size * k / stretches, hi = size * (k + 1) / stretches;
        // A stretch is empty when the file is shorter than the slot count, and then lo itself is
        // used, clamped below size. Example: size 2 with 3 slots gives ranges [0,0), [0,1) and
        // [1,2), so the offsets are 0, 0 and one in the last stretch, and the table is still full.
        std::uint64_t at =
            hi > lo ? lo + rng.Below(static_cast<std::uint32_t>(hi - lo)) : (lo < size ? lo : size - 1);
        samples.push_back({static_cast<std::uint32_t>(at), file[at]});
    }
    return samples;
}

std::string CStringBody(const std::string& bytes) {
    std::string out;
    for (char c : bytes) {
        unsigned char u = static_cast<unsigned char>(c);
        // Control bytes, bytes from 0x7F up (the Windows-1250 letters of titles), quotes and
        // backslashes become octal escapes. Each escape is always three digits, so a digit that
        // follows cannot join it: byte 1 followed by '7' becomes \0017, which ParseCatalogueText
        // reads back as byte 1 then '7'.
        if (u < 0x20 || u >= 0x7F || c == '"' || c == '\\')
            out += Format("\\%03o", static_cast<unsigned>(u));
        else
            out += c;
    }
    return out;
}

CatalogueData CatalogueOf(const FamilyDescription& family, const std::vector<EntryMeasures>& measures) {
    CatalogueData catalogue;
    for (const FamilyEntry& e : family.entries) {
        // measures is indexed by entry number, so entry e uses measures[e - 1]; at() throws if
        // there are fewer measures than this entry needs.
        const EntryMeasures& m = measures.at(static_cast<std::size_t>(e.index - 1));
        catalogue.rows.push_back(CatalogueRow{e.titles, e.releaseName, e.fileName, e.pieceNames,
                                              e.CurrentRelease(), e.sizes, m.crcs, m.samples});
    }
    return catalogue;
}

std::string CatalogueText(const FamilyDescription& family, const std::vector<EntryMeasures>& measures) {
    const CatalogueData catalogue = CatalogueOf(family, measures);
    std::string entries, tables;
    int tableCount = 0;
    for (const FamilyEntry& e : family.entries) {
        // CatalogueOf adds rows in the order of family.entries, so this lookup relies on entry e
        // sitting at position e - 1 in that list.
        const CatalogueRow& row = catalogue.rows[static_cast<std::size_t>(e.index - 1)];
        std::string sizes, crcs, tableIndices;
        for (int r = 1; r <= kReleaseCount; ++r) {
            const char* comma = r > 1 ? ", " : "";
            sizes += comma + std::to_string(row.sizes[r - 1]);
            crcs += comma + Format("0x%08" PRIX32, row.crcs[r - 1]);
            const std::vector<ReleaseSample>& samples = row.samples[r - 1];
            // A release without samples (an entry recognised by CRC, or an unknown release) refers
            // to no table and is written as -1.
            if (samples.empty()) {
                tableIndices += comma + std::string("-1");
                continue;
            }
            // Tables are numbered in the order they are written, counting only releases that have
            // samples; tableIndices records the same number in the entry's row, which keeps the
            // two arrays consistent.
            tables += "    // " + std::to_string(tableCount) + ": entry " + std::to_string(e.index) + " (" +
                      row.fileName + "), release " + std::to_string(r) + "\n    {";
            for (std::size_t i = 0; i < samples.size(); ++i) {
                // Breaks the line after every fifth sample, so long tables stay readable.
                tables += i == 0 ? "" : i % 5 == 0 ? ",\n     " : ", ";
                tables += Format("{%" PRIu32 ", 0x%02X}", samples[i].offset,
                                 static_cast<unsigned>(samples[i].value));
            }
            tables += "},\n";
            tableIndices += comma + std::to_string(tableCount++);
        }
        entries +=
            "    // " + std::to_string(e.index) + ": " + row.fileName + ", " + FileKindName(e.kind) + "\n";
        entries += "    {{\"" + CStringBody(row.titles[0]) + "\", \"" + CStringBody(row.titles[1]) +
                   "\"}, \"" + CStringBody(row.releaseName) + "\", \"" + CStringBody(row.fileName) +
                   "\", {\"" + row.pieceNames[0] + "\", \"" + row.pieceNames[1] + "\"}, " +
                   std::to_string(row.currentRelease) + ",\n     {" + sizes + "},\n     {" + crcs +
                   "},\n     {" + tableIndices + "}},\n";
    }
    return "// Made by patchkit (`patchkit scan` of a whole release archive, `patchkit release` for one\n"
           "// release) from data/family.txt and the release files.\n"
           "// Not edited by hand: change data/family.txt or the release files and run it again.\n"
           "// Titles are Windows-1250 bytes.\n"
           "const CatalogueEntry kCatalogue[] = {\n" +
           entries +
           "};\n"
           "const ReleaseSample kSampleTables[][kSamplesPerRelease] = {\n" +
           tables + "};\n";
}

std::string ReleaseFault(const FamilyEntry& entry, int release, const Bytes& file,
                         const std::vector<std::pair<int, const Bytes*>>& others) {
    const std::string which = "entry " + std::to_string(entry.index) + " release " + std::to_string(release) +
                              " (" + entry.fileName + ")";
    // The limit is computed in 64 bits, so the product of the two constants cannot overflow before
    // the comparison.
    const std::uint64_t limit = std::uint64_t{kPiecesPerEntry} * kPieceLimit;
    if (file.size() > limit)
        return which + " has " + std::to_string(file.size()) + " bytes: more than " +
               std::to_string(kPiecesPerEntry) + " pieces of " + std::to_string(kPieceLimit) + " bytes hold";
    for (const auto& [other, bytes] : others)
        if (bytes != nullptr && *bytes == file)
            return which + " is identical to release " + std::to_string(other) +
                   "; an entry's releases must differ";
    return "";
}

std::optional<EntryMeasures> MeasureEntry(const FamilyEntry& e, const ReleaseReader& read,
                                          std::string& error) {
    // This is a fixed array, not a vector, because earlier keeps pointers into it; those pointers
    // must stay valid while later releases are stored.
    Bytes files[kReleaseCount];
    std::vector<std::pair<int, const Bytes*>> earlier;
    for (int r = 1; r <= kReleaseCount; ++r) {
        // Releases the entry does not know are never read; they keep empty bytes, a CRC of 0 and
        // no samples.
        if (!e.Knows(r)) continue;
        std::optional<Bytes> bytes = read(e, r, error);
        if (!bytes) return std::nullopt;
        if (bytes->size() != static_cast<std::size_t>(e.sizes[r - 1])) {
            error = "entry " + std::to_string(e.index) + " release " + std::to_string(r) + " (" + e.fileName +
                    ") has " + std::to_string(bytes->size()) + " bytes; the description says " +
                    std::to_string(e.sizes[r - 1]);
            return std::nullopt;
        }
        files[r - 1] = std::move(*bytes);
        // This also clears error on success, because ReleaseFault returns "" then. Each file is
        // compared only with releases read before it, so every pair is checked once.
        error = ReleaseFault(e, r, files[r - 1], earlier);
        if (!error.empty()) return std::nullopt;
        earlier.emplace_back(r, &files[r - 1]);
    }
    EntryMeasures m;
    for (int r = 1; r <= kReleaseCount; ++r) {
        if (!e.Knows(r)) continue;
        const Bytes& file = files[r - 1];
        // Entries from kFirstCrcEntry on are recognised by CRC-32 alone and get no samples;
        // earlier entries get samples and no CRC.
        if (e.index >= kFirstCrcEntry) {
            m.crcs[r - 1] = Crc32(file.data(), file.size());
            continue;
        }
        // Look-alikes are the other releases whose described size equals this one's, since size
        // alone cannot tell them apart.
        std::vector<const Bytes*> sameSize;
        for (int o = 1; o <= kReleaseCount; ++o)
            if (o != r && e.sizes[o - 1] == e.sizes[r - 1]) sameSize.push_back(&files[o - 1]);
        m.samples[r - 1] = ChooseSamples(e.index, r, file, sameSize);
    }
    return m;
}

std::optional<std::string> CatalogueSource(const FamilyDescription& family, const ReleaseReader& read,
                                           std::string& error) {
    std::vector<EntryMeasures> measures;
    // Stops at the first entry that fails, leaving MeasureEntry's error in place. Otherwise
    // measures ends up in the order of family.entries, as CatalogueText expects.
    for (const FamilyEntry& e : family.entries) {
        std::optional<EntryMeasures> m = MeasureEntry(e, read, error);
        if (!m) return std::nullopt;
        measures.push_back(std::move(*m));
    }
    return CatalogueText(family, measures);
}

// Takes back from a parsed row the two columns that CatalogueOf takes from EntryMeasures.
EntryMeasures MeasuresOf(const CatalogueRow& row) { return EntryMeasures{row.crcs, row.samples}; }

std::string CatalogueDisagreement(const FamilyDescription& family, const CatalogueData& catalogue) {
    if (family.entries.size() != catalogue.rows.size()) return "the two hold different numbers of entries";
    for (const FamilyEntry& e : family.entries) {
        const CatalogueRow& row = catalogue.rows[static_cast<std::size_t>(e.index - 1)];
        const std::string which = "entry " + std::to_string(e.index) + ": ";
        if (row.titles != e.titles) return which + "titles differ";
        if (row.releaseName != e.releaseName) return which + "release names differ";
        if (row.fileName != e.fileName) return which + "file names differ";
        if (row.pieceNames != e.pieceNames) return which + "piece names differ";
        if (row.currentRelease != e.CurrentRelease()) return which + "current releases differ";
        for (int r = 1; r <= kReleaseCount; ++r) {
            const std::string release = which + "release " + std::to_string(r) + ": ";
            if (row.sizes[r - 1] != e.sizes[r - 1]) return release + "sizes differ";
            // A release should carry a sample table exactly when its entry is sampled and the
            // release is known.
            const bool sampled = e.index < kFirstCrcEntry && e.Knows(r);
            if (sampled != !row.samples[r - 1].empty())
                return release + (sampled ? "no sample table" : "a sample table it should not have");
            // Sampled entries and unknown releases must carry a CRC of 0; the CRC of a known
            // release of a CRC entry is not compared here.
            if (e.index < kFirstCrcEntry || !e.Knows(r)) {
                if (row.crcs[r - 1] != 0) return release + "a CRC-32 it should not have";
            }
        }
    }
    return "";
}

}  // namespace patchkit
