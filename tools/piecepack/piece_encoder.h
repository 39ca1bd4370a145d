#pragma once
// Makes pieces: an LZ parse chosen by cost (several passes, each pricing bytes by the Huffman code of
// the previous one), then a length-limited Huffman code over the LZ stream. Any piece it makes
// unpacks with UnpackPiece to exactly the input.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "engine/piece_format.h"

namespace piecepack {

using piece_format::kMaxCodeLength;

// Called now and then with the share of the work done, 0..1.
using Progress = std::function<void(double done)>;

struct PackOptions {
    int passes = 3;       // cost-driven parses after the first
    int chainDepth = 64;  // candidates examined per position
    Progress progress;
};

// One piece from at most kPieceLimit bytes (more is a programming error: split first).
std::vector<std::uint8_t> PackPiece(std::span<const std::uint8_t> data, const PackOptions& options = {});

// The LZ stream of `data`: literal runs and back-references. `costs` prices each byte value of the
// stream (in 1/16 bit); all equal gives the parse with the fewest bytes.
std::vector<std::uint8_t> LzParse(std::span<const std::uint8_t> data,
                                  const std::array<std::uint32_t, 256>& costs, int chainDepth,
                                  const Progress& progress = {});

// Code lengths of at most `maxLength` bits minimising the coded size of the given counts (package-merge);
// 0 for every symbol whose count is 0. A single used symbol gets length 1.
std::array<std::uint8_t, 256> LimitedCodeLengths(const std::array<std::uint64_t, 256>& counts,
                                                 unsigned maxLength = kMaxCodeLength);

// The piece for an LZ stream under the given code lengths (canonical codes).
std::vector<std::uint8_t> WritePiece(std::span<const std::uint8_t> lzStream,
                                     const std::array<std::uint8_t, 256>& lengths);

}  // namespace piecepack
