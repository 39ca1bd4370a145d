#pragma once
// TKod: the reversible byte scrambler of the family's registry values (and of the special-edition
// label text). Stateless; the keys are the family's build-time data (data/tkod_keys.inc).
//
// The variant follows from the selectors, identically in both directions:
//   AppId 1..3                                    additive: each byte >= 30 shifted by a key byte
//   AppId 4..13, new scheme, or AppId 12/13 mode 5 XOR with three reserved classes (0..32, 126..190,
//                                                 191..255, each with its marker byte) escaped
//   AppId 4..13 otherwise                         XOR with one reserved class (0..32) escaped
//   any other AppId, or mode outside 1..6         the text unchanged
// An empty text stays empty. A text that a variant cannot decode (input no encoder produces) is
// returned unchanged.
#include <cstdint>
#include <string>
#include <string_view>

class TKod {
public:
    static std::string Encode(std::string_view text, std::int32_t appId, bool newScheme, int mode);
    static std::string Decode(std::string_view text, std::int32_t appId, bool newScheme, int mode);
};

// The modes the installer scrambles with.
inline constexpr int kRegistryMode = 5;        // registry value names and values
inline constexpr int kSpecialEditionMode = 6;  // the special-edition label text
