/*
 * Serves every catalogue lookup from the CatalogueTables that g_tables points at, which are the
 * generated built-in tables until UseCatalogueTables swaps them. Each lookup goes through
 * CatalogueEntryAt, which asserts the 1-based entry index and turns it into an array slot. Release
 * and piece indices are asserted and shifted the same way.
 */
#include "engine/catalogue.h"

#include <cassert>

namespace {
#include "catalogue.inc"
}  // namespace

// The lookups index this array up to kEntryCount - 1, so a generated table of any other length
// stops the build.
static_assert(sizeof(kCatalogue) / sizeof(kCatalogue[0]) == kEntryCount);

namespace {
constexpr CatalogueTables kBuiltIn{kCatalogue, kSampleTables,
                                   static_cast<int>(sizeof(kSampleTables) / sizeof(kSampleTables[0]))};
const CatalogueTables* g_tables = &kBuiltIn;
}  // namespace

// A null argument restores the built-in tables, so g_tables is never null when a lookup
// dereferences it.
void UseCatalogueTables(const CatalogueTables* tables) { g_tables = tables ? tables : &kBuiltIn; }

const CatalogueEntry& CatalogueEntryAt(int entry) {
    assert(entry >= 1 && entry <= kEntryCount);
    return g_tables->entries[entry - 1];
}

const char* EntryTitle(int entry, Language interfaceLanguage) {
    // Polish takes the first title, and every other interface language takes the second.
    return CatalogueEntryAt(entry).titles[interfaceLanguage == kPolish ? 0 : 1];
}

const char* EntryReleaseName(int entry) { return CatalogueEntryAt(entry).releaseName; }
const char* EntryFileName(int entry) { return CatalogueEntryAt(entry).fileName; }

const char* EntryPieceName(int entry, int piece) {
    assert(piece >= 1 && piece <= kPiecesPerEntry);
    return CatalogueEntryAt(entry).pieceNames[piece - 1];
}

int EntryCurrentRelease(int entry) { return CatalogueEntryAt(entry).currentRelease; }

std::int32_t ReleaseSize(int entry, int release) {
    assert(release >= 1 && release <= kReleaseCount);
    return CatalogueEntryAt(entry).sizes[release - 1];
}

std::uint32_t ReleaseCrc(int entry, int release) {
    assert(release >= 1 && release <= kReleaseCount);
    return CatalogueEntryAt(entry).crcs[release - 1];
}

const ReleaseSample* ReleaseSamples(int entry, int release) {
    assert(release >= 1 && release <= kReleaseCount);
    int table = CatalogueEntryAt(entry).sampleTables[release - 1];
    // A stored -1, or an index at or past the active tables' count (such as 7 when only 5 are
    // loaded), yields nullptr instead of a read outside the array.
    return table < 0 || table >= g_tables->sampleTableCount ? nullptr : g_tables->sampleTables[table];
}

int SampleTableCount() { return g_tables->sampleTableCount; }
