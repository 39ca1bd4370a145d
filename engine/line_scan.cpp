#include "engine/line_scan.h"

#include <cstring>

#if defined(__i386__) || defined(__x86_64__)
#include <immintrin.h>

#include "engine/cpu_features.h"
#define LINE_SCAN_X86 1
#endif

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';

// Whole lines that end with CR LF, one at a time from the line start `q`; adds to `lines`.
const char* LineByLineRun(const char* q, const char* e, std::int64_t maxLines, std::int64_t& lines) {
    while (lines < maxLines) {
        const char* t = FindLineEnd(q, e);
        if (t == e || *t != kCr || e - t < 2 || t[1] != kLf) break;
        q = t + 2;
        ++lines;
    }
    return q;
}

#if LINE_SCAN_X86

// The CR and LF bytes of one 64-byte block, bit i for byte i.
struct BlockBits {
    std::uint64_t cr;
    std::uint64_t lf;
};

// The run over whole blocks, then line by line over the tail shorter than a block. Inside a run
// the LFs are exactly the bytes that follow CRs (a CR at the end of a block carries into the next
// one); the first byte where that fails ends the run after the last LF before it. Instantiated
// only inside the flattened entry point of a path, so that it is compiled for that path's target.
template <BlockBits (*Bits)(const char*), std::int64_t (*Count)(std::uint64_t)>
inline const char* BlockRun(const char* start, const char* e, std::int64_t maxLines, std::int64_t& lines) {
    const char* p = start;
    const char* end = start;  // just after the last LF of the run so far
    std::uint64_t carry = 0;
    lines = 0;
    // Four blocks at a time while they hold nothing but CR LF lines and the limit is out of their
    // reach (256 bytes hold at most 128 such lines): the common case, with one test for all four.
    // Blocks that fail it go through the loop below, which finds where the run ends.
    while (e - p >= 256 && maxLines - lines > 128) {
        const BlockBits b0 = Bits(p), b1 = Bits(p + 64), b2 = Bits(p + 128), b3 = Bits(p + 192);
        const std::uint64_t diff =
            (b0.lf ^ ((b0.cr << 1) | carry)) | (b1.lf ^ ((b1.cr << 1) | (b0.cr >> 63))) |
            (b2.lf ^ ((b2.cr << 1) | (b1.cr >> 63))) | (b3.lf ^ ((b3.cr << 1) | (b2.cr >> 63)));
        if (diff != 0) break;
        lines += Count(b0.lf) + Count(b1.lf) + Count(b2.lf) + Count(b3.lf);
        if (b3.lf != 0)
            end = p + 192 + (63 - __builtin_clzll(b3.lf)) + 1;
        else if (b2.lf != 0)
            end = p + 128 + (63 - __builtin_clzll(b2.lf)) + 1;
        else if (b1.lf != 0)
            end = p + 64 + (63 - __builtin_clzll(b1.lf)) + 1;
        else if (b0.lf != 0)
            end = p + (63 - __builtin_clzll(b0.lf)) + 1;
        carry = b3.cr >> 63;
        p += 256;
    }
    while (e - p >= 64 && lines < maxLines) {
        const BlockBits b = Bits(p);
        const std::uint64_t diff = b.lf ^ ((b.cr << 1) | carry);
        const std::uint64_t good = diff != 0 ? b.lf & ((diff & (0 - diff)) - 1) : b.lf;
        const std::int64_t n = Count(good);
        if (n >= maxLines - lines) {
            // The run is complete inside this block: it ends at its (maxLines - lines)th LF.
            std::uint64_t g = good;
            for (std::int64_t k = maxLines - lines; k > 1; --k) g &= g - 1;
            lines = maxLines;
            return p + __builtin_ctzll(g) + 1;
        }
        lines += n;
        if (good != 0) end = p + (63 - __builtin_clzll(good)) + 1;
        if (diff != 0) return end;
        carry = b.cr >> 63;
        p += 64;
    }
    return LineByLineRun(end, e, maxLines, lines);
}

__attribute__((target("sse2"))) inline BlockBits BitsSse2(const char* p) {
    const __m128i cr = _mm_set1_epi8(kCr);
    const __m128i lf = _mm_set1_epi8(kLf);
    BlockBits b{0, 0};
    for (int i = 0; i < 4; ++i) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        b.cr |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)))}
                << (16 * i);
        b.lf |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)))}
                << (16 * i);
    }
    return b;
}

// Without the POPCNT instruction (not part of plain SSE2), counted by halves.
inline std::int64_t CountBitsSwar(std::uint64_t x) {
    x = x - ((x >> 1) & 0x5555555555555555ull);
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<std::int64_t>((x * 0x0101010101010101ull) >> 56);
}

__attribute__((target("avx2"))) inline BlockBits BitsAvx2(const char* p) {
    const __m256i cr = _mm256_set1_epi8(kCr);
    const __m256i lf = _mm256_set1_epi8(kLf);
    const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    auto bits = [](int low, int high) {
        return std::uint64_t{static_cast<std::uint32_t>(low)} |
               std::uint64_t{static_cast<std::uint32_t>(high)} << 32;
    };
    return {bits(_mm256_movemask_epi8(_mm256_cmpeq_epi8(lo, cr)),
                 _mm256_movemask_epi8(_mm256_cmpeq_epi8(hi, cr))),
            bits(_mm256_movemask_epi8(_mm256_cmpeq_epi8(lo, lf)),
                 _mm256_movemask_epi8(_mm256_cmpeq_epi8(hi, lf)))};
}

// One compare per byte class gives the block's masks directly.
__attribute__((target("avx512f,avx512bw"))) inline BlockBits BitsAvx512(const char* p) {
    const __m512i v = _mm512_loadu_si512(p);
    return {_mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(kCr)),
            _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(kLf))};
}

__attribute__((target("popcnt"))) inline std::int64_t CountBitsPopcnt(std::uint64_t x) {
    return __builtin_popcountll(x);
}

__attribute__((target("sse2"), flatten)) const char* RunSse2(const char* start, const char* e,
                                                             std::int64_t maxLines, std::int64_t& lines) {
    return BlockRun<BitsSse2, CountBitsSwar>(start, e, maxLines, lines);
}

__attribute__((target("avx2,popcnt"), flatten)) const char* RunAvx2(const char* start, const char* e,
                                                                    std::int64_t maxLines,
                                                                    std::int64_t& lines) {
    return BlockRun<BitsAvx2, CountBitsPopcnt>(start, e, maxLines, lines);
}

__attribute__((target("avx512f,avx512bw,popcnt"), flatten)) const char* RunAvx512(const char* start,
                                                                                  const char* e,
                                                                                  std::int64_t maxLines,
                                                                                  std::int64_t& lines) {
    return BlockRun<BitsAvx512, CountBitsPopcnt>(start, e, maxLines, lines);
}

bool HasSse2() { return Cpu().sse2; }
bool HasAvx2() { return Cpu().avx2 && Cpu().popcnt; }
bool HasAvx512() { return HasAvx2() && Cpu().avx512f && Cpu().avx512bw; }

#endif  // LINE_SCAN_X86

const char* PortableRun(const char* start, const char* e, std::int64_t maxLines, std::int64_t& lines) {
    lines = 0;
    return LineByLineRun(start, e, maxLines, lines);
}

LineScanPath DetectBest() {
#if LINE_SCAN_X86
    if (HasAvx512()) return LineScanPath::Avx512;
    if (HasAvx2()) return LineScanPath::Avx2;
    if (HasSse2()) return LineScanPath::Sse2;
#endif
    return LineScanPath::Portable;
}

LineScanPath Best() {
    static const LineScanPath best = DetectBest();
    return best;
}

}  // namespace

const char* FindLineEnd(const char* p, const char* e) {
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8(kCr);
    const __m128i lf = _mm_set1_epi8(kLf);
    while (e - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)));
        if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
        p += 16;
    }
#else
    // Eight bytes at a time: a word holds CR or LF exactly when one of its XORs has a zero byte.
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHighs = 0x8080808080808080ull;
    while (e - p >= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        const std::uint64_t x = w ^ (kOnes * static_cast<unsigned char>(kCr));
        const std::uint64_t y = w ^ (kOnes * static_cast<unsigned char>(kLf));
        if ((((x - kOnes) & ~x) | ((y - kOnes) & ~y)) & kHighs) break;
        p += 8;
    }
#endif
    while (p < e && *p != kCr && *p != kLf) ++p;
    return p;
}

bool LineScanPathAvailable(LineScanPath path) {
    switch (path) {
        case LineScanPath::Portable:
        case LineScanPath::Best: return true;
#if LINE_SCAN_X86
        case LineScanPath::Sse2: return HasSse2();
        case LineScanPath::Avx2: return HasAvx2();
        case LineScanPath::Avx512: return HasAvx512();
#else
        case LineScanPath::Sse2:
        case LineScanPath::Avx2:
        case LineScanPath::Avx512: return false;
#endif
    }
    return false;
}

const char* LineScanPathName(LineScanPath path) {
    switch (path == LineScanPath::Best ? Best() : path) {
        case LineScanPath::Portable: return "portable";
        case LineScanPath::Sse2: return "sse2";
        case LineScanPath::Avx2: return "avx2";
        case LineScanPath::Avx512: return "avx512";
        case LineScanPath::Best: break;
    }
    return "?";
}

const char* CrLfRunWith(LineScanPath path, const char* start, const char* e, std::int64_t maxLines,
                        std::int64_t& lines) {
    if (path == LineScanPath::Best) path = Best();
    switch (path) {
#if LINE_SCAN_X86
        case LineScanPath::Sse2: return RunSse2(start, e, maxLines, lines);
        case LineScanPath::Avx2: return RunAvx2(start, e, maxLines, lines);
        case LineScanPath::Avx512: return RunAvx512(start, e, maxLines, lines);
#endif
        default: return PortableRun(start, e, maxLines, lines);
    }
}

const char* CrLfRun(const char* start, const char* e, std::int64_t maxLines, std::int64_t& lines) {
    return CrLfRunWith(Best(), start, e, maxLines, lines);
}
