#pragma once
// Files as patchkit's piece commands use them: read whole, written whole or not at all.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace patchkit {

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path);
// Writes beside `path` first and renames into place, so that a failure leaves no partial file;
// false (with a line on stderr) on failure.
bool WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes);

// Packs `data` into one piece per name (split at kPieceLimit bytes), each checked by unpacking it
// again, and writes them; on failure removes what it wrote and returns false. `what` names the input
// in messages. Shows progress on stderr when packing takes more than a moment.
bool PackIntoPieces(const std::string& what, std::span<const std::uint8_t> data,
                    const std::vector<std::string>& outputs);

// How many pieces `size` bytes take (at least one).
std::size_t PiecesFor(std::size_t size);

}  // namespace patchkit
