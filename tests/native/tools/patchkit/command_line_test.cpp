// Every patchkit command reads its words with one parser and reports a wrong command line in one
// format: "patchkit NAME: what is wrong", then its usage line, on stderr, with exit code 2 and nothing
// on stdout.
#include <gtest/gtest.h>

#include "native/support/run_patchkit.h"
#include "tools/patchkit/commands.h"

namespace {

using test_support::Outcome;
using test_support::RunPatchkit;

void ExpectUsageFault(const Outcome& o, const std::string& name, const std::string& fault) {
    const patchkit::Command* c = patchkit::FindCommand(name);
    ASSERT_NE(c, nullptr) << name;
    EXPECT_EQ(o.status, patchkit::kUsageError);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "patchkit " + name + ": " + fault + "\nusage: patchkit " + c->syntax + "\n");
}

TEST(CommandLine, EveryCommandRefusesAnUnknownOptionAlike) {
    for (const patchkit::Command& c : patchkit::Commands()) {
        SCOPED_TRACE(c.name);
        ExpectUsageFault(RunPatchkit({c.name, "--no-such-option", "x"}), c.name,
                         "unknown option --no-such-option");
    }
}

// The faults the parser finds from the command's shape, and the ones a command finds in words that
// parsed (an ENTRY out of range), read the same.
TEST(CommandLine, FaultsNameWhatIsWrong) {
    struct Case {
        std::vector<std::string> args;
        std::string fault;
    };
    const Case cases[] = {
        {{"identify", "--data"}, "--data needs a value"},
        {{"identify", "--data", "a", "--data", "b", "35", "f"}, "--data is given twice"},
        {{"identify", "35"}, "too few arguments"},
        {{"texts", "a", "b", "c"}, "too many arguments"},
        {{"scan", "desc", "archive"}, "-o is missing"},
        {{"identify", "36", "f"}, "ENTRY is a catalogue entry 1..35, not '36'"},
        {{"entry-pieces", "x"}, "ENTRY is a catalogue entry 1..35, not 'x'"},
        {{"archive-path", "a", "35", "0"}, "RELEASE is 1..11, not '0'"},
        {{"unpack", "--data", "d", "p", "-o", "out"}, "--data goes with --entry"},
        {{"release", "move", "35"}, "the action is add, replace or remove, not 'move'"},
        {{"release", "remove", "--name", "5.0", "35"},
         "remove takes no --name (the archive recorded the name of the release before)"},
        {{"dictgen", "a", "b", "--lines", "many"}, "--lines takes a whole number, not 'many'"},
        {{"dictrecord", "a", "b", "--name", "N", "--resource", "R", "--products", "12,300", "-o", "x"},
         "--products takes AppIds 0..255, separated by commas"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.fault);
        ExpectUsageFault(RunPatchkit(c.args), c.args[0], c.fault);
    }
}

}  // namespace
