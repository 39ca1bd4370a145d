#include "engine/temporary_file.h"

#include <chrono>
#include <cstdint>
#include <random>

#include "engine/splitmix64.h"

namespace {

constexpr int kAttempts = 8;

std::uint64_t Mix(std::uint64_t x) { return SplitMix64(x); }

// The system's random source where it has one, mixed with the clock and a counter so that two names in
// one process differ even where it has none.
std::uint64_t UnpredictableNumber() {
    static std::uint64_t counter = 0;
    std::uint64_t seed = 0;
    try {
        std::random_device device;
        seed = std::uint64_t{device()} << 32 | device();
    } catch (...) {
        // No random device: the clock and the counter below still give distinct names.
    }
    seed ^= static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    seed ^= Mix(++counter) ^ reinterpret_cast<std::uintptr_t>(&counter);
    return Mix(seed);
}

}  // namespace

std::string DirectoryPart(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool IsTemporaryName(const std::string& name) {
    // Exactly "~upd", 16 lower-case hex digits, ".tmp": a name of ours, not a user's file.
    return name.size() == 24 && name.compare(0, 4, "~upd") == 0 && name.compare(20, 4, ".tmp") == 0 &&
           name.find_first_not_of("0123456789abcdef", 4) == 20;
}

void RemoveLeftTemporaries(const std::string& target) {
    const std::string dir = DirectoryPart(target);
    for (const std::string& name : files::ListFiles(dir, "~upd*.tmp"))
        if (IsTemporaryName(name)) files::RemovePlainFile(dir + name);
}

std::string TemporaryNameBeside(const std::string& target) {
    static const char kHex[] = "0123456789abcdef";
    std::uint64_t n = UnpredictableNumber();
    std::string name = "~upd";
    for (int k = 0; k < 16; ++k, n >>= 4) name += kHex[n & 15];
    return DirectoryPart(target) + name + ".tmp";
}

std::optional<TemporaryFile> CreateTemporaryBeside(const std::string& target) {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::string path = TemporaryNameBeside(target);
        files::File file = files::CreateNew(path);
        if (file.IsOpen()) return TemporaryFile{std::move(path), std::move(file)};
    }
    return std::nullopt;
}
