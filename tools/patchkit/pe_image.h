#pragma once
// A read-only reader of Windows PE executables, for looking inside an installer without running it:
// the headers, the resource tree (every resource's type, name, size and bytes) and the version
// resource's strings. Every offset it follows comes from the file, so every read is bounds-checked
// and a file that is not a sound PE image gives one specific reason instead of a result.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace patchkit {

inline constexpr std::uint32_t kResourceTypeVersion = 16;
inline constexpr std::uint32_t kResourceTypeRcData = 10;
// Above this many resources a tree is refused: a directory may point at itself or share
// subdirectories, and the walk must stay linear in the file's size.
inline constexpr std::size_t kMaxResources = 4096;
// A resource name longer than this many UTF-16 units is refused. The names this family's build gives
// are at most 15 characters; every resource keeps its names as copies, so without a bound 4096
// resources sharing one name of 65535 characters would take gigabytes. With it, the names of a tree
// take at most 2 * kMaxResources * 3 * kMaxResourceNameLength bytes (6 MB) as UTF-8.
inline constexpr std::uint16_t kMaxResourceNameLength = 256;

// A resource type or name: a number, or a string (UTF-8 here, UTF-16 in the file).
struct ResourceId {
    std::optional<std::uint32_t> number;
    std::string text;

    bool operator==(const ResourceId&) const = default;
    std::string ToString() const { return number ? std::to_string(*number) : text; }
};

struct PeResource {
    ResourceId type;
    ResourceId name;
    std::uint32_t language = 0;
    std::span<const std::uint8_t> data;  // inside the image the reader was given
};

struct PeImage {
    std::uint16_t machine = 0;  // 0x14C i386, 0x8664 x64, ...
    bool pe32Plus = false;
    std::uint16_t subsystem = 0;    // 2 GUI, 3 console
    std::uint32_t symbolCount = 0;  // COFF symbols left in the file: 0 once stripped
    std::uint32_t symbolTableOffset = 0;
    std::vector<std::string> sectionNames;
    std::vector<PeResource> resources;
};

struct PeReadResult {
    std::optional<PeImage> image;
    std::string error;  // why there is no image
};

// Reads the headers and the resource tree of `file`; the image's resources point into `file`.
PeReadResult ReadPeImage(std::span<const std::uint8_t> file);

// The first resource of that type and name, or nullptr.
const PeResource* FindResource(const PeImage& image, const ResourceId& type, const ResourceId& name);

struct VersionInfo {
    std::uint16_t fileVersion[4] = {};
    std::uint16_t productVersion[4] = {};
    std::map<std::string, std::string> strings;  // StringFileInfo key -> value, UTF-8
};
struct VersionReadResult {
    std::optional<VersionInfo> info;
    std::string error;
};
// Parses a version resource's data (VS_VERSIONINFO).
VersionReadResult ReadVersionInfo(std::span<const std::uint8_t> data);

}  // namespace patchkit
