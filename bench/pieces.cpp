// Pieces against zlib on a corpus of real files cut into 2 MiB pieces: Windows PE DLLs from the Wine
// install, English text (the Debian licence texts), and a bitmap (ImageMagick's built-in logo as a
// 24-bit BMP). Prints per kind and in total:
//   size:   our pieces against zlib's deflate at level 9 (gzip -9's compressor, without gzip's 18-byte
//           header and trailer)                                    goal <= 1.25x
//   speed:  MB/s of output, UnpackPiece against zlib's inflate of the same data, both into a buffer
//           reused from call to call, timed alternately (best of many rounds, so that a busy machine
//           slows both alike)                                        goal >= 1.3x
// Usage: bench_pieces [--rounds N]
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/goal.h"
#include "engine/catalogue.h"
#include "engine/unpack.h"
#include "tools/patchkit/piece_files.h"
#include "tools/piecepack/piece_encoder.h"

namespace {

namespace fs = std::filesystem;
using Buffer = std::vector<std::uint8_t>;

struct Piece {
    std::string kind;
    std::string source;
    Buffer data;
    Buffer packed;
    Buffer deflated;
    // The huge starting times let each round's std::min keep the fastest round, starting from the
    // first one measured.
    double oursSeconds = 1e9;
    double zlibSeconds = 1e9;
};

// Cuts `data` into consecutive pieces of at most kPieceLimit bytes, the last holding the
// remainder: with a limit of 2 MiB, a 5 MiB file gives pieces of 2, 2 and 1 MiB. Empty data adds
// no piece.
void AddFile(std::vector<Piece>& pieces, const std::string& kind, const std::string& source,
             const Buffer& data) {
    const auto limit = static_cast<std::size_t>(kPieceLimit);
    for (std::size_t at = 0; at < data.size(); at += limit) {
        Piece p;
        p.kind = kind;
        p.source = source;
        p.data.assign(data.begin() + static_cast<std::ptrdiff_t>(at),
                      data.begin() + static_cast<std::ptrdiff_t>(std::min(data.size(), at + limit)));
        pieces.push_back(std::move(p));
    }
}

std::vector<Piece> Corpus() {
    std::vector<Piece> pieces;
    const char* wineDirs[] = {"/usr/lib/i386-linux-gnu/wine/i386-windows", "/usr/lib/wine/i386-windows",
                              "/usr/lib/x86_64-linux-gnu/wine/x86_64-windows",
                              "/usr/lib/wine/x86_64-windows"};
    // Only the first Wine directory that exists is used: the break ends the search there even if
    // none of its three DLLs could be read.
    for (const char* dir : wineDirs) {
        if (!fs::is_directory(dir)) continue;
        for (const char* dll : {"user32.dll", "ole32.dll", "comctl32.dll"}) {
            std::string path = std::string(dir) + "/" + dll;
            if (auto bytes = patchkit::ReadWholeFile(path)) AddFile(pieces, "PE DLLs", path, *bytes);
        }
        break;
    }
    Buffer text;
    std::vector<fs::path> licences;
    if (fs::is_directory("/usr/share/common-licenses"))
        for (const auto& e : fs::directory_iterator("/usr/share/common-licenses"))
            if (e.is_regular_file() && !e.is_symlink()) licences.push_back(e.path());
    // directory_iterator yields entries in no fixed order, so sorting keeps the joined text, and
    // with it every text piece, the same from run to run.
    std::sort(licences.begin(), licences.end());
    for (const fs::path& p : licences)
        if (auto bytes = patchkit::ReadWholeFile(p.string()))
            text.insert(text.end(), bytes->begin(), bytes->end());
    // The licences are joined into one buffer before cutting, so a text piece may span several
    // licence files.
    if (!text.empty()) AddFile(pieces, "English text", "/usr/share/common-licenses/*", text);

    const std::string bmp = (fs::temp_directory_path() / "bench-pieces-logo.bmp").string();
    // A nonzero status from system, including when convert is not installed, leaves the bitmap
    // kind out of the corpus. The temporary BMP is removed once read.
    if (std::system(("convert logo: -type TrueColor BMP3:" + bmp + " 2>/dev/null").c_str()) == 0) {
        if (auto bytes = patchkit::ReadWholeFile(bmp))
            AddFile(pieces, "bitmap", "ImageMagick logo: as BMP", *bytes);
        fs::remove(bmp);
    }
    return pieces;
}

// compressBound gives the largest output level 9 can need, so one compress2 call always fits. The
// output is trimmed to the real size, which includes zlib's own small header and checksum. Any
// failure aborts the run.
Buffer Deflate9(const Buffer& data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    Buffer out(size);
    if (compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), 9) != Z_OK) std::abort();
    out.resize(size);
    return out;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Sums the sizes and best times of a set of pieces. Print divides sums, so bigger pieces weigh
// more: zlib 0.020 s against ours 0.010 s prints a speed of 2.00x.
struct Totals {
    std::size_t pieces = 0, bytes = 0, packed = 0, deflated = 0;
    double ours = 0, zlib = 0;
    void Add(const Piece& p) {
        ++pieces;
        bytes += p.data.size();
        packed += p.packed.size();
        deflated += p.deflated.size();
        ours += p.oursSeconds;
        zlib += p.zlibSeconds;
    }
    void Merge(const Totals& t) {
        pieces += t.pieces;
        bytes += t.bytes;
        packed += t.packed;
        deflated += t.deflated;
        ours += t.ours;
        zlib += t.zlib;
    }
    void Print(const std::string& label) const {
        std::printf("%-13s %6zu %10zu %10zu %10zu %7.3fx %9.0f %9.0f %7.2fx\n", label.c_str(), pieces, bytes,
                    packed, deflated, static_cast<double>(packed) / static_cast<double>(deflated),
                    bytes / ours / 1e6, bytes / zlib / 1e6, zlib / ours);
    }
};

}  // namespace

int main(int argc, char** argv) {
    int rounds = 30;
    // The loop stops one short of the end so that argv[k + 1] exists. A count that atoi reads as 0
    // or less becomes 1.
    for (int k = 1; k + 1 < argc; ++k)
        if (std::strcmp(argv[k], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[k + 1]));

    std::vector<Piece> pieces = Corpus();
    if (pieces.empty()) {
        std::fprintf(stderr, "bench_pieces: no corpus files found\n");
        return 1;
    }
    std::fprintf(stderr, "packing %zu pieces...\n", pieces.size());
    // The packing time covers both PackPiece and Deflate9, so it is an upper bound for our encoder
    // alone.
    const auto packStart = std::chrono::steady_clock::now();
    for (Piece& p : pieces) {
        p.packed = piecepack::PackPiece(p.data);
        p.deflated = Deflate9(p.data);
    }
    const double packSeconds = Seconds(packStart);

    Buffer ours, theirs;
    for (Piece& p : pieces) {
        // Correctness first, and the buffers brought to size before timing.
        if (UnpackPieceInto(p.packed, ours) || ours != p.data) {
            std::fprintf(stderr, "bench_pieces: a piece of %s does not unpack to its input\n",
                         p.source.c_str());
            return 1;
        }
        theirs.resize(p.data.size());
        // The two decoders alternate inside each round, so a slow moment of the machine tends to
        // hit both.
        for (int r = 0; r < rounds; ++r) {
            auto t = std::chrono::steady_clock::now();
            UnpackPieceInto(p.packed, ours);
            p.oursSeconds = std::min(p.oursSeconds, Seconds(t));
            t = std::chrono::steady_clock::now();
            // uncompress reads `size` as the buffer's capacity and overwrites it with the bytes
            // written, so it is reset every round. A short result aborts.
            uLongf size = static_cast<uLongf>(theirs.size());
            if (uncompress(theirs.data(), &size, p.deflated.data(), static_cast<uLong>(p.deflated.size())) !=
                    Z_OK ||
                size != p.data.size())
                std::abort();
            p.zlibSeconds = std::min(p.zlibSeconds, Seconds(t));
        }
    }

    std::printf("%-13s %6s %10s %10s %10s %8s %9s %9s %8s\n", "kind", "pieces", "bytes", "pieces",
                "deflate-9", "size", "ours MB/s", "zlib MB/s", "speed");
    // Kinds are collected in the order first met, so the table follows the order the corpus was
    // built in.
    std::vector<std::string> kinds;
    for (const Piece& p : pieces)
        if (std::find(kinds.begin(), kinds.end(), p.kind) == kinds.end()) kinds.push_back(p.kind);
    Totals all;
    for (const std::string& kind : kinds) {
        Totals t;
        for (const Piece& p : pieces)
            if (p.kind == kind) t.Add(p);
        t.Print(kind);
        all.Merge(t);
    }
    all.Print("all");
    // The verdicts judge only the overall totals, so one kind may miss its goal while the whole
    // still meets it.
    const double size = static_cast<double>(all.packed) / static_cast<double>(all.deflated);
    const double speed = all.zlib / all.ours;
    std::printf("\npiece size vs zlib deflate -9 (gzip -9):  %.3fx  (goal <= 1.25x: %s)\n", size,
                Verdict(size <= 1.25));
    std::printf("UnpackPiece vs zlib inflate:               %.2fx faster  (goal >= 1.3x: %s)\n", speed,
                Verdict(speed >= 1.3));
    std::printf("packing took %.1f s for %.1f MB (%.2f MB/s)\n", packSeconds, all.bytes / 1e6,
                all.bytes / packSeconds / 1e6);
    return 0;
}
