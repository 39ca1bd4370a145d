#pragma once
// Edits the text of a family description in place, keeping its comments and layout: the lines of one
// entry that a new, replaced or removed release changes.
#include <optional>
#include <string>
#include <string_view>

#include "tools/patchkit/family_description.h"

namespace patchkit {

// The text with entry `edited.index`'s `name`, `pieces` and `sizes` lines set from `edited`, every other
// line as it was; nullopt with `error` set unless that entry's block has exactly one line of each. The
// text is not parsed again: `edited` is checked as data (DescriptionFault) before it is written.
std::optional<std::string> WithEntryLines(std::string_view text, const FamilyEntry& edited,
                                          std::string& error);

}  // namespace patchkit
