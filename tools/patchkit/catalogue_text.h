#pragma once
// The catalogue as data/catalogue.inc holds it, read back at run time: patchkit works on the catalogue
// in the data folder it is pointed at, not on the one it was built with, so a new release needs no
// rebuild of the tool. The installer still compiles the same file in.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/catalogue.h"

namespace patchkit {

// One entry, every column as the file spells it (titles are Windows-1250 bytes).
struct CatalogueRow {
    std::array<std::string, 2> titles;
    std::string releaseName;
    std::string fileName;
    std::array<std::string, kPiecesPerEntry> pieceNames;
    std::int32_t currentRelease = 0;
    std::array<std::int32_t, kReleaseCount> sizes{};
    std::array<std::uint32_t, kReleaseCount> crcs{};
    std::array<std::vector<ReleaseSample>, kReleaseCount> samples;  // empty: no table
};

struct CatalogueData {
    std::vector<CatalogueRow> rows;  // kEntryCount of them, entry e at [e - 1]
};

// Parses the text of data/catalogue.inc. nullopt with `error` set when it is not a catalogue of
// kEntryCount entries with whole columns and sample tables of kSamplesPerRelease samples.
std::optional<CatalogueData> ParseCatalogueText(std::string_view text, std::string& error);

// The catalogue in DIR/catalogue.inc, put in place of the built-in one for the engine's lookups
// (IdentifyRelease, ContentIsRelease, ...) while this object lives.
class CatalogueInUse {
public:
    explicit CatalogueInUse(CatalogueData data);
    ~CatalogueInUse();
    CatalogueInUse(const CatalogueInUse&) = delete;
    CatalogueInUse& operator=(const CatalogueInUse&) = delete;

    const CatalogueData& data() const { return data_; }

private:
    CatalogueData data_;
    std::vector<CatalogueEntry> entries_;
    std::unique_ptr<ReleaseSample[][kSamplesPerRelease]> tables_;
    CatalogueTables view_{};
};

}  // namespace patchkit
