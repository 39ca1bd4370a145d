#include "tools/patchkit/unique_file_name.h"

#include "engine/file_layer.h"

namespace {
constexpr std::size_t kMaxPath = 255;
// Past this many taken names the directory is not one we can use; the caller's create-new fails.
constexpr unsigned kMaxAttempts = 100000;
}  // namespace

std::string MakeUniqueFileName(const std::string& dir, const std::string& base, const std::string& ext) {
    const std::string suffix = ext.empty() ? std::string() : "." + ext;
    std::string stem = base;
    std::string name = dir + stem + suffix;
    for (unsigned k = 1; k <= kMaxAttempts && files::FileExists(name); ++k) {
        name = dir + stem + std::to_string(k) + suffix;
        if (name.size() > kMaxPath) {
            std::size_t excess = name.size() - kMaxPath;
            stem.resize(stem.size() > excess ? stem.size() - excess : 0);
            name = dir + stem + std::to_string(k) + suffix;
        }
    }
    return name;
}
