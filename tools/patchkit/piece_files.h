#pragma once
// Files as patchkit's piece commands use them: read whole, written whole or not at all (the one
// writer, atomic_write.h).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tools/patchkit/atomic_write.h"

namespace patchkit {

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path);

// Packs `data` into one piece per name (split at kPieceLimit bytes), each checked by unpacking it
// again, and writes them; on failure removes what it wrote and returns false. `what` names the input
// in messages. Shows progress on stderr when packing takes more than a moment.
bool PackIntoPieces(const std::string& what, std::span<const std::uint8_t> data,
                    const std::vector<std::string>& outputs);

// How many pieces `size` bytes take (at least one).
std::size_t PiecesFor(std::size_t size);

}  // namespace patchkit
