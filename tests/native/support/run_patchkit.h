#pragma once
// Runs the real patchkit binary, as a maintainer or a build script does, and keeps what it said.
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "native/support/scratch_folder.h"
#include "native/support/test_files.h"

namespace test_support {

struct Outcome {
    int status = -1;  // the exit code; -1 when it did not exit normally (a crash, an abort)
    std::string out, err;
};

inline std::string Quoted(const std::string& word) {
    std::string q = "'";
    for (char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline std::string PatchkitPath() { return std::string(PATCHER_BINARY_DIR) + "/tools/patchkit/patchkit"; }

// `prefix` goes before the binary on the command line (setpriv ... to run it as another user).
inline Outcome RunPatchkit(const std::vector<std::string>& args, const std::string& prefix = "") {
    static int runs = 0;
    test_support::ScratchFolder scratch;
    const std::string out = scratch / "out", err = scratch / ("err" + std::to_string(++runs));
    std::string command = prefix + " " + Quoted(PatchkitPath());
    for (const std::string& a : args) command += " " + Quoted(a);
    command += " >" + Quoted(out) + " 2>" + Quoted(err) + " </dev/null";
    const int raw = std::system(command.c_str());
    Outcome o;
    if (raw != -1 && WIFEXITED(raw)) o.status = WEXITSTATUS(raw);
    o.out = test_support::Read(out);
    o.err = test_support::Read(err);
    return o;
}

}  // namespace test_support
