#include "tools/patchkit/family_content.h"

#include <cassert>

namespace patchkit {

namespace {

// The release name for the current release; older releases get a name of the same major number.
std::string VersionOf(const FamilyEntry& entry, int release) {
    if (release == entry.CurrentRelease()) return entry.releaseName;
    std::string major = entry.releaseName.substr(0, entry.releaseName.find('.'));
    return major + ".0." + std::to_string(release);
}

}  // namespace

std::vector<std::uint8_t> GenerateRelease(const FamilyEntry& entry, int release) {
    assert(release >= 1 && release <= kReleaseCount && entry.Knows(release));
    ReleaseContext context{entry, release, static_cast<std::size_t>(entry.sizes[release - 1]),
                           VersionOf(entry, release)};
    std::vector<std::uint8_t> out;
    out.reserve(context.size + 4096);
    switch (entry.kind) {
        case FileKind::Executable: WriteExecutable(context, out); break;
        case FileKind::HelpFile: WriteHelpFile(context, out); break;
        case FileKind::Template: WriteTemplate(context, out); break;
        case FileKind::Bitmap: WriteBitmap(context, out); break;
        case FileKind::DictionaryData: WriteDictionaryData(context, out); break;
    }
    // Every writer fills to the size; a header larger than a tiny size is cut.
    out.resize(context.size);
    return out;
}

}  // namespace patchkit
