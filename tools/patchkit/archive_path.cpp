/*
 * Builds archive paths as ARCHIVE/EE/RR/FILE. TwoDigits pads only 0..9 with a zero, so 4 gives
 * "04" while -3 and 123 stay as written.
 */
#include "tools/patchkit/archive_path.h"

namespace patchkit {

std::string TwoDigits(int n) { return (n >= 0 && n < 10 ? "0" : "") + std::to_string(n); }

std::string ArchivePath(std::string_view archive, int entry, int release, std::string_view fileName) {
    std::string path(archive);
    if (!path.empty()) path += '/';
    return path + TwoDigits(entry) + "/" + TwoDigits(release) + "/" + std::string(fileName);
}

}  // namespace patchkit
