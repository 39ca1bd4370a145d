// A short run of the scrambler's fuzz target in every test run: its committed inputs (corpus and
// former crashes) and a few hundred thousand random ones. scripts/fuzz.sh runs it for real.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

TEST(TKodFuzzSmoke, CommittedInputs) {
    const std::filesystem::path corpus =
        std::filesystem::path(PATCHER_SOURCE_DIR) / "fuzz/corpus/tkod_decode";
    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
        EXPECT_EQ(LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), 0) << entry.path();
        ++inputs;
    }
    EXPECT_GT(inputs, 0) << "no inputs in " << corpus;
}

TEST(TKodFuzzSmoke, RandomInputs) {
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<std::uint8_t>(seed >> 24);
    };
    // Markers and escaped classes are frequent in scrambled text, so draw bytes from them often.
    const std::uint8_t interesting[] = {35, 124, 64, 0, 32, 33, 125, 126, 190, 191, 255};
    std::vector<std::uint8_t> input;
    for (int run = 0; run < 200000; ++run) {
        input.resize(2 + next() % 40);
        for (std::uint8_t& b : input) b = next() % 4 == 0 ? interesting[next() % sizeof interesting] : next();
        ASSERT_EQ(LLVMFuzzerTestOneInput(input.data(), input.size()), 0);
    }
}

}  // namespace
