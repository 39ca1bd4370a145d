#pragma once
// The catalogue of patchable files: every file of the product family that any patch may update,
// with what it takes to recognise each known release on disk. Constant data for the whole process;
// the values are generated into data/catalogue.inc by `patchkit scan`.
#include <cstdint>

#include "texts/language.h"

inline constexpr int kEntryCount = 35;
inline constexpr int kReleaseCount = 11;
inline constexpr int kSamplesPerRelease = 50;
inline constexpr int kFirstCrcEntry = 24;  // entries below it are recognised by samples
inline constexpr int kPiecesPerEntry = 2;
inline constexpr int kPieceLimit = 2097152;  // unpacked bytes in one piece

struct ReleaseSample {
    std::uint32_t offset;
    std::uint8_t value;
};

struct CatalogueEntry {
    const char* titles[2];  // Polish, and every other interface language
    const char* releaseName;
    const char* fileName;
    const char* pieceNames[kPiecesPerEntry];  // the second is "" when one piece suffices
    std::int32_t currentRelease;
    std::int32_t sizes[kReleaseCount];         // 0: no release with this index is known
    std::uint32_t crcs[kReleaseCount];         // entries kFirstCrcEntry.. only
    std::int16_t sampleTables[kReleaseCount];  // index into the sample tables, -1 for none
};

// Entry e, 1..kEntryCount. An index out of range is a programming error.
const CatalogueEntry& CatalogueEntryAt(int entry);
const char* EntryTitle(int entry, Language interfaceLanguage);
const char* EntryReleaseName(int entry);
const char* EntryFileName(int entry);
const char* EntryPieceName(int entry, int piece);  // piece 1 or 2
int EntryCurrentRelease(int entry);
std::int32_t ReleaseSize(int entry, int release);  // release 1..kReleaseCount
std::uint32_t ReleaseCrc(int entry, int release);
// The kSamplesPerRelease samples of (entry, release), or nullptr when the catalogue has none.
const ReleaseSample* ReleaseSamples(int entry, int release);
int SampleTableCount();

// The tables the lookups read: the built-in catalogue, one read from a data folder at run time
// (patchkit), or a test's fixture.
struct CatalogueTables {
    const CatalogueEntry* entries;  // kEntryCount of them, entry e at [e - 1]
    const ReleaseSample (*sampleTables)[kSamplesPerRelease];
    int sampleTableCount;
};
// The lookups read `tables` (which must outlive their use) until the next call; nullptr goes back to
// the built-in catalogue. Not for the installer, whose catalogue is the one it was built with.
void UseCatalogueTables(const CatalogueTables* tables);

// A set of catalogue entry indices: bit (i mod 8) of byte (i div 8), least significant bit first.
struct FileSet {
    std::uint8_t bytes[32] = {};

    constexpr bool Contains(unsigned entry) const {
        return entry <= 255 && (bytes[entry / 8] >> (entry % 8)) & 1u;
    }
    constexpr void Add(unsigned entry) {
        if (entry <= 255)
            bytes[entry / 8] = static_cast<std::uint8_t>(bytes[entry / 8] | (1u << (entry % 8)));
    }
};
