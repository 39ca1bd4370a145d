#pragma once
// How patchkit reads its inputs and checks its outputs before it does any long work: whole-file reads
// that say why they failed and refuse a file larger than the command can take before reading a byte,
// the same-file test by identity, and whether an output can be created where it is asked for.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace patchkit {

// "" when `path` is a file this process can open for reading and at most `limit` bytes long; else
// "cannot read PATH: reason". Nothing is read.
std::string InputFault(const std::string& path, std::uint64_t limit);

// The whole file, or nullopt with `error` set to "cannot read PATH: reason" (missing, a directory, no
// permission, or larger than `limit` bytes, which is checked before anything is read).
std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path, std::uint64_t limit,
                                                       std::string& error);
std::optional<std::string> ReadFileText(const std::string& path, std::uint64_t limit, std::string& error);

// Whether both paths name one existing file (the same device and inode: hard links and different
// spellings of one path count).
bool SameFile(const std::string& a, const std::string& b);

// "" when `output` is none of `inputs`; else a message naming both.
std::string OutputOverwritesInput(const std::string& output, const std::vector<std::string>& inputs);

// "" when a file can be created at `output`: its folder exists and is writable, and it is not itself a
// folder. Else a message saying why not.
std::string OutputPlaceFault(const std::string& output);

// Larger than any input a patchkit command reads whole (a release file is at most two pieces).
inline constexpr std::uint64_t kMaxInputBytes = std::uint64_t{1} << 30;

}  // namespace patchkit
