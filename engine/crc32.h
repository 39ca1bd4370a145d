#pragma once
// CRC-32 (ISO-HDLC): reflected polynomial 0xEDB88320, initial value and final complement 0xFFFFFFFF;
// the same value as zlib's crc32.
#include <cstddef>
#include <cstdint>

// Continues a CRC the way zlib's crc32(crc, data, size) does: start from 0, feed pieces in order.
std::uint32_t Crc32Update(std::uint32_t crc, const void* data, std::size_t size);

inline std::uint32_t Crc32(const void* data, std::size_t size) { return Crc32Update(0, data, size); }

// The portable path alone, for tests and benchmarks that compare the two.
std::uint32_t Crc32UpdatePortable(std::uint32_t crc, const void* data, std::size_t size);
// True when this processor folds with carry-less multiplication.
bool Crc32UsesClmul();
