// CRC-32 throughput against zlib's crc32, and identification of a 4 MiB file against plainly
// reading it, measured in the same run. Prints a table and the two ratios:
//   crc32 ours / zlib  (goal >= 2.0)
//   identify / plain read  (goal: the bound of one pass, reading plus the CRC of the same 4 MiB, both
//   measured here, with 10% to spare)
// Identification reads and checks each block in turn on the installer's one thread (the installer
// starts no other), so the CRC's time adds to the copy from the page cache instead of hiding behind
// it, and mapping the file would turn a read error into a crash. Near that bound is as fast as one
// pass gets.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/crc32.h"
#include "engine/identify.h"
#include "bench/goal.h"

namespace {

constexpr std::size_t kBlock = 8192;
constexpr std::size_t kBlocks = 512;  // 4 MiB of blocks, from cache
constexpr std::size_t kFileSize = 4u << 20;
// Above the one-pass bound that the goal allows.
constexpr double kIdentifySlack = 1.10;

std::vector<unsigned char> Data(std::size_t n) {
    std::vector<unsigned char> v(n);
    std::uint64_t s = 0x9E3779B97F4A7C15ull;
    for (auto& b : v) {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        b = static_cast<unsigned char>(s);
    }
    return v;
}

const std::vector<unsigned char>& Blocks() {
    static const std::vector<unsigned char> data = Data(kBlock * kBlocks);
    return data;
}

void BM_Crc32Ours(benchmark::State& state) {
    const auto& d = Blocks();
    for (auto _ : state) {
        std::uint32_t crc = 0;
        for (std::size_t i = 0; i < kBlocks; ++i) crc = Crc32Update(crc, d.data() + i * kBlock, kBlock);
        benchmark::DoNotOptimize(crc);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * d.size()));
}

void BM_Crc32Zlib(benchmark::State& state) {
    const auto& d = Blocks();
    for (auto _ : state) {
        uLong crc = 0;
        for (std::size_t i = 0; i < kBlocks; ++i) crc = crc32(crc, d.data() + i * kBlock, kBlock);
        benchmark::DoNotOptimize(crc);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * d.size()));
}

void BM_Crc32Slicing(benchmark::State& state) {
    const auto& d = Blocks();
    for (auto _ : state) {
        std::uint32_t crc = 0;
        for (std::size_t i = 0; i < kBlocks; ++i)
            crc = Crc32UpdatePortable(crc, d.data() + i * kBlock, kBlock);
        benchmark::DoNotOptimize(crc);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * d.size()));
}

// The CRC part of identifying the 4 MiB file: each block is checked right after it was read, while it
// is in the cache, so one cached block checked as often as the file has blocks.
void BM_Crc32OfReadBlocks(benchmark::State& state) {
    const auto& d = Blocks();
    for (auto _ : state) {
        std::uint32_t crc = 0;
        for (std::size_t i = 0; i < kFileSize / kCrcBlock; ++i) crc = Crc32Update(crc, d.data(), kCrcBlock);
        benchmark::DoNotOptimize(crc);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}

const std::string& FourMiBFile() {
    static const std::string path = [] {
        std::string p = std::string(PATCHER_BINARY_DIR) + "/bench-identify-4mib.bin";
        std::vector<unsigned char> d = Data(kFileSize);
        std::FILE* f = std::fopen(p.c_str(), "wb");
        std::fwrite(d.data(), 1, d.size(), f);
        std::fclose(f);
        return p;
    }();
    return path;
}

// The baseline: open the file, read it whole in blocks of the size identification reads, close it.
void BM_PlainRead(benchmark::State& state) {
    const std::string& path = FourMiBFile();
    std::vector<unsigned char> buffer(kCrcBlock);
    for (auto _ : state) {
        int fd = ::open(path.c_str(), O_RDONLY);
        ssize_t n;
        std::size_t total = 0;
        while ((n = ::read(fd, buffer.data(), buffer.size())) > 0) total += static_cast<std::size_t>(n);
        ::close(fd);
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}

// Entry 35 is a CRC entry: the whole file is read once for its CRC, then sized and compared.
void BM_IdentifyRelease(benchmark::State& state) {
    const std::string& path = FourMiBFile();
    for (auto _ : state) benchmark::DoNotOptimize(IdentifyRelease(35, path));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}

BENCHMARK(BM_Crc32Ours);
BENCHMARK(BM_Crc32Zlib);
BENCHMARK(BM_Crc32Slicing);
BENCHMARK(BM_Crc32OfReadBlocks);
BENCHMARK(BM_PlainRead);
BENCHMARK(BM_IdentifyRelease);

// Keeps each benchmark's time per iteration to print the ratios after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) seconds_[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    double Time(const std::string& name) const {
        auto it = seconds_.find(name);
        return it == seconds_.end() ? 0 : it->second;
    }

private:
    std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double ours = reporter.Time("BM_Crc32Ours"), zlib = reporter.Time("BM_Crc32Zlib");
    double identify = reporter.Time("BM_IdentifyRelease"), plain = reporter.Time("BM_PlainRead");
    double check = reporter.Time("BM_Crc32OfReadBlocks");
    std::printf("\nCRC-32 path: %s\n", Crc32EngineName());
    if (ours > 0 && zlib > 0)
        std::printf("crc32 on 8192-byte blocks, ours vs zlib:   %.2fx faster  (goal >= 2.0x: %s)\n",
                    zlib / ours, Verdict(zlib / ours >= 2.0));
    if (identify > 0 && plain > 0 && check > 0) {
        const double bound = (plain + check) / plain;
        std::printf("IdentifyRelease of 4 MiB vs plain read:    %.2fx the time (goal <= %.2fx: %s)\n",
                    identify / plain, bound * kIdentifySlack,
                    Verdict(identify / plain <= bound * kIdentifySlack));
        std::printf(
            "  the goal is one pass's bound, reading plus the CRC-32 of 4 MiB (%.2fx, both measured\n"
            "  above), with %.0f%% to spare: the installer's one thread reads and checks each block in\n"
            "  turn, so the CRC cannot hide behind the copy from the page cache, and mapping the file\n"
            "  instead would turn a read error into a crash\n",
            bound, (kIdentifySlack - 1) * 100);
    }
    std::remove(FourMiBFile().c_str());
    return 0;
}
