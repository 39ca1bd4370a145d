#pragma once
// The pieces an installer would carry for some entries of the family the native build laid out,
// packed with the real encoder and held in memory, for tests of replacement without an executable.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "engine/catalogue.h"
#include "engine/resources.h"
#include "native/support/test_files.h"
#include "tools/piecepack/piece_encoder.h"

namespace test_support {

// The current release of each entry, split at the piece limit and packed under the catalogue's
// piece names.
inline MemoryResources PackedFamilyPieces(std::initializer_list<int> entries) {
    MemoryResources pieces;
    for (int entry : entries) {
        const std::vector<std::uint8_t> content = FamilyRelease(entry, EntryCurrentRelease(entry));
        for (int k = 1; k <= kPiecesPerEntry; ++k) {
            if (EntryPieceName(entry, k)[0] == '\0') continue;
            const std::size_t from = static_cast<std::size_t>(k - 1) * kPieceLimit;
            const std::size_t size = std::min<std::size_t>(kPieceLimit, content.size() - from);
            pieces.Add(EntryPieceName(entry, k),
                       piecepack::PackPiece(std::span<const std::uint8_t>(content).subspan(from, size)));
        }
    }
    return pieces;
}

}  // namespace test_support
