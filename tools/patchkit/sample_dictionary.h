#pragma once
// The sample family's text dictionary: a German-Polish word list in 8-bit text (Polish letters in
// code page 1250), CR LF throughout, in an old and a new release that differ by a chosen number of
// script groups. The same bytes on every compiler and platform for the same options.
#include <cstddef>
#include <cstdint>
#include <string>

namespace patchkit {

struct SampleDictionaryOptions {
    std::uint64_t seed = 1;
    std::size_t lines = 0;   // lines of the old release; 0: as many as `bytes` needs
    std::size_t bytes = 0;   // approximate size of the old release when `lines` is 0
    std::size_t groups = 0;  // DOD/USUN groups of a minimal script from old to new
};

struct SampleDictionaries {
    std::string oldText;
    std::string newText;
};

// The first line (a header naming the release) always changes when groups >= 2, and the last
// line too when groups >= 4; the rest are changed, inserted and deleted lines spread over the file.
SampleDictionaries MakeSampleDictionaries(const SampleDictionaryOptions& options);

}  // namespace patchkit
