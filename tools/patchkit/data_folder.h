#pragma once
// The data folder a command works on (--data): the family description and the catalogue source,
// read at run time and checked against each other.
#include <optional>
#include <string>

#include "tools/patchkit/catalogue_text.h"
#include "tools/patchkit/family_description.h"

namespace patchkit {

struct DataFolder {
    std::string familyPath, cataloguePath;
    std::string familyText, catalogueText;
    FamilyDescription family;
    CatalogueData catalogue;
};

// Reads DIR/family.txt and DIR/catalogue.inc; nullopt with `error` set when either cannot be read or
// parsed, or when they disagree (the catalogue is not the description's).
std::optional<DataFolder> LoadDataFolder(const std::string& dir, std::string& error);

// DIR/catalogue.inc alone, for the commands that only look things up in the catalogue.
std::optional<CatalogueData> LoadCatalogue(const std::string& dir, std::string& error);

}  // namespace patchkit
