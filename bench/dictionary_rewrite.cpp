// Rewriting a 20 MB CR LF dictionary through a script of 1,000 groups with `patchkit dictapply`,
// against `cp` of the same file, both as processes in the same run with the page cache warm and
// dirty pages written out before each run. Prints the median times, the ratio (goal <= 1.3x cp)
// and the peak memory of both processes; patchkit's should stay near its two line buffers whatever
// the dictionary's size. Exit status 1 when the goal is missed.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/goal.h"
#include "engine/line_scan.h"
#include "engine/line_script.h"
#include "tools/patchkit/commands.h"
#include "tools/patchkit/sample_dictionary.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kDictionaryBytes = 20u << 20;
constexpr std::size_t kGroups = 1000;
constexpr int kRounds = 31;
constexpr double kGoal = 1.3;

struct Run {
    double ms;     // wall time
    double cpuMs;  // user and system time
    long peakKb;
};

// Runs a program and returns its wall time and peak resident memory. This process stays small
// while it spawns, so the child's peak is its own.
Run Spawn(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    auto start = std::chrono::steady_clock::now();
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", args[0]);
        std::exit(2);
    }
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", args[0]);
        std::exit(2);
    }
    auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    return {std::chrono::duration<double, std::milli>(end - start).count(),
            ms(usage.ru_utime) + ms(usage.ru_stime), usage.ru_maxrss};
}

// Old and new release and the script between them, made in a child process so that the memory the
// generator and the diff take never counts against the measured processes.
void Prepare(const fs::path& dir, std::size_t bytes) {
    pid_t pid = fork();
    if (pid == 0) {
        fs::create_directories(dir);
        patchkit::SampleDictionaries d =
            patchkit::MakeSampleDictionaries({.seed = 2024, .bytes = bytes, .groups = kGroups});
        std::ofstream(dir / "old.txt", std::ios::binary)
            .write(d.oldText.data(), static_cast<std::streamsize>(d.oldText.size()));
        std::ofstream(dir / "new.txt", std::ios::binary)
            .write(d.newText.data(), static_cast<std::streamsize>(d.newText.size()));
        _exit(patchkit::DictDiff(
            {(dir / "old.txt").string(), (dir / "new.txt").string(), "-o", (dir / "script.dod").string()}));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::exit(2);
}

std::size_t CountLines(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> block(1 << 16);
    std::size_t lines = 0;
    while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0)
        lines += static_cast<std::size_t>(std::count(block.begin(), block.begin() + in.gcount(), '\n'));
    return lines;
}

bool SameFiles(const fs::path& a, const fs::path& b) {
    std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
    return fs::file_size(a) == fs::file_size(b) &&
           std::equal(std::istreambuf_iterator<char>(x), {}, std::istreambuf_iterator<char>(y));
}

std::size_t ScriptGroups(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::string> lines =
        SplitScriptLines(Blob(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    std::size_t groups = 0;
    for (std::size_t i = 0; i < lines.size(); ++groups) i += lines[i] == "DOD" ? 3 : 2;
    return groups;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// How fast each way of the run scan counts the lines of the dictionary in memory, in GB/s (the
// median of a few passes), for the one in use and the ones it was chosen over.
void PrintScanSpeeds(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    for (LineScanPath way :
         {LineScanPath::Portable, LineScanPath::Sse2, LineScanPath::Avx2, LineScanPath::Avx512}) {
        if (!LineScanPathAvailable(way)) continue;
        std::vector<double> speeds;
        std::int64_t total = 0;
        for (int round = 0; round < 9; ++round) {
            total = 0;
            const auto start = std::chrono::steady_clock::now();
            const char* p = text.data();
            const char* e = p + text.size();
            while (p < e) {
                std::int64_t lines = 0;
                const char* q = CrLfRunWith(way, p, e, std::int64_t{1} << 40, lines);
                total += lines;
                p = q == p ? FindLineEnd(p, e) + 1 : q;  // a line with another end: step over it
            }
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            speeds.push_back(static_cast<double>(text.size()) / s / 1e9);
        }
        std::printf(
            "run scan %-9s %6.2f GB/s (%lld lines)%s\n", LineScanPathName(way), Median(speeds),
            static_cast<long long>(total),
            std::string(LineScanPathName(way)) == LineScanPathName(LineScanPath::Best) ? "  <- in use" : "");
    }
}

}  // namespace

int main() {
    const std::string patchkit = std::string(PATCHER_BINARY_DIR) + "/tools/patchkit/patchkit";
    const fs::path dir = fs::temp_directory_path() / "bench_dictionary_rewrite";
    fs::remove_all(dir);
    Prepare(dir / "big", kDictionaryBytes);
    Prepare(dir / "small", kDictionaryBytes / 10);

    const fs::path old = dir / "big/old.txt", script = dir / "big/script.dod";
    const fs::path cpOut = dir / "cp.txt", applyOut = dir / "apply.txt";
    auto runCp = [&] {
        fs::remove(cpOut);
        sync();
        return Spawn({"cp", old.string(), cpOut.string()});
    };
    // A plain read/write copy in blocks like ours, for reference: cp copies inside the kernel
    // (copy_file_range), which no program that reads the lines can do.
    const fs::path ddOut = dir / "dd.txt";
    auto runDd = [&] {
        fs::remove(ddOut);
        sync();
        return Spawn({"dd", "if=" + old.string(), "of=" + ddOut.string(), "bs=400000", "status=none"});
    };
    auto runApply = [&](const fs::path& from, const fs::path& with) {
        fs::remove(applyOut);
        sync();
        return Spawn({patchkit, "dictapply", from.string(), with.string(), applyOut.string()});
    };

    std::vector<double> cpTimes, applyTimes, cpCpu, applyCpu, ratios, ddTimes, ddRatios;
    long cpPeak = 0, applyPeak = 0;
    for (int round = 0; round <= kRounds; ++round) {
        // Alternate the order so that neither program always follows the other.
        Run c{}, a{};
        if (round % 2) {
            c = runCp();
            a = runApply(old, script);
        } else {
            a = runApply(old, script);
            c = runCp();
        }
        const Run d = runDd();
        if (round == 0) continue;  // warm-up
        ddTimes.push_back(d.ms);
        ddRatios.push_back(a.ms / d.ms);
        ratios.push_back(a.ms / c.ms);
        cpTimes.push_back(c.ms);
        applyTimes.push_back(a.ms);
        cpCpu.push_back(c.cpuMs);
        applyCpu.push_back(a.cpuMs);
        cpPeak = std::max(cpPeak, c.peakKb);
        applyPeak = std::max(applyPeak, a.peakKb);
    }
    if (!SameFiles(applyOut, dir / "big/new.txt")) {
        std::fprintf(stderr, "dictapply did not produce the new release\n");
        return 2;
    }
    const long smallPeak = runApply(dir / "small/old.txt", dir / "small/script.dod").peakKb;
    if (!SameFiles(applyOut, dir / "small/new.txt")) {
        std::fprintf(stderr, "dictapply did not produce the new release of the small dictionary\n");
        return 2;
    }

    // The figure judged is the median of the paired ratios: each round runs both programs back to
    // back, so a busy moment of the machine weighs on both of a pair.
    const double ratio = Median(ratios);
    std::printf("dictionary rewrite: %.1f MB, %zu lines, script of %zu groups; %d rounds\n",
                static_cast<double>(fs::file_size(old)) / (1 << 20), CountLines(old), ScriptGroups(script),
                kRounds);
    std::printf("cp                  wall median %7.2f ms, fastest %7.2f ms; cpu median %6.2f ms\n",
                Median(cpTimes), *std::min_element(cpTimes.begin(), cpTimes.end()), Median(cpCpu));
    std::printf("dd bs=400000        wall median %7.2f ms (a plain read/write copy, for reference)\n",
                Median(ddTimes));
    std::printf("patchkit dictapply  wall median %7.2f ms, fastest %7.2f ms; cpu median %6.2f ms\n",
                Median(applyTimes), *std::min_element(applyTimes.begin(), applyTimes.end()),
                Median(applyCpu));
    std::printf("ratio dictapply/cp  %.2fx (median of paired wall times; goal <= %.1fx: %s); cpu %.2fx\n",
                ratio, kGoal, Verdict(ratio <= kGoal), Median(applyCpu) / Median(cpCpu));
    std::printf("ratio dictapply/dd  %.2fx (median of paired wall times)\n", Median(ddRatios));
    std::printf(
        "peak memory: patchkit dictapply %ld KiB (20 MB dictionary), %ld KiB (2 MB dictionary); cp %ld KiB\n",
        applyPeak, smallPeak, cpPeak);
    PrintScanSpeeds(old);
    fs::remove_all(dir);
    return ratio <= kGoal ? 0 : 1;
}
