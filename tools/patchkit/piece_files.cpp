/*
 * Reads input files whole and packs a byte span into piece files, one per output name.
 * PackIntoPieces first refuses any output that cannot be made or would overwrite the input. It
 * then cuts the data into kPieceLimit-sized parts in output order, packs each part, unpacks the
 * result to compare it with the part, and writes it atomically. On the first failure it deletes
 * the pieces it has already written, so a failed run leaves no partial set behind.
 */
#include "tools/patchkit/piece_files.h"

#include <chrono>
#include <cstdio>

#include "engine/catalogue.h"
#include "engine/unpack.h"
#include "tools/patchkit/atomic_write.h"
#include "tools/patchkit/file_checks.h"
#include "tools/piecepack/piece_encoder.h"

namespace patchkit {

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path) {
    std::string ignored;
    return ReadFileBytes(path, kMaxInputBytes, ignored);
}

// Ceiling division, so a size of limit + 1 bytes gives 2 pieces. An empty input still gets 1
// piece, which holds nothing.
std::size_t PiecesFor(std::size_t size) {
    const auto limit = static_cast<std::size_t>(kPieceLimit);
    return size == 0 ? 1 : (size + limit - 1) / limit;
}

bool PackIntoPieces(const std::string& what, std::span<const std::uint8_t> data,
                    const std::vector<std::string>& outputs) {
    // Outputs that cannot be made, or that would replace the input, are refused before the long work.
    for (const std::string& output : outputs) {
        std::string fault = OutputPlaceFault(output);
        if (fault.empty()) fault = OutputOverwritesInput(output, {what});
        if (!fault.empty()) {
            std::fprintf(stderr, "patchkit: %s\n", fault.c_str());
            return false;
        }
    }
    const auto limit = static_cast<std::size_t>(kPieceLimit);
    const auto start = std::chrono::steady_clock::now();
    bool shown = false;
    int lastPercent = -1;
    std::vector<std::string> written;
    std::string error;
    // The loop stops at the first error, so the pieces after it are never packed.
    for (std::size_t k = 0; k < outputs.size() && error.empty(); ++k) {
        // The length is clamped to what is left of the data, so the last part may be short. With
        // 2.5 limits of data and 3 outputs, the parts are limit, limit and half a limit.
        const std::span<const std::uint8_t> part =
            data.subspan(k * limit, std::min(limit, data.size() - std::min(data.size(), k * limit)));
        piecepack::PackOptions options;
        // The callback shares `shown` and `lastPercent` across all pieces. It stays silent for the
        // first 500 ms, then prints only when the whole percent changes, and "\r" rewrites the
        // same terminal line.
        options.progress = [&](double done) {
            const auto elapsed = std::chrono::steady_clock::now() - start;
            if (!shown && elapsed < std::chrono::milliseconds(500)) return;
            const int percent = static_cast<int>(done * 100);
            if (shown && percent == lastPercent) return;
            shown = true;
            lastPercent = percent;
            std::fprintf(stderr, "\rpatchkit: packing %s: piece %zu of %zu, %3d%%", what.c_str(), k + 1,
                         outputs.size(), percent);
        };
        std::vector<std::uint8_t> piece = piecepack::PackPiece(part, options);
        // Unpacking the piece again catches an encoder result that would not give back the exact
        // input bytes.
        PieceResult check = UnpackPiece(piece);
        if (!check || !std::equal(check.bytes.begin(), check.bytes.end(), part.begin(), part.end()))
            error = "the piece made for " + what + " does not unpack to its input";
        else if (WriteFileAtomically(outputs[k], piece, error))
            written.push_back(outputs[k]);
    }
    // The progress line ends before any message, so that a message starts a line of its own.
    if (shown) std::fprintf(stderr, "\n");
    if (error.empty()) return true;
    std::fprintf(stderr, "patchkit: %s\n", error.c_str());
    // Only the outputs this call wrote are removed. Files that were already at other output paths
    // are left alone.
    for (const std::string& path : written) std::remove(path.c_str());
    return false;
}

}  // namespace patchkit
