#pragma once
// Turns the UTF-8 source of the installer's texts into the text table's data file (every cell as the
// bytes of its column's code page, written as C string literals with the source text beside them)
// and the header that names the ids (enum class TextId).
#include <string>
#include <string_view>

namespace patchkit {

struct GeneratedTextTable {
    std::string output;  // the data file; empty when error is set
    std::string ids;     // the header naming the ids; empty when error is set
    std::string error;   // "line N: what is wrong"
};

// The header's file name, written beside the data file.
inline constexpr std::string_view kTextIdsFileName = "text_ids.h";

// `sourceName` is named in the first line of both outputs.
GeneratedTextTable GenerateTextTable(std::string_view source, std::string_view sourceName);

}  // namespace patchkit
