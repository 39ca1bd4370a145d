/*
 * Splits a command's words into positional words and option/value pairs, checked against that
 * command's row in the command table. ParseArguments finds the row and lets Fault fill a
 * CommandLine. It prints any fault through UsageError, so every usage fault has one format.
 * Refusal and DataDir serve the commands after parsing.
 */
#include "tools/patchkit/command_line.h"

#include <algorithm>
#include <cstdio>

namespace patchkit {

namespace {

// The words against the shape; "" when they fit, else what is wrong.
std::string Fault(const Command& c, const Args& args, CommandLine& line) {
    bool positionalOnly = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Anything shorter than two characters or not starting with '-' is a word, so "-" and "x"
        // are positional.
        if (positionalOnly || a.size() < 2 || a[0] != '-') {
            line.words.push_back(a);
            continue;
        }
        if (a == "--") {
            positionalOnly = true;
            continue;
        }
        if (std::find(c.options.begin(), c.options.end(), a) == c.options.end()) return "unknown option " + a;
        // The next word is taken as the value whatever it looks like: "--name --data" sets --name
        // to "--data".
        if (i + 1 >= args.size()) return a + " needs a value";
        if (!line.options.emplace(a, args[i + 1]).second) return a + " is given twice";
        ++i;
    }
    // Required options and word counts are checked only after every word was read.
    for (const std::string& needed : c.required)
        if (!line.Has(needed)) return needed + " is missing";
    if (line.words.size() < c.minWords) return "too few arguments";
    if (line.words.size() > c.maxWords) return "too many arguments";
    return "";
}

}  // namespace

std::optional<CommandLine> ParseArguments(const char* name, const Args& args) {
    const Command* c = FindCommand(name);
    CommandLine line;
    const std::string fault = c ? Fault(*c, args, line) : std::string("no such command");
    if (fault.empty()) return line;
    UsageError(name, fault);
    return std::nullopt;
}

int UsageError(const char* name, const std::string& fault) {
    const Command* c = FindCommand(name);
    std::fprintf(stderr, "patchkit %s: %s\nusage: patchkit %s\n", name, fault.c_str(), c ? c->syntax : name);
    return kUsageError;
}

int Refusal(const std::string& message) {
    std::fprintf(stderr, "patchkit: %s\n", message.c_str());
    return 1;
}

std::string DataDir(const CommandLine& line) { return line.Option("--data", kDefaultDataDir); }

}  // namespace patchkit
