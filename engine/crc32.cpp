// CRC-32 in two ways: carry-less multiplication folding (PCLMULQDQ, four 128-bit lanes, then
// Barrett reduction) where the processor has it, chosen once by CPUID; slicing-by-8 elsewhere and
// for the short head and tail.
#include "engine/crc32.h"

#include <array>
#include <cstring>

#if defined(__i386__) || defined(__x86_64__)
#include <immintrin.h>

#include "engine/cpu_features.h"
#define CRC32_HAVE_X86 1
#endif

namespace {

constexpr std::uint32_t kPolynomial = 0xEDB88320u;

using SliceTables = std::array<std::array<std::uint32_t, 256>, 8>;

constexpr SliceTables MakeSliceTables() {
    SliceTables t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ kPolynomial : c >> 1;
        t[0][i] = c;
    }
    for (std::uint32_t i = 0; i < 256; ++i)
        for (int s = 1; s < 8; ++s) t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
    return t;
}

constexpr SliceTables kTables = MakeSliceTables();
static_assert(kTables[0][1] == 0x77073096u, "first entry of the reflected CRC-32 table");

inline std::uint32_t Load32(const unsigned char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;  // little-endian hosts only (x86, and every target we build for)
}

// `state` is the running register (already complemented).
std::uint32_t SliceBy8(std::uint32_t state, const unsigned char* p, std::size_t n) {
    while (n >= 8) {
        std::uint32_t a = Load32(p) ^ state;
        std::uint32_t b = Load32(p + 4);
        state = kTables[7][a & 0xFF] ^ kTables[6][(a >> 8) & 0xFF] ^ kTables[5][(a >> 16) & 0xFF] ^
                kTables[4][a >> 24] ^ kTables[3][b & 0xFF] ^ kTables[2][(b >> 8) & 0xFF] ^
                kTables[1][(b >> 16) & 0xFF] ^ kTables[0][b >> 24];
        p += 8;
        n -= 8;
    }
    while (n--) state = (state >> 8) ^ kTables[0][(state ^ *p++) & 0xFF];
    return state;
}

#if CRC32_HAVE_X86
// Carry-less multiplication folding. A 128-bit lane folded forward by D bits is
//   lo64 * (x^(D+32) mod P)' xor hi64 * (x^(D-32) mod P)'
// (' = bit-reflected, shifted left by one), so each pair below is {D+32, D-32} for its distance D.
// Then 128 bits fold to 64 with k5 and a Barrett step (P' and mu) gives the 32-bit remainder.
alignas(16) const std::uint64_t kFold512[2] = {0x0154442bd4ULL, 0x01c6e41596ULL};
alignas(16) const std::uint64_t kFold128[2] = {0x01751997d0ULL, 0x00ccaa009eULL};
alignas(16) const std::uint64_t kFold64[2] = {0x0163cd6124ULL, 0};
alignas(16) const std::uint64_t kBarrett[2] = {0x01db710641ULL, 0x01f7011641ULL};
// For the 512-bit path: four zmm lanes fold by 2048 bits; a zmm's four 128-bit lanes fold into
// one by 384, 256 and 128 bits.
alignas(64) const std::uint64_t kFold2048x4[8] = {0x011542778aULL, 0x01322d1430ULL, 0x011542778aULL,
                                                  0x01322d1430ULL, 0x011542778aULL, 0x01322d1430ULL,
                                                  0x011542778aULL, 0x01322d1430ULL};
alignas(64) const std::uint64_t kFold512x4[8] = {0x0154442bd4ULL, 0x01c6e41596ULL, 0x0154442bd4ULL,
                                                 0x01c6e41596ULL, 0x0154442bd4ULL, 0x01c6e41596ULL,
                                                 0x0154442bd4ULL, 0x01c6e41596ULL};
alignas(64) const std::uint64_t kFoldLanes[8] = {0x003db1ecdcULL,
                                                 0x0174359406ULL,
                                                 0x00f1da05aaULL,
                                                 0x015a546366ULL,
                                                 0x01751997d0ULL,
                                                 0x00ccaa009eULL,
                                                 0,
                                                 0};

__attribute__((target("pclmul,sse4.1"))) inline __m128i Load128(const unsigned char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

__attribute__((target("pclmul,sse4.1"))) inline __m128i Fold128(__m128i x, __m128i k, __m128i next) {
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11)),
                         next);
}

// Folds the remaining 16-byte blocks into `x`, then reduces it to the 32-bit register.
__attribute__((target("pclmul,sse4.1"))) std::uint32_t FinishClmul(__m128i x1, const unsigned char* buf,
                                                                   std::size_t n) {
    __m128i k = _mm_load_si128(reinterpret_cast<const __m128i*>(kFold128));
    for (; n >= 16; buf += 16, n -= 16) x1 = Fold128(x1, k, Load128(buf));
    // 128 bits to 64.
    __m128i mask = _mm_setr_epi32(~0, 0, ~0, 0);
    __m128i x2 = _mm_clmulepi64_si128(x1, k, 0x10);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2);
    __m128i k5 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kFold64));
    x2 = _mm_srli_si128(x1, 4);
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, mask), k5, 0x00), x2);
    // Barrett reduction to 32 bits.
    __m128i poly = _mm_load_si128(reinterpret_cast<const __m128i*>(kBarrett));
    x2 = _mm_clmulepi64_si128(_mm_and_si128(x1, mask), poly, 0x10);
    x2 = _mm_clmulepi64_si128(_mm_and_si128(x2, mask), poly, 0x00);
    return static_cast<std::uint32_t>(_mm_extract_epi32(_mm_xor_si128(x1, x2), 1));
}

// n >= 64, a multiple of 16. Four independent 128-bit lanes keep the multiplier busy.
__attribute__((target("pclmul,sse4.1"))) std::uint32_t FoldClmul(std::uint32_t state,
                                                                 const unsigned char* buf, std::size_t n) {
    __m128i x1 = _mm_xor_si128(Load128(buf), _mm_cvtsi32_si128(static_cast<int>(state)));
    __m128i x2 = Load128(buf + 16), x3 = Load128(buf + 32), x4 = Load128(buf + 48);
    __m128i k = _mm_load_si128(reinterpret_cast<const __m128i*>(kFold512));
    for (buf += 64, n -= 64; n >= 64; buf += 64, n -= 64) {
        x1 = Fold128(x1, k, Load128(buf));
        x2 = Fold128(x2, k, Load128(buf + 16));
        x3 = Fold128(x3, k, Load128(buf + 32));
        x4 = Fold128(x4, k, Load128(buf + 48));
    }
    k = _mm_load_si128(reinterpret_cast<const __m128i*>(kFold128));
    x1 = Fold128(Fold128(Fold128(x1, k, x2), k, x3), k, x4);
    return FinishClmul(x1, buf, n);
}

#define CRC32_AVX512 "avx512f,avx512vl,vpclmulqdq,pclmul,sse4.1"

__attribute__((target(CRC32_AVX512))) inline __m512i Fold512(__m512i z, __m512i k, __m512i next) {
    return _mm512_ternarylogic_epi64(_mm512_clmulepi64_epi128(z, k, 0x00),
                                     _mm512_clmulepi64_epi128(z, k, 0x11), next, 0x96);  // three-way xor
}

// n >= 256, a multiple of 16. Four zmm accumulators, 256 bytes a round.
__attribute__((target(CRC32_AVX512))) std::uint32_t FoldVpclmul(std::uint32_t state, const unsigned char* buf,
                                                                std::size_t n) {
    __m512i z0 = _mm512_xor_si512(_mm512_loadu_si512(buf),
                                  _mm512_castsi128_si512(_mm_cvtsi32_si128(static_cast<int>(state))));
    __m512i z1 = _mm512_loadu_si512(buf + 64), z2 = _mm512_loadu_si512(buf + 128);
    __m512i z3 = _mm512_loadu_si512(buf + 192);
    __m512i k = _mm512_load_si512(kFold2048x4);
    for (buf += 256, n -= 256; n >= 256; buf += 256, n -= 256) {
        z0 = Fold512(z0, k, _mm512_loadu_si512(buf));
        z1 = Fold512(z1, k, _mm512_loadu_si512(buf + 64));
        z2 = Fold512(z2, k, _mm512_loadu_si512(buf + 128));
        z3 = Fold512(z3, k, _mm512_loadu_si512(buf + 192));
    }
    k = _mm512_load_si512(kFold512x4);
    z0 = Fold512(Fold512(Fold512(z0, k, z1), k, z2), k, z3);
    for (; n >= 64; buf += 64, n -= 64) z0 = Fold512(z0, k, _mm512_loadu_si512(buf));
    // The zmm's four lanes into one: lanes 0..2 fold forward onto lane 3.
    __m512i lanes = _mm512_load_si512(kFoldLanes);
    __m512i t = _mm512_xor_si512(_mm512_clmulepi64_epi128(z0, lanes, 0x00),
                                 _mm512_clmulepi64_epi128(z0, lanes, 0x11));
    // Through memory: GCC 12's lane-extract intrinsics trip -Wuninitialized in its own header.
    alignas(64) std::uint8_t folded[64], last[64];
    _mm512_store_si512(folded, t);
    _mm512_store_si512(last, z0);
    __m128i x = _mm_xor_si128(_mm_xor_si128(Load128(folded), Load128(folded + 16)),
                              _mm_xor_si128(Load128(folded + 32), Load128(last + 48)));
    return FinishClmul(x, buf, n);
}

using Engine = Crc32Path;

Engine DetectEngine() {
    const CpuFeatures& cpu = Cpu();
    if (!cpu.pclmul || !cpu.sse41) return Crc32Path::Slicing;
    if (cpu.avx512f && cpu.avx512vl && cpu.vpclmul) return Crc32Path::Vpclmul;
    return Crc32Path::Clmul;
}

Engine ChosenEngine() {
    static const Engine engine = DetectEngine();
    return engine;
}
#endif

}  // namespace

bool Crc32UsesClmul() {
#if CRC32_HAVE_X86
    return ChosenEngine() != Crc32Path::Slicing;
#else
    return false;
#endif
}

const char* Crc32EngineName() {
#if CRC32_HAVE_X86
    switch (ChosenEngine()) {
        case Crc32Path::Vpclmul: return "VPCLMULQDQ folding (AVX-512)";
        case Crc32Path::Clmul: return "PCLMULQDQ folding";
        case Crc32Path::Slicing: break;
    }
#endif
    return "slicing-by-8";
}

bool Crc32PathAvailable(Crc32Path path) {
#if CRC32_HAVE_X86
    return static_cast<int>(path) <= static_cast<int>(ChosenEngine());
#else
    return path == Crc32Path::Slicing;
#endif
}

std::uint32_t Crc32UpdateVia(Crc32Path path, std::uint32_t crc, const void* data, std::size_t size) {
    auto p = static_cast<const unsigned char*>(data);
    std::uint32_t state = ~crc;
#if CRC32_HAVE_X86
    if (size >= 64 && path != Crc32Path::Slicing && Crc32PathAvailable(path)) {
        // Folding loads 64 bytes at a time: where each load straddles two cache lines, it runs at
        // half speed or less. A head of up to 63 bytes goes through the tables first (below 1 KiB
        // that costs more than the straddling loads it saves).
        if (size >= 1024) {
            const std::size_t head = (64 - reinterpret_cast<std::uintptr_t>(p) % 64) % 64;
            state = SliceBy8(state, p, head);
            p += head;
            size -= head;
        }
        std::size_t chunk = size & ~static_cast<std::size_t>(15);
        state = path == Crc32Path::Vpclmul && chunk >= 256 ? FoldVpclmul(state, p, chunk)
                                                           : FoldClmul(state, p, chunk);
        p += chunk;
        size -= chunk;
    }
#endif
    return ~SliceBy8(state, p, size);
}

std::uint32_t Crc32UpdatePortable(std::uint32_t crc, const void* data, std::size_t size) {
    return ~SliceBy8(~crc, static_cast<const unsigned char*>(data), size);
}

std::uint32_t Crc32Update(std::uint32_t crc, const void* data, std::size_t size) {
#if CRC32_HAVE_X86
    return Crc32UpdateVia(ChosenEngine(), crc, data, size);
#else
    return Crc32UpdatePortable(crc, data, size);
#endif
}
