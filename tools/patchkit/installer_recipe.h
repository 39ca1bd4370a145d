#pragma once
// The recipe an installer was built from, as the build stores it in the installer: an RT_RCDATA
// resource named RECIPE holding ASCII lines "KEY VALUE..." (written by app/installer.cmake, which asks
// `patchkit entry-facts` for each entry line). The installer itself never reads it; it is there so that
// a built file can be inspected.
//   recipe NAME | app-id N | patch-kind N | file-set E... | product-entry E
//   run-dictionary-step 0|1 | show-special-edition 0|1 | prefer-product-language 0|1
//   special-edition-text HEX            (the scrambled bytes, two hex digits each)
//   entry E FILENAME current R size N [crc HEX] releases R... pieces NAME...   (one per file of the set)
// Unknown keys are skipped, so that a newer build's file still reads.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/patchkit/catalogue_text.h"

namespace patchkit {

inline constexpr const char* kRecipeResourceName = "RECIPE";

struct RecipeEntryFacts {
    int entry = 0;
    std::string fileName;
    int currentRelease = 0;
    std::optional<std::uint32_t> size;  // of the current release
    std::optional<std::uint32_t> crc;   // of the current release, where the catalogue knows one
    std::vector<int> releases;          // every known release, ascending, the current one included
    std::vector<std::string> pieces;
};

struct InstallerRecipe {
    std::string name;
    std::int32_t appId = 0;
    std::int32_t patchKind = 0;
    std::vector<int> fileSet;
    int productEntry = 0;
    bool runDictionaryStep = false;
    bool showSpecialEdition = false;
    bool preferProductLanguage = false;
    std::string specialEditionText;
    std::vector<RecipeEntryFacts> entries;
};

struct RecipeParseResult {
    std::optional<InstallerRecipe> recipe;
    std::string error;
};
RecipeParseResult ParseInstallerRecipe(std::string_view text);

// What the catalogue says of entry `entry` (its row), as an installer's recipe carries it: the CRC-32
// only for entries recognised by CRC (kFirstCrcEntry and after).
RecipeEntryFacts FactsOfEntry(int entry, const CatalogueRow& row);
// The facts as one "entry ..." line of the recipe resource, without its line end; ParseInstallerRecipe
// reads it back.
std::string RecipeEntryLine(const RecipeEntryFacts& facts);

}  // namespace patchkit
