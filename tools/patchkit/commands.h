#pragma once
// The patchkit commands. Each takes the words after its name and returns the exit code; usage
// errors print a line on stderr and return kUsageError.
#include <optional>
#include <string>
#include <vector>

namespace patchkit {

using Args = std::vector<std::string>;
inline constexpr int kUsageError = 2;

struct Command {
    const char* name;
    const char* usage;
    int (*run)(const Args& args);
    const char* details = nullptr;  // more for `patchkit NAME --help`, when the usage line is not enough
};

// All commands, in the order `patchkit help` lists them.
const std::vector<Command>& Commands();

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
int Inspect(const Args& args);

}  // namespace patchkit
