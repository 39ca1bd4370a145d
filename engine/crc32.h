#pragma once
// CRC-32 (ISO-HDLC): reflected polynomial 0xEDB88320, initial value and final complement 0xFFFFFFFF;
// the same value as zlib's crc32.
#include <cstddef>
#include <cstdint>

// Continues a CRC the way zlib's crc32(crc, data, size) does: start from 0, feed pieces in order.
std::uint32_t Crc32Update(std::uint32_t crc, const void* data, std::size_t size);

inline std::uint32_t Crc32(const void* data, std::size_t size) { return Crc32Update(0, data, size); }

// The ways this build can compute it, slowest first. A processor offers a prefix of them.
enum class Crc32Path { Slicing, Clmul, Vpclmul };
bool Crc32PathAvailable(Crc32Path path);
// Computes through the given path (where available; the portable one otherwise).
std::uint32_t Crc32UpdateVia(Crc32Path path, std::uint32_t crc, const void* data, std::size_t size);

// The portable path alone, for tests and benchmarks that compare the two.
std::uint32_t Crc32UpdatePortable(std::uint32_t crc, const void* data, std::size_t size);
// True when this processor folds with carry-less multiplication.
bool Crc32UsesClmul();
// The path this processor takes, for benchmark reports.
const char* Crc32EngineName();
