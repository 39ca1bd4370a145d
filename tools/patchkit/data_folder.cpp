/*
 * Reads the data folder's catalogue.inc and family.txt and parses them, each failure ending in
 * nullopt with the reason in error. LoadCatalogue handles the catalogue alone. LoadDataFolder
 * reads both texts, parses the family before the catalogue, and accepts them only when
 * CatalogueDisagreement finds nothing.
 */
#include "tools/patchkit/data_folder.h"

#include "tools/patchkit/catalogue_source.h"
#include "tools/patchkit/file_checks.h"

namespace patchkit {

namespace {

// Read limit for each data file: 64 << 20, that is 67108864 bytes.
constexpr std::uint64_t kMaxDataFileBytes = 64u << 20;

}  // namespace

std::optional<CatalogueData> LoadCatalogue(const std::string& dir, std::string& error) {
    const std::string path = dir + "/catalogue.inc";
    std::optional<std::string> text = ReadFileText(path, kMaxDataFileBytes, error);
    if (!text) return std::nullopt;
    std::optional<CatalogueData> data = ParseCatalogueText(*text, error);
    // Only parse errors gain the path in front; a read failure keeps ReadFileText's own message.
    if (!data) error = path + ": " + error;
    return data;
}

std::optional<DataFolder> LoadDataFolder(const std::string& dir, std::string& error) {
    DataFolder d;
    d.familyPath = dir + "/family.txt";
    d.cataloguePath = dir + "/catalogue.inc";
    std::optional<std::string> family = ReadFileText(d.familyPath, kMaxDataFileBytes, error);
    std::optional<std::string> catalogue;
    // catalogue.inc is read only when family.txt was, so one check covers both read failures.
    if (family) catalogue = ReadFileText(d.cataloguePath, kMaxDataFileBytes, error);
    if (!catalogue) return std::nullopt;
    d.familyText = std::move(*family);
    d.catalogueText = std::move(*catalogue);
    std::optional<FamilyDescription> description = ParseFamilyDescription(d.familyText, error);
    if (!description) {
        error = d.familyPath + ": " + error;
        return std::nullopt;
    }
    std::optional<CatalogueData> data = ParseCatalogueText(d.catalogueText, error);
    if (!data) {
        error = d.cataloguePath + ": " + error;
        return std::nullopt;
    }
    d.family = std::move(*description);
    d.catalogue = std::move(*data);
    // Both files parsed but disagree; the message names the two paths and points to scanning the
    // archive again.
    if (std::string fault = CatalogueDisagreement(d.family, d.catalogue); !fault.empty()) {
        error = d.cataloguePath + " is not what " + d.familyPath + " describes (" + fault +
                "); scan the release archive again";
        return std::nullopt;
    }
    return d;
}

}  // namespace patchkit
