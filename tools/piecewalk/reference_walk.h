#pragma once
// The piece format's reference decoder, kept as the oracle for the engine's table decoder: the Huffman
// stage walks the code table linearly for every symbol (sorted by length with a bubble sort, reading
// further bits only on passing to a longer code), the LZ stage copies one byte at a time. Bounds are
// checked everywhere; any malformation gives nullopt. It is slow on purpose: it is the definition.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace test_support {

std::optional<std::vector<std::uint8_t>> HuffmanWalk(std::span<const std::uint8_t> piece);
std::optional<std::vector<std::uint8_t>> LzWalk(std::span<const std::uint8_t> lzStream);
std::optional<std::vector<std::uint8_t>> UnpackWalk(std::span<const std::uint8_t> piece);

}  // namespace test_support
