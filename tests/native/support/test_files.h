#pragma once
// Whole-file helpers for the dictionary and patchkit tests, and the family's releases as the build laid
// them out.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "engine/catalogue.h"
#include "tools/patchkit/archive_path.h"

namespace test_support {

inline void Write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Descriptors this process holds open (to prove that a failed pass leaves none behind).
inline std::size_t OpenDescriptors() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

// The lines of a CR LF text, without their line ends.
inline std::vector<std::string_view> LinesOf(const std::string& text) {
    std::vector<std::string_view> lines;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t end = text.find("\r\n", i);
        lines.push_back(std::string_view(text).substr(i, end - i));
        i = end + 2;
    }
    return lines;
}

// Release `release` of catalogue entry `entry` as the native build laid it out for the installer
// (family/EE/RR/NAME); the calling test fails when it is missing.
inline std::vector<std::uint8_t> FamilyRelease(int entry, int release) {
    const std::string path = patchkit::ArchivePath(std::string(PATCHER_BINARY_DIR) + "/family", entry,
                                                   release, EntryFileName(entry));
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace test_support
