// patchkit text-ids and archive-path: facts of the data folder for scripts, so that no script spells a
// text id's number or an archive's layout of its own.
#include <cstdio>
#include <map>
#include <string>

#include "engine/catalogue.h"
#include "tools/patchkit/archive_path.h"
#include "tools/patchkit/catalogue_text.h"
#include "tools/patchkit/command_line.h"
#include "tools/patchkit/commands.h"
#include "tools/patchkit/data_folder.h"
#include "tools/patchkit/file_checks.h"
#include "tools/patchkit/text_ids_header.h"

namespace patchkit {

namespace {

constexpr std::uint64_t kLargestHeader = 1u << 20;

}  // namespace

int TextIds(const Args& args) {
    std::string error;
    std::optional<CommandLine> line = ParseCommandLine(args, {"--data"}, error);
    if (!line) {
        std::fprintf(stderr, "patchkit text-ids: %s\nusage: patchkit text-ids [--data DIR] [NAME...]\n",
                     error.c_str());
        return kUsageError;
    }
    const std::string path = DataDir(*line) + "/text_ids.h";
    std::optional<std::string> header = ReadFileText(path, kLargestHeader, error);
    std::optional<std::vector<TextIdName>> ids;
    if (header && !(ids = ParseTextIdsHeader(*header, error))) error = path + ": " + error;
    if (!ids) {
        std::fprintf(stderr, "patchkit: %s\n", error.c_str());
        return 1;
    }
    if (line->words.empty()) {
        for (const TextIdName& id : *ids) std::printf("%s %d\n", id.name.c_str(), id.id);
        return 0;
    }
    std::map<std::string, int> byName;
    for (const TextIdName& id : *ids) byName.emplace(id.name, id.id);
    std::string unknown;
    for (const std::string& name : line->words)
        if (byName.count(name) == 0) unknown += (unknown.empty() ? "" : ", ") + name;
    if (!unknown.empty()) {
        std::fprintf(stderr, "patchkit: no text id named %s in %s\n", unknown.c_str(), path.c_str());
        return 1;
    }
    for (const std::string& name : line->words) std::printf("%d\n", byName[name]);
    return 0;
}

int ArchivePathCommand(const Args& args) {
    std::string error;
    std::optional<CommandLine> line = ParseCommandLine(args, {"--data"}, error);
    std::optional<int> entry = line && line->words.size() == 3 ? EntryArgument(line->words[1]) : std::nullopt;
    std::optional<int> release = entry ? ReleaseArgument(line->words[2]) : std::nullopt;
    if (!release) {
        if (!error.empty()) std::fprintf(stderr, "patchkit archive-path: %s\n", error.c_str());
        std::fprintf(stderr,
                     "usage: patchkit archive-path [--data DIR] ARCHIVE ENTRY RELEASE   (ENTRY 1..%d, "
                     "RELEASE 1..%d)\n",
                     kEntryCount, kReleaseCount);
        return kUsageError;
    }
    std::optional<CatalogueData> catalogue = LoadCatalogue(DataDir(*line), error);
    if (!catalogue) {
        std::fprintf(stderr, "patchkit: %s\n", error.c_str());
        return 1;
    }
    const std::string& fileName = catalogue->rows[static_cast<std::size_t>(*entry - 1)].fileName;
    std::printf("%s\n", ArchivePath(line->words[0], *entry, *release, fileName).c_str());
    return 0;
}

}  // namespace patchkit
