#pragma once
// Edits the text of a family description in place, keeping its comments and layout: the lines of one
// entry that a new, replaced or removed release changes.
#include <optional>
#include <string>
#include <string_view>

#include "tools/patchkit/family_description.h"

namespace patchkit {

// The text with entry `edited.index`'s `name`, `pieces` and `sizes` lines set from `edited`; nullopt
// with `error` set when the text has no such entry block or the result does not parse back to a
// description holding `edited`.
std::optional<std::string> WithEntryLines(std::string_view text, const FamilyEntry& edited,
                                          std::string& error);

}  // namespace patchkit
