// patchkit crc and identify: the installer's own identification code, from the command line.
#include <cinttypes>
#include <cstdio>
#include <string>

#include "engine/catalogue.h"
#include "engine/identify.h"
#include "tools/patchkit/catalogue_text.h"
#include "tools/patchkit/command_line.h"
#include "tools/patchkit/commands.h"
#include "tools/patchkit/data_folder.h"
#include "tools/patchkit/file_checks.h"

namespace patchkit {

namespace {

// Identification reads at most a file of the catalogue's signed 32-bit sizes.
constexpr std::uint64_t kLargestRelease = 0x7FFFFFFF;

}  // namespace

// Each path gets one line with its size in 10 columns and its CRC-32 in 8 hex digits. A path that
// fails is refused on stderr and the loop goes on, so the exit status is non-zero if any path
// failed.
int Crc(const Args& args) {
    std::optional<CommandLine> line = ParseArguments("crc", args);
    if (!line) return kUsageError;
    std::string error;
    int status = 0;
    for (const std::string& path : line->words) {
        error = InputFault(path, kLargestRelease);
        // A size of -1 marks a path that InputFault already refused, so its CRC is never read. A
        // signed 32-bit size is enough because InputFault is given kLargestRelease as the bound.
        std::int32_t size = error.empty() ? FileSizeOf(path) : -1;
        std::optional<std::uint32_t> crc = size >= 0 ? FileCrc32(path) : std::nullopt;
        if (!crc) {
            status = Refusal(error.empty() ? "cannot read " + path : error);
            continue;
        }
        std::printf("%10" PRId32 "  %08" PRIX32 "  %s\n", size, *crc, path.c_str());
    }
    return status;
}

namespace {

// Accepts only a whole decimal number in 1..highest. "3" gives 3, while "", "3x", "0" or a value
// past highest give nullopt; the end pointer must reach the terminator, so trailing text is
// refused.
std::optional<int> NumberArgument(const std::string& text, int highest) {
    char* end = nullptr;
    long n = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || n < 1 || n > highest) return std::nullopt;
    return static_cast<int>(n);
}

}  // namespace

std::optional<int> EntryArgument(const std::string& text) { return NumberArgument(text, kEntryCount); }
std::optional<int> ReleaseArgument(const std::string& text) { return NumberArgument(text, kReleaseCount); }
std::string EntryFault(const std::string& text) {
    return "ENTRY is a catalogue entry 1.." + std::to_string(kEntryCount) + ", not '" + text + "'";
}

// The entry number is checked before the catalogue loads, so a bad ENTRY is a usage error and not
// a refusal.
int Identify(const Args& args) {
    std::optional<CommandLine> line = ParseArguments("identify", args);
    if (!line) return kUsageError;
    std::optional<int> entry = EntryArgument(line->words[0]);
    if (!entry) return UsageError("identify", EntryFault(line->words[0]));
    std::string error;
    std::optional<CatalogueData> catalogue = LoadCatalogue(DataDir(*line), error);
    const std::string& path = line->words[1];
    // InputFault runs only after the catalogue has loaded, so `error` holds one message or the
    // other and the single test below covers both. `*catalogue` is reached only when loading
    // succeeded.
    if (catalogue) error = InputFault(path, kLargestRelease);
    if (!error.empty()) return Refusal(error);
    CatalogueInUse inUse(std::move(*catalogue));
    const Identification id = IdentifyReleaseDetailed(*entry, path);
    // Current, Older and Unknown are all answers and exit 0. Only ReadFailed falls through to the
    // refusal.
    switch (id.match) {
        case ReleaseMatch::Current: std::printf("release %d (current)\n", id.release); return 0;
        case ReleaseMatch::Older: std::printf("release %d (older)\n", id.release); return 0;
        case ReleaseMatch::Unknown: std::printf("unknown release\n"); return 0;
        case ReleaseMatch::ReadFailed: break;
    }
    return Refusal("cannot read " + path);
}

}  // namespace patchkit
