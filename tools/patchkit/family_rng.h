#pragma once
// Deterministic randomness for the sample family: the same bytes on every compiler and platform,
// so only fixed-width integer arithmetic (no std:: distributions, no floating point).
#include <cstdint>

#include "engine/splitmix64.h"

namespace patchkit {

class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}

    std::uint64_t Next() { return SplitMix64(state_); }
    // 0..n-1 for n >= 1, by multiply-shift (no modulo bias worth speaking of for small n).
    std::uint32_t Below(std::uint32_t n) { return static_cast<std::uint32_t>(((Next() >> 32) * n) >> 32); }
    // 0..n-1 for n >= 1, by the remainder: the sample dictionary's choice, kept so its bytes stay.
    std::uint64_t Remainder(std::uint64_t n) { return Next() % n; }
    std::uint32_t Between(std::uint32_t lo, std::uint32_t hi) { return lo + Below(hi - lo + 1); }
    std::uint8_t Byte() { return static_cast<std::uint8_t>(Next() >> 56); }
    // True with probability num/den.
    bool Chance(std::uint32_t num, std::uint32_t den) { return Below(den) < num; }

private:
    std::uint64_t state_;
};

// A seed from a few small numbers, order-sensitive.
inline std::uint64_t Seed(std::uint64_t a, std::uint64_t b = 0, std::uint64_t c = 0, std::uint64_t d = 0) {
    std::uint64_t s = 0x6A09E667F3BCC909ull;
    for (std::uint64_t v : {a, b, c, d}) s = Rng(s ^ (v * 0x9E3779B97F4A7C15ull)).Next();
    return s;
}

// How often unit `unit` of some part of a file has changed up to release `release`: each later release
// rewrites about one unit in `every`. Releases that share a unit's revision share its bytes, which is
// what makes an older release look like an earlier version of the same file.
inline std::uint32_t Revision(std::uint64_t part, std::uint32_t unit, int release, std::uint32_t every) {
    std::uint32_t revision = 0;
    for (int r = 2; r <= release; ++r)
        if (Rng(Seed(part, unit, static_cast<std::uint64_t>(r))).Below(every) == 0) ++revision;
    return revision;
}

}  // namespace patchkit
