#pragma once
// The file layer (engine/file_layer.h) over files held in memory, for the fuzz targets of the code
// that streams files: no system calls per input, and reads as short as the input asks for, so that
// lines and runs fall across buffer refills anywhere. Paths are plain keys; a removed file that is
// still open stays readable through its handle, as on POSIX.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz::memory_files {

using Bytes = std::vector<std::uint8_t>;

// No files, nothing open, reads unlimited.
void Reset();
void Put(const std::string& path, const void* data, std::size_t size);
// The file's bytes, valid until the next call that changes files; nullptr when there is no such file.
const Bytes* Get(const std::string& path);
std::vector<std::string> Names();
// Handles opened and not yet closed.
std::size_t OpenCount();
// Each read returns at most the next of these sizes (cycling; a 0 means "all that was asked").
void SetReadSizes(std::vector<std::size_t> sizes);

}  // namespace fuzz::memory_files
