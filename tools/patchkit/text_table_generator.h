#pragma once
// Turns the UTF-8 source of the installer's texts into the text table's data file: every cell as the
// bytes of its column's code page, written as C string literals with the source text beside them.
#include <string>
#include <string_view>

namespace patchkit {

struct GeneratedTextTable {
    std::string output;  // the data file; empty when error is set
    std::string error;   // "line N: what is wrong"
};

// `sourceName` is named in the data file's first line.
GeneratedTextTable GenerateTextTable(std::string_view source, std::string_view sourceName);

}  // namespace patchkit
