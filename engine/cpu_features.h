#pragma once
// What the processor offers the engine's vector paths, asked of CPUID once. A feature counts only
// when the system also saves the registers it uses (XGETBV), so a path chosen from here never meets
// state the system would lose at a task switch.
struct CpuFeatures {
    bool sse2 = false;
    bool sse41 = false;
    bool pclmul = false;
    bool popcnt = false;
    bool avx2 = false;      // with the ymm state saved
    bool avx512f = false;   // with the opmask and the whole zmm state saved
    bool avx512bw = false;  // likewise
    bool avx512vl = false;  // likewise
    bool vpclmul = false;   // VPCLMULQDQ, with the zmm state saved
};

// All false on processors other than x86.
const CpuFeatures& Cpu();
