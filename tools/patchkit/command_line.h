#pragma once
// The words of one patchkit command: positional words and `--option VALUE` pairs, in any order.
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

// nullopt with `error` set on an option not in `valued`, one without its value, or one given twice.
// A lone "-" and words after "--" are positional.
std::optional<CommandLine> ParseCommandLine(const Args& args, const std::vector<std::string>& valued,
                                            std::string& error);

// The folder holding family.txt and catalogue.inc, from --data (default: ./data, the repository's).
inline constexpr const char* kDefaultDataDir = "data";
std::string DataDir(const CommandLine& line);

}  // namespace patchkit
