#pragma once
// The one way a patchkit command reads its words: positional words and `--option VALUE` pairs in any
// order, checked against the command's shape in the command table (its options, the ones it needs,
// how many words), with one format for every fault:
//   patchkit NAME: what is wrong
//   usage: patchkit NAME ...
// on stderr, and exit code kUsageError. A lone "-" and every word after "--" are positional.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/patchkit/commands.h"

namespace patchkit {

struct CommandLine {
    std::vector<std::string> words;
    std::map<std::string, std::string> options;

    std::string Option(const std::string& name, const std::string& otherwise = "") const {
        auto it = options.find(name);
        return it == options.end() ? otherwise : it->second;
    }
    bool Has(const std::string& name) const { return options.count(name) != 0; }
};

// The words of command `name` (a name in Commands()); nullopt after printing the fault and the usage.
std::optional<CommandLine> ParseArguments(const char* name, const Args& args);

// A fault in words that parsed (an ENTRY out of range, options that do not go together), printed in
// the same format; returns kUsageError.
int UsageError(const char* name, const std::string& fault);

// A refusal or failure: "patchkit: MESSAGE" on stderr; returns 1.
int Refusal(const std::string& message);

// The folder holding family.txt and catalogue.inc, from --data (default: ./data, the repository's).
inline constexpr const char* kDefaultDataDir = "data";
std::string DataDir(const CommandLine& line);

}  // namespace patchkit
