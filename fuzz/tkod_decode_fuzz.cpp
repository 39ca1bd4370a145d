// TKod::Decode on arbitrary input never crashes, never reads past the text and never grows it;
// Encode then Decode gives back the text. Input: byte 0 picks the AppId (-1..14), byte 1 the scheme
// flag and the mode (0..7), the rest is the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/guarded_copy.h"
#include "host/tkod.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::int32_t appId = data[0] % 16 - 1;
    const bool newScheme = (data[1] & 1) != 0;
    const int mode = (data[1] >> 1) % 8;
    const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);

    if (TKod::Decode(fuzz::GuardedCopy::TextOf(text.data(), text.size()), appId, newScheme, mode).size() >
        text.size())
        std::abort();
    const std::string encoded =
        TKod::Encode(fuzz::GuardedCopy::TextOf(text.data(), text.size()), appId, newScheme, mode);
    if (TKod::Decode(fuzz::GuardedCopy::TextOf(encoded.data(), encoded.size()), appId, newScheme, mode) !=
        text)
        std::abort();
    return 0;
}
