// patchkit texts: regenerates the text table's data file and the header naming its ids (beside it)
// from their UTF-8 source.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/patchkit/atomic_write.h"
#include "tools/patchkit/command_line.h"
#include "tools/patchkit/commands.h"
#include "tools/patchkit/file_checks.h"
#include "tools/patchkit/text_table_generator.h"

namespace patchkit {

namespace {

// The most ReadFileText may read of SOURCE: 16 << 20, that is 16777216 bytes.
constexpr std::uint64_t kLargestSource = 16u << 20;

}  // namespace

int Texts(const Args& words) {
    std::optional<CommandLine> line = ParseArguments("texts", words);
    if (!line) return kUsageError;
    const std::vector<std::string>& args = line->words;
    std::string error = OutputOverwritesInput(args[1], {args[0]});
    std::optional<std::string> source;
    if (error.empty()) source = ReadFileText(args[0], kLargestSource, error);
    if (!source) return Refusal(error);
    const GeneratedTextTable table =
        GenerateTextTable(*source, std::filesystem::path(args[0]).filename().string());
    if (!table.error.empty()) return Refusal(args[0] + ": " + table.error);
    // The ids header goes beside OUTPUT: for "out/table.bin" it lands in "out/". An OUTPUT with no
    // folder part has an empty parent, so the header lands in the working directory.
    const std::string idsPath = (std::filesystem::path(args[1]).parent_path() / kTextIdsFileName).string();
    // OUTPUT is written first; if the ids header then fails, the refusal comes with OUTPUT already
    // replaced.
    if (!WriteFileAtomically(args[1], table.output, error) || !WriteFileAtomically(idsPath, table.ids, error))
        return Refusal(error);
    return 0;
}

}  // namespace patchkit
