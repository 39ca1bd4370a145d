#include "tools/patchkit/piece_files.h"

#include <chrono>
#include <cstdio>

#include "engine/catalogue.h"
#include "engine/unpack.h"
#include "tools/piecepack/piece_encoder.h"

namespace patchkit {

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    std::uint8_t block[65536];
    std::size_t got;
    while ((got = std::fread(block, 1, sizeof block, f)) > 0) bytes.insert(bytes.end(), block, block + got);
    bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok) return std::nullopt;
    return bytes;
}

bool WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    const std::string part = path + ".part";
    std::FILE* f = std::fopen(part.c_str(), "wb");
    bool ok = f != nullptr;
    if (ok) ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f != nullptr) ok = std::fclose(f) == 0 && ok;
    if (ok) ok = std::rename(part.c_str(), path.c_str()) == 0;
    if (!ok) {
        std::remove(part.c_str());
        std::fprintf(stderr, "patchkit: cannot write %s\n", path.c_str());
    }
    return ok;
}

std::size_t PiecesFor(std::size_t size) {
    const auto limit = static_cast<std::size_t>(kPieceLimit);
    return size == 0 ? 1 : (size + limit - 1) / limit;
}

bool PackIntoPieces(const std::string& what, std::span<const std::uint8_t> data,
                    const std::vector<std::string>& outputs) {
    const auto limit = static_cast<std::size_t>(kPieceLimit);
    const auto start = std::chrono::steady_clock::now();
    bool shown = false;
    int lastPercent = -1;
    std::vector<std::string> written;
    bool ok = true;
    for (std::size_t k = 0; k < outputs.size() && ok; ++k) {
        const std::span<const std::uint8_t> part =
            data.subspan(k * limit, std::min(limit, data.size() - std::min(data.size(), k * limit)));
        piecepack::PackOptions options;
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
        PieceResult check = UnpackPiece(piece);
        if (!check || !std::equal(check.bytes.begin(), check.bytes.end(), part.begin(), part.end())) {
            std::fprintf(stderr, "\npatchkit: the piece made for %s does not unpack to its input\n",
                         what.c_str());
            ok = false;
            break;
        }
        ok = WriteWholeFile(outputs[k], piece);
        if (ok) written.push_back(outputs[k]);
    }
    if (shown) std::fprintf(stderr, "\n");
    if (!ok)
        for (const std::string& path : written) std::remove(path.c_str());
    return ok;
}

}  // namespace patchkit
