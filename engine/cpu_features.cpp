/*
 * Detects processor features once, on the first Cpu() call, through a function-local static.
 * Detect reads CPUID leaf 1 for the SSE-level flags, then uses XGETBV to see which register state
 * the system saves, and only then reads leaf 7 for the AVX2 and AVX-512 flags, each gated on that
 * state.
 */
#include "engine/cpu_features.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace {

CpuFeatures Detect() {
    CpuFeatures f;
#if defined(__i386__) || defined(__x86_64__)
    unsigned a = 0, b = 0, c = 0, d = 0;
    // If leaf 1 cannot be read, every flag stays false.
    if (!__get_cpuid(1, &a, &b, &c, &d)) return f;
    f.sse2 = (d & bit_SSE2) != 0;
    f.sse41 = (c & bit_SSE4_1) != 0;
    f.pclmul = (c & bit_PCLMUL) != 0;
    f.popcnt = (c & bit_POPCNT) != 0;
    unsigned saved = 0;
    // XGETBV runs only when OSXSAVE is set; otherwise saved stays 0, so no AVX flag can become
    // true.
    if (c & bit_OSXSAVE) {
        unsigned hi;
        __asm__ volatile("xgetbv" : "=a"(saved), "=d"(hi) : "c"(0));
    }
    const bool ymm = (saved & 0x6) == 0x6;    // SSE and AVX state
    const bool zmm = (saved & 0xE6) == 0xE6;  // and the opmask and both halves of the zmm state
    // Without the ymm state, leaf 7 is never read, so avx2 and every AVX-512 flag stay false.
    if (!ymm || !__get_cpuid_count(7, 0, &a, &b, &c, &d)) return f;
    f.avx2 = (b & bit_AVX2) != 0;
    f.avx512f = zmm && (b & bit_AVX512F) != 0;
    f.avx512bw = zmm && (b & bit_AVX512BW) != 0;
    f.avx512vl = zmm && (b & bit_AVX512VL) != 0;
    f.vpclmul = zmm && (c & bit_VPCLMULQDQ) != 0;
#endif
    return f;
}

}  // namespace

const CpuFeatures& Cpu() {
    static const CpuFeatures features = Detect();
    return features;
}
