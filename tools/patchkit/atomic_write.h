#pragma once
// The one way patchkit writes an output file: the whole content goes to a new temporary file beside
// the target, is flushed to the disk, and then takes the target's place in one rename. A failure at any
// step leaves the target as it was (missing or with its old content) and removes the temporary.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace patchkit {

// False with `error` set ("cannot write PATH: reason") on failure.
bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error);
bool WriteFileAtomically(const std::string& path, std::string_view text, std::string& error);

// The same for a command: false after "patchkit: cannot write PATH: reason" on stderr.
bool WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes);
bool WriteWholeFile(const std::string& path, std::string_view text);

// The writer's first steps alone, for changes that replace several files together
// (file_transaction.h): a new temporary beside `path` holding `bytes`, flushed and closed. Its path, or
// nullopt with `error` set and no temporary left.
std::optional<std::string> WriteTemporaryBeside(const std::string& path, std::span<const std::uint8_t> bytes,
                                                std::string& error);

}  // namespace patchkit
