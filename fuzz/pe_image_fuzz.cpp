// Any file given to `patchkit inspect`: the PE reader, the version resource and the recipe resource's
// text never read outside their input, and every resource the reader returns lies inside the file.
// Its options: inputs up to 256 KiB, so that a resource tree with names of 65535 characters fits (a
// committed input is one), and 512 MB of memory, so that a reader that copies such names per
// resource (1.6 GB) fails as out of memory instead of passing slowly.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz/check.h"
#include "fuzz/guarded_copy.h"
#include "tools/patchkit/installer_recipe.h"
#include "tools/patchkit/pe_image.h"

// libFuzzer reads its flags after this returns; ours go first, so that a flag given on the command
// line (scripts/fuzz.sh, a maintainer) still wins.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static std::vector<char*> args;
    static char maxLen[] = "-max_len=262144";
    static char rssLimit[] = "-rss_limit_mb=512";
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + (args.empty() ? 0 : 1), {maxLen, rssLimit});
    args.push_back(nullptr);
    *argc = static_cast<int>(args.size()) - 1;
    *argv = args.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file = fuzz::GuardedCopy::Of(data, size);
    const patchkit::PeReadResult read = patchkit::ReadPeImage(file);
    FUZZ_CHECK(read.image.has_value() == read.error.empty());
    if (!read.image) return 0;
    FUZZ_CHECK(read.image->resources.size() <= patchkit::kMaxResources);
    for (const patchkit::PeResource& r : read.image->resources) {
        FUZZ_CHECK(r.data.empty() || (r.data.data() >= file.data() &&
                                      r.data.data() + r.data.size() <= file.data() + file.size()));
        if (r.type.number == patchkit::kResourceTypeVersion) {
            const auto version = patchkit::ReadVersionInfo(r.data);
            FUZZ_CHECK(version.info.has_value() == version.error.empty());
        }
        if (r.type.number == patchkit::kResourceTypeRcData && r.name.text == patchkit::kRecipeResourceName) {
            const auto recipe = patchkit::ParseInstallerRecipe(
                std::string_view(reinterpret_cast<const char*>(r.data.data()), r.data.size()));
            FUZZ_CHECK(recipe.recipe.has_value() == recipe.error.empty());
        }
    }
    return 0;
}
