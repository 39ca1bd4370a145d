#include "tools/patchkit/command_line.h"

#include <algorithm>

namespace patchkit {

std::optional<CommandLine> ParseCommandLine(const Args& args, const std::vector<std::string>& valued,
                                            std::string& error) {
    CommandLine line;
    bool positionalOnly = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (positionalOnly || a.size() < 2 || a[0] != '-') {
            line.words.push_back(a);
            continue;
        }
        if (a == "--") {
            positionalOnly = true;
            continue;
        }
        if (std::find(valued.begin(), valued.end(), a) == valued.end()) {
            error = "unknown option " + a;
            return std::nullopt;
        }
        if (i + 1 >= args.size()) {
            error = a + " needs a value";
            return std::nullopt;
        }
        if (!line.options.emplace(a, args[i + 1]).second) {
            error = a + " is given twice";
            return std::nullopt;
        }
        ++i;
    }
    return line;
}

std::string DataDir(const CommandLine& line) { return line.Option("--data", kDefaultDataDir); }

}  // namespace patchkit
