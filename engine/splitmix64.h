#pragma once
// splitmix64, the one home of the generator: one 64-bit state, full period, the same numbers on every
// compiler and platform. Good for mixing and for test content; no secret comes from it alone.
#include <cstdint>

// Advances `state` and returns the next number.
constexpr std::uint64_t SplitMix64(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
