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

// The most ReadFileText may read of DIR/text_ids.h: 1 << 20, that is 1048576 bytes.
constexpr std::uint64_t kLargestHeader = 1u << 20;

}  // namespace

// With no NAME words, every id is printed as "NAME NUMBER" in the header's order. With NAMEs, each
// number goes on its own line in the order asked, and one unknown name refuses the whole run
// before anything is printed. A read failure keeps ReadFileText's message; a parse failure gains
// the path in front.
int TextIds(const Args& args) {
    std::optional<CommandLine> line = ParseArguments("text-ids", args);
    if (!line) return kUsageError;
    std::string error;
    const std::string path = DataDir(*line) + "/text_ids.h";
    std::optional<std::string> header = ReadFileText(path, kLargestHeader, error);
    std::optional<std::vector<TextIdName>> ids;
    if (header && !(ids = ParseTextIdsHeader(*header, error))) error = path + ": " + error;
    if (!ids) return Refusal(error);
    if (line->words.empty()) {
        for (const TextIdName& id : *ids) std::printf("%s %d\n", id.name.c_str(), id.id);
        return 0;
    }
    // emplace keeps the first number when the header names an id twice.
    std::map<std::string, int> byName;
    for (const TextIdName& id : *ids) byName.emplace(id.name, id.id);
    std::string unknown;
    for (const std::string& name : line->words)
        if (byName.count(name) == 0) unknown += (unknown.empty() ? "" : ", ") + name;
    if (!unknown.empty()) return Refusal("no text id named " + unknown + " in " + path);
    // Every name is known by now, so operator[] only finds and never inserts.
    for (const std::string& name : line->words) std::printf("%d\n", byName[name]);
    return 0;
}

int ArchivePathCommand(const Args& args) {
    std::optional<CommandLine> line = ParseArguments("archive-path", args);
    if (!line) return kUsageError;
    std::optional<int> entry = EntryArgument(line->words[1]);
    if (!entry) return UsageError("archive-path", EntryFault(line->words[1]));
    std::optional<int> release = ReleaseArgument(line->words[2]);
    if (!release)
        return UsageError("archive-path", "RELEASE is 1.." + std::to_string(kReleaseCount) + ", not '" +
                                              line->words[2] + "'");
    std::string error;
    std::optional<CatalogueData> catalogue = LoadCatalogue(DataDir(*line), error);
    if (!catalogue) return Refusal(error);
    // ENTRY is 1-based and the rows are 0-based: entry 3 reads rows[2].
    const std::string& fileName = catalogue->rows[static_cast<std::size_t>(*entry - 1)].fileName;
    // The archive word is used as given; the usage text gives the shape, e.g. ARCHIVE/03/07/FILE
    // for entry 3, release 7.
    std::printf("%s\n", ArchivePath(line->words[0], *entry, *release, fileName).c_str());
    return 0;
}

}  // namespace patchkit
