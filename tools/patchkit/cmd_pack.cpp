// patchkit pack and unpack: pieces from a file and a file from pieces.
#include <cstdio>
#include <memory>

#include "engine/catalogue.h"
#include "engine/release_content.h"
#include "engine/unpack.h"
#include "tools/patchkit/atomic_write.h"
#include "tools/patchkit/catalogue_text.h"
#include "tools/patchkit/command_line.h"
#include "tools/patchkit/commands.h"
#include "tools/patchkit/data_folder.h"
#include "tools/patchkit/file_checks.h"
#include "tools/patchkit/piece_files.h"

namespace patchkit {

namespace {

// A file of more than two pieces is no release; a packed piece is never larger than what it holds by
// more than its headers, so this bounds a piece file too.
constexpr std::uint64_t kLargestFile = std::uint64_t{kPiecesPerEntry} * kPieceLimit;
// Twice kPieceLimit plus 65536 bytes of room for headers. A piece file larger than this is refused
// when it is read, before any unpacking.
constexpr std::uint64_t kLargestPieceFile = 2 * std::uint64_t{kPieceLimit} + 65536;

}  // namespace

// The file is read first, then exactly as many output names as PiecesFor gives for its size must
// follow. For example, a file that takes two pieces but is given one name is refused, with both
// counts in the message, before anything is written.
int Pack(const Args& words) {
    std::optional<CommandLine> line = ParseArguments("pack", words);
    if (!line) return kUsageError;
    const std::vector<std::string>& args = line->words;
    const std::string& path = args[0];
    std::string error;
    std::optional<std::vector<std::uint8_t>> data = ReadFileBytes(path, kLargestFile, error);
    if (!data) {
        // The read error is extended with the bound, kPiecesPerEntry pieces of kPieceLimit bytes,
        // so a refusal for size states the limit.
        return Refusal(error + " (a file is at most " + std::to_string(kPiecesPerEntry) + " pieces of " +
                       std::to_string(kPieceLimit) + " bytes)");
    }
    // Every word after the input path names one output piece, in order.
    const std::vector<std::string> names(args.begin() + 1, args.end());
    const std::size_t needed = PiecesFor(data->size());
    if (names.size() != needed)
        return Refusal(path + " is " + std::to_string(data->size()) + " bytes and takes " +
                       std::to_string(needed) + (needed == 1 ? " piece" : " pieces") + ", but " +
                       std::to_string(names.size()) + (names.size() == 1 ? " name is" : " names are") +
                       " given");
    // A false result gives exit 1 with no further message here.
    return PackIntoPieces(path, *data, names) ? 0 : 1;
}

// Pieces are joined in the order given. With --entry, the whole must be the entry's current
// release in the data folder's catalogue, and --data without --entry is a usage error.
int Unpack(const Args& args) {
    std::optional<CommandLine> line = ParseArguments("unpack", args);
    if (!line) return kUsageError;
    std::optional<int> entry;
    if (line->Has("--entry") && !(entry = EntryArgument(line->Option("--entry"))))
        return UsageError("unpack", EntryFault(line->Option("--entry")));
    if (line->Has("--data") && !entry) return UsageError("unpack", "--data goes with --entry");
    std::string error;
    const std::string out = line->Option("-o");
    const std::vector<std::string>& pieces = line->words;
    // The overwrite check comes first, and the catalogue loads only if it passed and an entry was
    // given, so one test of `error` below covers both.
    error = OutputOverwritesInput(out, pieces);
    std::unique_ptr<CatalogueInUse> catalogue;
    if (error.empty() && entry) {
        std::optional<CatalogueData> data = LoadCatalogue(DataDir(*line), error);
        // The catalogue stays in use until Unpack returns, which covers the release checks below.
        if (data) catalogue = std::make_unique<CatalogueInUse>(std::move(*data));
    }
    if (!error.empty()) return Refusal(error);
    std::vector<std::uint8_t> content;
    for (const std::string& path : pieces) {
        // Each piece is read under the piece-file bound and unpacked on its own, and its bytes are
        // appended in command-line order.
        std::optional<std::vector<std::uint8_t>> piece = ReadFileBytes(path, kLargestPieceFile, error);
        if (!piece) return Refusal(error);
        PieceResult r = UnpackPiece(*piece);
        if (!r) return Refusal(path + ": " + DescribePieceFailure(r.failure));
        content.insert(content.end(), r.bytes.begin(), r.bytes.end());
    }
    // Pieces in the wrong order, or of another release, unpack fine one by one: only the whole tells.
    if (entry && !ContentIsRelease(*entry, EntryCurrentRelease(*entry), content)) {
        // When the entry's second piece name is empty, only the first is printed, with no comma.
        std::fprintf(
            stderr,
            "patchkit: the pieces make %zu bytes that are not entry %d's current release (release %d, "
            "%d bytes); are they in the order the catalogue names them (%s%s%s)?\n",
            content.size(), *entry, EntryCurrentRelease(*entry),
            ReleaseSize(*entry, EntryCurrentRelease(*entry)), EntryPieceName(*entry, 1),
            EntryPieceName(*entry, 2)[0] ? ", " : "", EntryPieceName(*entry, 2));
        return 1;
    }
    // No output is written unless every piece unpacked and, with --entry, the whole matched.
    if (!WriteFileAtomically(out, content, error)) return Refusal(error);
    return 0;
}

}  // namespace patchkit
