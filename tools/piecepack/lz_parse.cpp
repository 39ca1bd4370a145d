// The LZ parse: a shortest-path search over positions, where every byte of the LZ stream is priced by
// the caller's costs. At each position the hash chain of the 3 bytes there gives up to `chainDepth`
// earlier positions within 4095 bytes; for every length 3..10 the cheapest distance is kept (the price of
// a back-reference is that of its control byte, which carries the length and the distance's high
// nibble, plus that of its low distance byte). Literal runs are followed as one running run per
// position, its header priced by its length and a new header every 128 bytes.
#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "tools/piecepack/piece_encoder.h"

namespace piecepack {

namespace {

using piece_format::kMaxMatch;
using piece_format::kMinMatch;
using piece_format::LiteralControl;
using piece_format::ReferenceControl;
constexpr std::size_t kWindow = piece_format::kMaxDistance;
constexpr unsigned kMaxRun = piece_format::kMaxLiteralRun;
constexpr unsigned kHashBits = 16;  // at most; small inputs get a table twice their size
constexpr int kEnoughFullMatches = 8;

using Cost = std::int64_t;
constexpr Cost kUnreached = std::numeric_limits<Cost>::max() / 4;

inline std::uint32_t Hash3(const std::uint8_t* p, unsigned bits) {
    std::uint32_t v = std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
    return (v * 2654435761u) >> (32 - bits);
}

inline unsigned MatchLength(const std::uint8_t* a, const std::uint8_t* b, unsigned limit) {
    unsigned k = 0;
    if (limit >= 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a, 8);
        std::memcpy(&y, b, 8);
        if (x != y) return static_cast<unsigned>(__builtin_ctzll(x ^ y)) / 8;  // little-endian hosts
        k = 8;
    }
    while (k < limit && a[k] == b[k]) ++k;
    return k;
}

struct Token {
    bool literal;
    std::uint32_t length;
    std::uint32_t distance;
};

}  // namespace

std::vector<std::uint8_t> LzParse(std::span<const std::uint8_t> data,
                                  const std::array<std::uint32_t, 256>& costs, int chainDepth,
                                  const Progress& progress) {
    const std::size_t n = data.size();
    if (n == 0) return {};
    const std::uint8_t* d = data.data();

    auto header = [&](unsigned run) { return Cost{costs[LiteralControl(run)]}; };
    Cost ctrlCost[kMaxMatch + 1][16];
    for (unsigned length = kMinMatch; length <= kMaxMatch; ++length)
        for (unsigned high = 0; high < 16; ++high)
            ctrlCost[length][high] = costs[ReferenceControl(length, high << 8)];

    // best: cheapest prefix; run: cheapest prefix that ends in a literal run (runLength long);
    // match: cheapest prefix that ends in a back-reference (matchLength, matchDistance).
    std::vector<Cost> best(n + 1, kUnreached), run(n + 1, kUnreached), match(n + 1, kUnreached);
    std::vector<std::uint8_t> runLength(n + 1, 0), matchLength(n + 1, 0);
    std::vector<std::uint16_t> matchDistance(n + 1, 0);
    // A table of 256 KiB for a few hundred bytes would cost more to clear than the parse itself.
    const unsigned hashBits =
        std::clamp<unsigned>(static_cast<unsigned>(std::bit_width(n)) + 1, 10, kHashBits);
    std::vector<std::int32_t> head(std::size_t{1} << hashBits, -1);
    std::vector<std::int32_t> previous(kWindow + 1, -1);
    best[0] = 0;

    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) best[i] = std::min(run[i], match[i]);
        if (progress && (i & 0xFFFF) == 0) progress(static_cast<double>(i) / static_cast<double>(n));

        const Cost byte = costs[d[i]];
        Cost fresh = best[i] + header(1) + byte;
        Cost extended = kUnreached;
        if (runLength[i] > 0 && runLength[i] < kMaxRun)
            extended = run[i] + byte + header(runLength[i] + 1u) - header(runLength[i]);
        if (extended <= fresh) {
            run[i + 1] = extended;
            runLength[i + 1] = static_cast<std::uint8_t>(runLength[i] + 1);
        } else {
            run[i + 1] = fresh;
            runLength[i + 1] = 1;
        }

        if (n - i < kMinMatch) continue;
        const std::uint32_t h = Hash3(d + i, hashBits);
        std::int32_t candidate = head[h];
        previous[i % (kWindow + 1)] = candidate;
        head[h] = static_cast<std::int32_t>(i);

        const unsigned longest = static_cast<unsigned>(std::min<std::size_t>(kMaxMatch, n - i));
        Cost lengthCost[kMaxMatch + 1];
        std::uint16_t lengthDistance[kMaxMatch + 1] = {};
        std::fill(std::begin(lengthCost), std::end(lengthCost), kUnreached);
        unsigned found = 0;
        int full = 0;
        for (int depth = chainDepth; candidate >= 0 && depth > 0; --depth) {
            const std::size_t distance = i - static_cast<std::size_t>(candidate);
            if (distance > kWindow) break;
            const unsigned length = MatchLength(d + candidate, d + i, longest);
            if (length >= kMinMatch) {
                const Cost low = costs[distance & 0xFF];
                const unsigned high = static_cast<unsigned>(distance >> 8);
                for (unsigned l = kMinMatch; l <= length; ++l) {
                    const Cost c = ctrlCost[l][high] + low;
                    if (c < lengthCost[l]) {
                        lengthCost[l] = c;
                        lengthDistance[l] = static_cast<std::uint16_t>(distance);
                    }
                }
                found = std::max(found, length);
                // In long runs every candidate matches in full; a few of them offer all the prices there are.
                if (length == longest && ++full == kEnoughFullMatches) break;
            }
            candidate = previous[static_cast<std::size_t>(candidate) % (kWindow + 1)];
        }
        for (unsigned l = kMinMatch; l <= found; ++l) {
            if (lengthCost[l] >= kUnreached) continue;
            const Cost c = best[i] + lengthCost[l];
            if (c < match[i + l]) {
                match[i + l] = c;
                matchLength[i + l] = static_cast<std::uint8_t>(l);
                matchDistance[i + l] = lengthDistance[l];
            }
        }
    }

    std::vector<Token> tokens;
    for (std::size_t i = n; i > 0;) {
        if (run[i] <= match[i]) {
            tokens.push_back({true, runLength[i], 0});
            i -= runLength[i];
        } else {
            tokens.push_back({false, matchLength[i], matchDistance[i]});
            i -= matchLength[i];
        }
    }
    std::vector<std::uint8_t> out;
    out.reserve(n + n / 64 + 16);
    std::size_t at = 0;
    for (auto t = tokens.rbegin(); t != tokens.rend(); ++t) {
        if (t->literal) {
            out.push_back(LiteralControl(t->length));
            out.insert(out.end(), d + at, d + at + t->length);
        } else {
            out.push_back(ReferenceControl(t->length, t->distance));
            out.push_back(static_cast<std::uint8_t>(t->distance & 0xFF));
        }
        at += t->length;
    }
    if (progress) progress(1.0);
    return out;
}

}  // namespace piecepack
