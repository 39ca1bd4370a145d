#pragma once
// The patchkit commands. Each takes the words after its name, reads them with the one parser
// (command_line.h) and returns the exit code: 0 done, 1 refused or failed, kUsageError for words that
// do not fit the command.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace patchkit {

using Args = std::vector<std::string>;
inline constexpr int kUsageError = 2;

struct Command {
    const char* name;
    const char* syntax;   // the words after `patchkit`, as usage lines show them
    const char* summary;  // what it does, for `patchkit help` (more lines after a newline)
    int (*run)(const Args& args);
    // The shape the one parser (command_line.h) checks: options that take a value, the ones of them
    // the command cannot do without, and how many positional words.
    std::vector<std::string> options = {};
    std::vector<std::string> required = {};
    std::size_t minWords = 0;
    std::size_t maxWords = SIZE_MAX;
    const char* details = nullptr;  // more for `patchkit NAME --help`
};

// All commands, in the order `patchkit help` lists them.
const std::vector<Command>& Commands();
// The command of that name, or nullptr.
const Command* FindCommand(std::string_view name);

int Crc(const Args& args);
int Identify(const Args& args);
int Pack(const Args& args);
int Unpack(const Args& args);
int PackEntry(const Args& args);
int EntryPieces(const Args& args);
int EntryFacts(const Args& args);
int Family(const Args& args);
int Scan(const Args& args);
int Texts(const Args& args);
int DictGen(const Args& args);
int DictDiff(const Args& args);
int DictApply(const Args& args);
int DictRecord(const Args& args);
int Release(const Args& args);
extern const char* const kReleaseDetails;
extern const char* const kEntryFactsDetails;
int TextIds(const Args& args);
int ArchivePathCommand(const Args& args);

// ENTRY as a command line gives it: 1..kEntryCount, nothing else.
std::optional<int> EntryArgument(const std::string& text);
// RELEASE likewise: 1..kReleaseCount.
std::optional<int> ReleaseArgument(const std::string& text);
// The usage fault of an ENTRY word that EntryArgument refuses.
std::string EntryFault(const std::string& text);
int Inspect(const Args& args);

}  // namespace patchkit
