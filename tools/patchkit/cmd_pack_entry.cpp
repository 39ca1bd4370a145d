// patchkit pack-entry: the pieces of a catalogue entry's current release, named as the catalogue names
// them, from a release archive (ARCHIVE/<entry>/<release>/<file name>, two digits each).
// patchkit entry-pieces: what the build needs to know for that before it runs it; entry-facts: that and
// every other fact of the entry the build needs (the version resource, the RECIPE resource's line), so
// that no build file reads the catalogue source itself.
#include <cstdio>
#include <memory>

#include "engine/catalogue.h"
#include "engine/release_content.h"
#include "tools/patchkit/archive_path.h"
#include "tools/patchkit/catalogue_source.h"
#include "tools/patchkit/catalogue_text.h"
#include "tools/patchkit/command_line.h"
#include "tools/patchkit/commands.h"
#include "tools/patchkit/data_folder.h"
#include "tools/patchkit/file_checks.h"
#include "tools/patchkit/installer_recipe.h"
#include "tools/patchkit/piece_files.h"

namespace patchkit {

namespace {

// The words of an entry command and the catalogue of its data folder, in use while it lives; nullopt
// after a message (usage: `status` 2; an unreadable catalogue: 1).
struct EntryCommand {
    CommandLine line;
    int entry = 0;
    std::unique_ptr<CatalogueInUse> catalogue;
};

std::optional<EntryCommand> StartEntryCommand(const char* name, const Args& args, int& status) {
    std::optional<CommandLine> line = ParseArguments(name, args);
    std::optional<int> entry = line ? EntryArgument(line->words[0]) : std::nullopt;
    if (!entry) {
        status = line ? UsageError(name, EntryFault(line->words[0])) : kUsageError;
        return std::nullopt;
    }
    std::string error;
    std::optional<CatalogueData> data = LoadCatalogue(DataDir(*line), error);
    if (!data) {
        status = Refusal(error);
        return std::nullopt;
    }
    return EntryCommand{*line, *entry, std::make_unique<CatalogueInUse>(std::move(*data))};
}

// "release EE/RR/FILE" (the current release's place in an archive) and one "piece NAME" per piece.
void PrintPieceLines(int entry) {
    std::printf("release %s\n",
                ArchivePath("", entry, EntryCurrentRelease(entry), EntryFileName(entry)).c_str());
    for (int k = 1; k <= kPiecesPerEntry; ++k)
        if (EntryPieceName(entry, k)[0] != '\0') std::printf("piece %s\n", EntryPieceName(entry, k));
}

}  // namespace

int EntryPieces(const Args& args) {
    int status = 0;
    std::optional<EntryCommand> c = StartEntryCommand("entry-pieces", args, status);
    if (!c) return status;
    PrintPieceLines(c->entry);
    return 0;
}

const char* const kEntryFactsDetails =
    "  file-name NAME       the entry's file name\n"
    "  release-name NAME    the release name of the current release\n"
    "  title-pl TEXT        the Polish title, as the body of a C string (octal escapes past ASCII)\n"
    "  title-en TEXT        the English title, likewise\n"
    "  release EE/RR/FILE   where an archive keeps the current release (as entry-pieces says)\n"
    "  piece NAME           one line per piece (as entry-pieces says)\n"
    "  recipe-line LINE     the entry's line in an installer's RECIPE resource\n";

int EntryFacts(const Args& args) {
    int status = 0;
    std::optional<EntryCommand> c = StartEntryCommand("entry-facts", args, status);
    if (!c) return status;
    const CatalogueRow& row = c->catalogue->data().rows[static_cast<std::size_t>(c->entry - 1)];
    std::printf("file-name %s\n", CStringBody(row.fileName).c_str());
    std::printf("release-name %s\n", CStringBody(row.releaseName).c_str());
    std::printf("title-pl %s\n", CStringBody(row.titles[0]).c_str());
    std::printf("title-en %s\n", CStringBody(row.titles[1]).c_str());
    PrintPieceLines(c->entry);
    std::printf("recipe-line %s\n", RecipeEntryLine(FactsOfEntry(c->entry, row)).c_str());
    return 0;
}

int PackEntry(const Args& args) {
    int status = 0;
    std::optional<EntryCommand> c = StartEntryCommand("pack-entry", args, status);
    if (!c) return status;
    const int e = c->entry;
    const int release = EntryCurrentRelease(e);
    const std::string path = ArchivePath(c->line.words[1], e, release, EntryFileName(e));
    std::string error;
    std::optional<std::vector<std::uint8_t>> data =
        ReadFileBytes(path, std::uint64_t{kPiecesPerEntry} * kPieceLimit, error);
    if (!data) return Refusal(error);
    // Pieces that do not unpack to the catalogue's current release would make every replacement fail.
    if (!ContentIsRelease(e, release, *data))
        return Refusal(path + " is not release " + std::to_string(release) + " of entry " +
                       std::to_string(e) + " as the catalogue knows it");
    std::vector<std::string> outputs;
    for (int k = 1; k <= kPiecesPerEntry; ++k)
        if (EntryPieceName(e, k)[0] != '\0') outputs.push_back(c->line.words[2] + "/" + EntryPieceName(e, k));
    if (PiecesFor(data->size()) != outputs.size())
        return Refusal("entry " + std::to_string(e) + " names " + std::to_string(outputs.size()) +
                       " pieces but its current release takes " + std::to_string(PiecesFor(data->size())));
    return PackIntoPieces(path, *data, outputs) ? 0 : 1;
}

}  // namespace patchkit
