#pragma once
// Letter case in paths, as Windows file systems ignore it: one character to one character, without
// the locale (no Turkish dotted I, no German sharp s to "ss"). Paths are UTF-8 here; the folding
// covers Latin-1, Latin Extended-A, Greek and Cyrillic, which is what names of people, folders and
// languages the family serves are written in. Other characters compare as they are.
#include <string>
#include <string_view>

// The character that stands for `c` and every other case form of it (its lower-case form).
char32_t FoldCase(char32_t c);

// Whether two UTF-8 paths name the same thing apart from letter case. Bytes that are no UTF-8 must
// match exactly.
bool SamePathIgnoringCase(std::string_view a, std::string_view b);
