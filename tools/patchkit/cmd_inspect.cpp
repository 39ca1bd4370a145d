// patchkit inspect: what an installer carries, read from the file without running it: its PE
// headers, version resource, the recipe it was built from (the RECIPE resource), the pieces, and for
// each file of its set the releases it recognises and the one it writes, checked by unpacking the
// pieces. Lines are "key: value" so that scripts can read them. Exit 1, with the reason on stderr,
// for a file that is not a sound PE image or not an installer of this family, and for pieces that do
// not unpack to the release the installer claims to write.
// With --data DIR, each file of the set is also compared with the family description there
// (DIR/family.txt): an installer built before a release was added, or from another catalogue, exits 1.
#include <cinttypes>
#include <cstdio>
#include <string>

#include "engine/crc32.h"
#include "engine/unpack.h"
#include "tools/patchkit/command_line.h"
#include "tools/patchkit/commands.h"
#include "tools/patchkit/family_description.h"
#include "tools/patchkit/installer_recipe.h"
#include "tools/patchkit/pe_image.h"
#include "tools/patchkit/piece_files.h"

namespace patchkit {

namespace {

int Refuse(const std::string& path, const std::string& reason) { return Refusal(path + ": " + reason); }

const char* OnOff(bool flag) { return flag ? "on" : "off"; }

std::string Hex(const std::string& bytes) {
    std::string out;
    char two[3];
    for (unsigned char c : bytes) {
        std::snprintf(two, sizeof two, "%02X", c);
        out += two;
    }
    return out;
}

std::string Hex32(std::uint32_t value) {
    char text[9];
    std::snprintf(text, sizeof text, "%08" PRIX32, value);
    return text;
}

std::string Joined(const std::vector<int>& numbers) {
    std::string out;
    for (int n : numbers) out += (out.empty() ? "" : " ") + std::to_string(n);
    return out;
}

const char* MachineName(std::uint16_t machine) {
    switch (machine) {
        case 0x14C: return "i386";
        case 0x8664: return "x86-64";
        case 0xAA64: return "arm64";
        default: return "other";
    }
}

void PrintVersion(const PeImage& image) {
    const PeResource* version = nullptr;
    for (const PeResource& r : image.resources)
        if (r.type.number == kResourceTypeVersion) version = &r;
    if (!version) {
        std::printf("version resource: none\n");
        return;
    }
    VersionReadResult read = ReadVersionInfo(version->data);
    if (!read.info) {
        std::printf("version resource: unreadable (%s)\n", read.error.c_str());
        return;
    }
    const std::uint16_t* f = read.info->fileVersion;
    std::printf("file version numbers: %u.%u.%u.%u\n", f[0], f[1], f[2], f[3]);
    for (const char* key :
         {"FileVersion", "ProductVersion", "ProductName", "FileDescription", "OriginalFilename"}) {
        auto it = read.info->strings.find(key);
        if (it != read.info->strings.end()) std::printf("%s: %s\n", key, it->second.c_str());
    }
}

// Unpacks the entry's pieces; true when they make a file of `size` bytes and CRC-32 `crc`.
bool WritesRelease(const PeImage& image, const RecipeEntryFacts& facts, std::string& problem,
                   std::uint64_t& size, std::uint32_t& crc) {
    size = 0;
    crc = 0;
    for (const std::string& name : facts.pieces) {
        const PeResource* piece = FindResource(image, {kResourceTypeRcData, {}}, {std::nullopt, name});
        if (!piece) {
            problem = "piece " + name + " is missing";
            return false;
        }
        PieceResult unpacked = UnpackPiece(piece->data);
        if (!unpacked) {
            problem = "piece " + name + " does not unpack: " + DescribePieceFailure(unpacked.failure);
            return false;
        }
        size += unpacked.bytes.size();
        crc = Crc32Update(crc, unpacked.bytes.data(), unpacked.bytes.size());
    }
    return true;
}

// What DIR/family.txt says of the file, where it differs from what the installer carries; "" when
// they agree.
std::string DifferenceFromDescription(const RecipeEntryFacts& facts, const FamilyDescription& family) {
    if (facts.entry < 1 || facts.entry > static_cast<int>(family.entries.size()))
        return "it has no such entry";
    const FamilyEntry& described = family.entries[static_cast<std::size_t>(facts.entry - 1)];
    std::vector<int> releases;
    for (int r = 1; r <= kReleaseCount; ++r)
        if (described.Knows(r)) releases.push_back(r);
    const int current = described.CurrentRelease();
    if (described.fileName == facts.fileName && releases == facts.releases &&
        current == facts.currentRelease &&
        (!facts.size || *facts.size == static_cast<std::uint32_t>(described.sizes[current - 1])))
        return {};
    return "it describes " + described.fileName + " with releases " + Joined(releases) + ", writing " +
           std::to_string(current) + " (" + std::to_string(described.sizes[current - 1]) + " bytes)";
}

// The RECIPE resource read back; nullopt with `reason` set when the image carries none or an unreadable one.
std::optional<InstallerRecipe> RecipeOf(const PeImage& image, std::string& reason) {
    const PeResource* resource =
        FindResource(image, {kResourceTypeRcData, {}}, {std::nullopt, kRecipeResourceName});
    if (!resource) {
        reason = "a PE file, but not an installer of this family: it carries no RECIPE resource";
        return std::nullopt;
    }
    RecipeParseResult parsed = ParseInstallerRecipe(
        std::string_view(reinterpret_cast<const char*>(resource->data.data()), resource->data.size()));
    reason = parsed.error;
    return parsed.recipe;
}

void PrintImage(const std::string& path, std::size_t size, const PeImage& image) {
    std::printf("installer: %s\n", path.c_str());
    std::printf("size: %zu bytes\n", size);
    std::printf("format: %s, %s, %s\n", image.pe32Plus ? "PE32+" : "PE32", MachineName(image.machine),
                image.subsystem == 2   ? "GUI"
                : image.subsystem == 3 ? "console"
                                       : "other subsystem");
    if (image.symbolCount == 0 && image.symbolTableOffset == 0)
        std::printf("symbols: none\n");
    else
        std::printf("symbols: %" PRIu32 "\n", image.symbolCount);
    PrintVersion(image);
}

void PrintRecipe(const InstallerRecipe& recipe, const PeImage& image) {
    std::printf("recipe: %s\n", recipe.name.c_str());
    std::printf("AppId: %" PRId32 "\n", recipe.appId);
    std::printf("patch kind: %" PRId32 "\n", recipe.patchKind);
    std::printf("file set: %s\n", Joined(recipe.fileSet).c_str());
    std::printf("product entry: %d\n", recipe.productEntry);
    std::printf("RunDictionaryStep: %s\n", OnOff(recipe.runDictionaryStep));
    std::printf("ShowSpecialEdition: %s\n", OnOff(recipe.showSpecialEdition));
    std::printf("SpecialEditionText: %s\n", Hex(recipe.specialEditionText).c_str());
    std::printf("PreferProductLanguage: %s\n", OnOff(recipe.preferProductLanguage));
    for (const PeResource& r : image.resources)
        if (r.type.number == kResourceTypeRcData && r.name.ToString() != kRecipeResourceName)
            std::printf("rcdata: %s %zu bytes\n", r.name.ToString().c_str(), r.data.size());
}

// One file of the set: its line, checked by unpacking its pieces and, with a family description,
// against what that describes. 0, or 1 after a refusal naming the file.
int CheckFile(const std::string& path, const PeImage& image, const RecipeEntryFacts& facts,
              const FamilyDescription* family, const std::string& dataDir) {
    const int entry = facts.entry;
    int status = 0;
    std::string problem;
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
    bool unpacked = WritesRelease(image, facts, problem, size, crc);
    if (unpacked && ((facts.size && *facts.size != size) || (facts.crc && *facts.crc != crc))) {
        problem = "its pieces unpack to " + std::to_string(size) + " bytes, CRC-32 " + Hex32(crc) +
                  ", not to the release the catalogue describes";
        unpacked = false;
    }
    std::printf("file %d: %s recognises %s writes %d (%s)\n", entry, facts.fileName.c_str(),
                Joined(facts.releases).c_str(), facts.currentRelease,
                unpacked ? (std::to_string(size) + " bytes, CRC-32 " + Hex32(crc)).c_str() : problem.c_str());
    if (!unpacked) status = Refuse(path, "file " + std::to_string(entry) + ": " + problem);
    if (family) {
        const std::string difference = DifferenceFromDescription(facts, *family);
        std::printf("file %d in %s/family.txt: %s\n", entry, dataDir.c_str(),
                    difference.empty() ? "the same" : ("DIFFERENT: " + difference).c_str());
        if (!difference.empty())
            status = Refuse(path, "file " + std::to_string(entry) + " is not what " + dataDir +
                                      "/family.txt describes: " + difference);
    }
    return status;
}

}  // namespace

int Inspect(const Args& args) {
    std::optional<CommandLine> line = ParseArguments("inspect", args);
    if (!line) return kUsageError;
    const std::string& path = line->words[0];
    const std::string dataDir = line->Option("--data");
    std::optional<FamilyDescription> family;
    std::string error;
    if (line->Has("--data") && !(family = LoadFamilyDescription(dataDir + "/family.txt", error)))
        return Refusal(error);
    std::optional<std::vector<std::uint8_t>> file = ReadWholeFile(path);
    if (!file) return Refuse(path, "cannot read the file");
    PeReadResult read = ReadPeImage(*file);
    if (!read.image) return Refuse(path, read.error);
    std::optional<InstallerRecipe> recipe = RecipeOf(*read.image, error);
    if (!recipe) return Refuse(path, error);

    PrintImage(path, file->size(), *read.image);
    PrintRecipe(*recipe, *read.image);
    int status = 0;
    for (int entry : recipe->fileSet) {
        const RecipeEntryFacts* facts = nullptr;
        for (const RecipeEntryFacts& f : recipe->entries)
            if (f.entry == entry) facts = &f;
        if (!facts) {
            std::printf("file %d: UNDESCRIBED\n", entry);
            status = Refuse(path, "the recipe resource does not describe entry " + std::to_string(entry));
            continue;
        }
        if (CheckFile(path, *read.image, *facts, family ? &*family : nullptr, dataDir) != 0) status = 1;
    }
    return status;
}

}  // namespace patchkit
