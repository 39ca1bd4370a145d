#pragma once
// The one way patchkit writes an output file: the whole content goes to a new temporary file beside
// the target, is flushed to the disk, and then takes the target's place in one rename. A failure at any
// step leaves the target as it was (missing or with its old content) and removes the temporary.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace patchkit {

// False with `error` set ("cannot write PATH: reason") on failure.
bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error);
bool WriteFileAtomically(const std::string& path, std::string_view text, std::string& error);

}  // namespace patchkit
