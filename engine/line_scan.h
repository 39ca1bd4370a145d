#pragma once
// Finding line ends in a buffer, the part of the line pass that touches every byte. Two questions
// are asked: where the next CR or LF is, and how far a run of whole lines that each end with
// exactly CR LF reaches (such a run is its own output, so the pass copies it as one block).
//
// The run scan works on 64-byte blocks as bit masks of their CR and LF bytes, with the widest
// vector instructions the processor has, chosen once by CPUID; every path gives the same answers.
#include <cstdint>

// The first CR or LF in [p, e), or e.
const char* FindLineEnd(const char* p, const char* e);

// The end of the longest run of whole lines that start at `start` (a line start) and each end with
// CR LF, at most `maxLines` of them, all within [start, e). `lines` gets the number of lines in the
// run; the result is `start` when it is 0. A CR LF that further LFs follow ends the run after its
// first LF: the others belong to the same terminator, and the caller skips them.
const char* CrLfRun(const char* start, const char* e, std::int64_t maxLines, std::int64_t& lines);

// The ways the run scan can be done, for tests and benchmarks; Best is the one CrLfRun uses. A path
// must be available on this processor before CrLfRunWith is asked to take it.
enum class LineScanPath { Portable, Sse2, Avx2, Avx512, Best };
bool LineScanPathAvailable(LineScanPath path);
const char* LineScanPathName(LineScanPath path);
const char* CrLfRunWith(LineScanPath path, const char* start, const char* e, std::int64_t maxLines,
                        std::int64_t& lines);
