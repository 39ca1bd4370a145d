#pragma once
// A minimal line diff (Myers' O(ND) algorithm, linear-space variant) and the DOD/USUN script that
// turns the old lines into the new ones.
#include <string>
#include <string_view>
#include <vector>

namespace patchkit {

struct LineEdit {
    std::vector<char> deleted;   // per old line: not part of the common subsequence
    std::vector<char> inserted;  // per new line: not part of the common subsequence
};

// A shortest edit: as few deleted plus inserted lines as any edit has.
LineEdit MinimalLineEdit(const std::vector<std::string_view>& oldLines,
                         const std::vector<std::string_view>& newLines);

// The script, CR LF after every entry: "USUN", n for each deleted old line and "DOD", n, text for
// each inserted new line, n counting the output lines written before it (so the line numbers are
// those of the new file and never decrease). The caller makes sure no inserted line holds a zero
// byte, CR or LF.
std::string MakeLineScript(const std::vector<std::string_view>& oldLines,
                           const std::vector<std::string_view>& newLines);

}  // namespace patchkit
