// patchkit pack and unpack: pieces from a file and a file from pieces.
#include <cstdio>

#include "engine/catalogue.h"
#include "engine/unpack.h"
#include "tools/patchkit/commands.h"
#include "tools/patchkit/piece_files.h"

namespace patchkit {

int Pack(const Args& args) {
    if (args.size() < 2 || args.size() > 3) {
        std::fprintf(stderr, "usage: patchkit pack FILE NAME1 [NAME2]\n");
        return kUsageError;
    }
    const std::string& path = args[0];
    std::optional<std::vector<std::uint8_t>> data = ReadWholeFile(path);
    if (!data) {
        std::fprintf(stderr, "patchkit: cannot read %s\n", path.c_str());
        return 1;
    }
    const std::vector<std::string> names(args.begin() + 1, args.end());
    const std::size_t needed = PiecesFor(data->size());
    if (needed > 2) {
        std::fprintf(stderr, "patchkit: %s is %zu bytes: more than two pieces of %d bytes\n", path.c_str(),
                     data->size(), kPieceLimit);
        return 1;
    }
    if (names.size() != needed) {
        std::fprintf(stderr, "patchkit: %s is %zu bytes and takes %zu piece%s, but %zu name%s given\n",
                     path.c_str(), data->size(), needed, needed == 1 ? "" : "s", names.size(),
                     names.size() == 1 ? " is" : "s are");
        return 1;
    }
    return PackIntoPieces(path, *data, names) ? 0 : 1;
}

int Unpack(const Args& args) {
    std::vector<std::string> pieces;
    std::string out;
    for (std::size_t k = 0; k < args.size(); ++k) {
        if (args[k] == "-o" && k + 1 < args.size() && out.empty())
            out = args[++k];
        else
            pieces.push_back(args[k]);
    }
    if (out.empty() || pieces.empty() || pieces.size() > 2) {
        std::fprintf(stderr, "usage: patchkit unpack PIECE [PIECE2] -o OUT\n");
        return kUsageError;
    }
    std::vector<std::uint8_t> content;
    for (const std::string& path : pieces) {
        std::optional<std::vector<std::uint8_t>> piece = ReadWholeFile(path);
        if (!piece) {
            std::fprintf(stderr, "patchkit: cannot read %s\n", path.c_str());
            return 1;
        }
        PieceResult r = UnpackPiece(*piece);
        if (!r) {
            std::fprintf(stderr, "patchkit: %s: %s\n", path.c_str(), DescribePieceFailure(r.failure).c_str());
            return 1;
        }
        content.insert(content.end(), r.bytes.begin(), r.bytes.end());
    }
    return WriteWholeFile(out, content) ? 0 : 1;
}

}  // namespace patchkit
