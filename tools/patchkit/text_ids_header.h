#pragma once
// The names of the installer's text ids as data/text_ids.h declares them (enum class TextId, written
// by `patchkit texts`), read back so that scripts and tests can use names instead of bare numbers.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace patchkit {

struct TextIdName {
    std::string name;
    int id = 0;
};

// The enumerators of `enum class TextId` in the header's text, in ascending id order. nullopt with
// `error` set ("line N: ...") when the header holds no such enum or a line of it is not `Name = N,`.
std::optional<std::vector<TextIdName>> ParseTextIdsHeader(std::string_view header, std::string& error);

}  // namespace patchkit
