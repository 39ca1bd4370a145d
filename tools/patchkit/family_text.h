#pragma once
// Words and phrases for the sample family's content: string tables, help pages, template text and
// dictionary records. Polish and German come as Windows-1250 bytes, as the product's files hold them.
#include <string>
#include <string_view>

#include "tools/patchkit/family_rng.h"

namespace patchkit {

enum class Tongue { English, Polish, German };

std::string_view Word(Rng& rng, Tongue tongue);
// `words` words separated by blanks, the first capitalised (ASCII letters only).
std::string Phrase(Rng& rng, Tongue tongue, int words);
// A sentence: a phrase of 4..14 words and a full stop.
std::string Sentence(Rng& rng, Tongue tongue);
// An identifier-like name (CamelCase ASCII), such as a function or resource name.
std::string Identifier(Rng& rng);

}  // namespace patchkit
